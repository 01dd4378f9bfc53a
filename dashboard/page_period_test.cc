/*
 * Tests the period section and the message: dates in words, which preset is marked, previous and
 * next links for runs of days and months, links and a form that keep view, page and visitor, and a
 * bad date shown escaped with no figures and no marked preset.
 */
#include "dashboard/page_period.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A choice with today fixed at 11 December 2026, and its presets, previous and next periods taken
// from period.h.
PeriodChoice Choice(Period period) {
  const Day today = *ParseIsoDate("2026-12-11");
  PeriodChoice c;
  c.period = period;
  c.presets = PresetPeriods(today, ParseIsoDate("2026-01-05"));
  c.previous = PreviousPeriod(period);
  c.next = NextPeriod(period);
  c.today = "2026-12-11";
  return c;
}

TEST(PagePeriod, DatesInWordsAndTheChosenPresetMarked) {
  const std::string html = PeriodSection(Choice({"2026-12-05", "2026-12-11"}));
  EXPECT_TRUE(Has(html, "<p class=\"period\">Saturday 5 December 2026 to Friday 11 December 2026</p>")) << html;
  EXPECT_TRUE(Has(html, "<strong aria-current=\"true\">Last 7 days</strong>"));
  // With empty view, page and visitor, the address holds only the dates.
  EXPECT_TRUE(Has(html, "<a href=\"dashboard?from=2026-12-11&amp;to=2026-12-11\">Today</a>"));
  EXPECT_TRUE(Has(html, "<input type=\"date\" name=\"from\" value=\"2026-12-05\" required>"));
  // The seven days before 5–11 December are 28 November to 4 December.
  EXPECT_TRUE(Has(html, "<a href=\"dashboard?from=2026-11-28&amp;to=2026-12-04\" rel=\"prev\">← Previous period (28 Nov 2026 to 4 Dec 2026)</a>"));
  // The next seven days start after today: no link to them.
  EXPECT_FALSE(Has(html, "rel=\"next\""));
  // 2–8 November steps to 9–15 November, which starts before today, so that link is there.
  EXPECT_TRUE(Has(PeriodSection(Choice({"2026-11-02", "2026-11-08"})),
                  "<a href=\"dashboard?from=2026-11-09&amp;to=2026-11-15\" rel=\"next\">"));
  // A month's first days step to the same days of the next month.
  EXPECT_TRUE(Has(PeriodSection(Choice({"2026-11-01", "2026-11-07"})),
                  "<a href=\"dashboard?from=2026-12-01&amp;to=2026-12-07\" rel=\"next\">"));
}

// On 1 January today, this month and this year are the same day; the first
// of them, the shortest, is the one marked.
TEST(PagePeriod, OnePresetIsMarkedWhenSeveralAreThePeriod) {
  const Day new_year = *ParseIsoDate("2027-01-01");
  PeriodChoice c = Choice({"2027-01-01", "2027-01-01"});
  // Presets recomputed for New Year's Day, so that today, this month and this year are all 1
  // January.
  c.presets = PresetPeriods(new_year, ParseIsoDate("2027-01-01"));
  c.today = "2027-01-01";
  const std::string html = PeriodSection(c);
  // find and rfind meet at the same place only if aria-current occurs exactly once.
  EXPECT_EQ(html.find("aria-current"), html.rfind("aria-current")) << html;
  EXPECT_TRUE(Has(html, "<strong aria-current=\"true\">Today</strong>"));
  EXPECT_TRUE(Has(html, "\">This month</a>"));
  EXPECT_TRUE(Has(html, "\">This year</a>"));
  // On the 15th, this month and this year are 1-15 January: this month is marked.
  c = Choice({"2027-01-01", "2027-01-15"});
  c.presets = PresetPeriods(*ParseIsoDate("2027-01-15"), std::nullopt);
  EXPECT_TRUE(Has(PeriodSection(c), "<strong aria-current=\"true\">This month</strong>"));
  EXPECT_TRUE(Has(PeriodSection(c), "\">This year</a>"));
}

// Last month steps to the months around it, whatever their lengths.
TEST(PagePeriod, AWholeMonthStepsByMonths) {
  // November's 30 days step back to October's 31 and on to December's 31.
  const std::string html = PeriodSection(Choice({"2026-11-01", "2026-11-30"}));
  EXPECT_TRUE(Has(html, "<strong aria-current=\"true\">Last month</strong>"));
  EXPECT_TRUE(Has(html, "<a href=\"dashboard?from=2026-10-01&amp;to=2026-10-31\" rel=\"prev\">← Previous period (1 Oct 2026 to 31 Oct 2026)</a>"));
  EXPECT_TRUE(Has(html, "<a href=\"dashboard?from=2026-12-01&amp;to=2026-12-31\" rel=\"next\">"));
}

TEST(PagePeriod, OneDayIsNamedOnce) {
  EXPECT_TRUE(Has(PeriodSection(Choice({"2026-12-11", "2026-12-11"})), "<p class=\"period\">Friday 11 December 2026</p>"));
}

TEST(PagePeriod, LinksAndFormKeepTheViewPageAndVisitor) {
  PeriodChoice story = Choice({"2026-12-05", "2026-12-11"});
  story.page = "a&b";
  std::string html = PeriodSection(story);
  // The page is escaped as &amp; in the hidden field and as %26 in the links.
  EXPECT_TRUE(Has(html, "<input type=\"hidden\" name=\"page\" value=\"a&amp;b\">"));
  EXPECT_TRUE(Has(html, "to=2026-12-11&amp;page=a%26b\">Today</a>"));

  PeriodChoice visits = Choice({"2026-12-05", "2026-12-11"});
  visits.view = "visits";
  visits.visitor = "192.0.2.1";
  html = PeriodSection(visits);
  EXPECT_TRUE(Has(html, "<input type=\"hidden\" name=\"view\" value=\"visits\">"));
  EXPECT_TRUE(Has(html, "<label>Visitor <input name=\"visitor\" value=\"192.0.2.1\" size=\"15\"></label>"));
  // The visits view keeps view and visitor in the previous link as well.
  EXPECT_TRUE(Has(html, "&amp;view=visits&amp;visitor=192.0.2.1\" rel=\"prev\">"));
}

TEST(PagePeriod, MessageShowsTheErrorEscapedWithTheFormAndNoFigures) {
  // The from date is passed as typed, and to is empty.
  const std::string html = PeriodMessage("\"<x>\" is not a date", Choice({"2026-11-12", "2026-12-11"}), "<x>", "");
  EXPECT_TRUE(Has(html, "<p class=\"message\" role=\"alert\">&quot;&lt;x&gt;&quot; is not a date</p>"));
  EXPECT_TRUE(Has(html, "name=\"from\" value=\"&lt;x&gt;\""));
  EXPECT_FALSE(Has(html, "<table"));
  // No preset is marked, since PeriodMessage passes false to Presets.
  EXPECT_FALSE(Has(html, "aria-current"));
}

}  // namespace
}  // namespace dashboard
