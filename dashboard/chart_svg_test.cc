/*
 * Checks the charts' markup by counting and finding exact strings in it. The tests cover one bar
 * and one table row per day or value, the bar geometry of the highest day and of an empty day, the
 * switch to unspaced bars past 92 days, the escaping of captions, and the short dates and share
 * bars.
 */
#include "dashboard/chart_svg.h"

#include <gtest/gtest.h>

#include <array>

namespace dashboard {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  // Searching again from at + 1 counts overlapping matches as well.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::vector<DayFigures> Days(size_t n) {
  std::vector<DayFigures> days;
  // Day i is dated the (i + 1)th of December 2026 with 3i visits and i visitors, so the last day
  // has the highest bars.
  for (size_t i = 0; i < n; ++i)
    days.push_back({"2026-12-" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1),
                    static_cast<int64_t>(i * 3), static_cast<int64_t>(i)});
  return days;
}

TEST(ChartSvg, OneVisitsBarAndOneTableRowPerDay) {
  for (size_t n : {1u, 7u, 30u}) {
    const std::string chart = DailyChart("Per day", Days(n));
    EXPECT_EQ(Count(chart, "<rect class=\"v\""), n);
    EXPECT_EQ(Count(chart, "<rect class=\"u\""), n);
    EXPECT_EQ(Count(chart, "<tr><td>2026-12-"), n);
    // Ten viewBox units per bar, so 7 days give a width of 70.
    EXPECT_NE(chart.find("viewBox=\"0 0 " + std::to_string(n * 10) + " 100\""), std::string::npos);
  }
}

TEST(ChartSvg, HighestBarFillsTheChartAndEmptyDaysHaveNone) {
  const std::string chart = DailyChart("Per day", {{"2026-12-01", 0, 0}, {"2026-12-02", 8, 2}});
  // With a maximum of 8, day one's bar is 0 high at y 100. Day two's 8 visits reach 96 at y 4, and
  // its 2 visitors reach 2 * 96 / 8 = 24, starting at x = 10 + 3 = 13 and 4 wide.
  EXPECT_NE(chart.find("<rect class=\"v\" x=\"1\" y=\"100\" width=\"8\" height=\"0\"/>"), std::string::npos);
  EXPECT_NE(chart.find("<rect class=\"v\" x=\"11\" y=\"4\" width=\"8\" height=\"96\"/>"), std::string::npos);
  EXPECT_NE(chart.find("<rect class=\"u\" x=\"13\" y=\"76\" width=\"4\" height=\"24\"/>"), std::string::npos);
  EXPECT_NE(chart.find("<span>1 Dec 2026</span><span>2 Dec 2026</span>"), std::string::npos);
  // No day at all still gives a valid, empty chart.
  EXPECT_EQ(Count(DailyChart("Per day", {}), "<rect"), 0u);
}

TEST(ChartSvg, ProfileHasABarAndARowPerValue) {
  std::array<int64_t, 24> hours{};
  hours[13] = 5;
  const auto labels = HourLabels();
  const std::string chart = ProfileChart("By hour", "Hour", hours, labels, 6);
  EXPECT_EQ(Count(chart, "<rect class=\"b\""), 24u);
  EXPECT_NE(chart.find("<tr><td>13</td><td class=\"n\">5</td></tr>"), std::string::npos);
  // tick_every 6 labels bar 0 and leaves bar 1's span empty.
  EXPECT_NE(chart.find("<span>00</span><span></span>"), std::string::npos);
  EXPECT_NE(chart.find("class=\"ticks ticks24\""), std::string::npos);
}

TEST(ChartSvg, BarsOfALongPeriodFillTheirSlots) {
  const std::string chart = DailyChart("Per day", Days(93));
  EXPECT_EQ(Count(chart, "<rect class=\"v\""), 93u);
  // In an unspaced chart, bar 1 starts at its slot's edge, 10, with no gap, and fills the whole
  // slot.
  EXPECT_NE(chart.find("<rect class=\"v\" x=\"10\" y=\""), std::string::npos);
  EXPECT_NE(chart.find("\" width=\"10\" height=\""), std::string::npos);
  EXPECT_EQ(Count(chart, "<title>"), 0u);
  // 92 days is the largest count that still gets spaced bars with titles.
  EXPECT_EQ(Count(DailyChart("Per day", Days(92)), "<title>"), 92u);
}

TEST(ChartSvg, CaptionIsEscaped) {
  const std::string chart = DailyChart("<x>\"", Days(1));
  // The raw <x> must appear nowhere, and the aria-label carries it escaped.
  EXPECT_EQ(chart.find("<x>"), std::string::npos);
  EXPECT_NE(chart.find("aria-label=\"&lt;x&gt;&quot;"), std::string::npos);
}

TEST(ChartSvg, ShortDatesAndShareBars) {
  EXPECT_EQ(ShortDate("2026-12-11"), "11 Dec 2026");
  EXPECT_EQ(ShortDate("2026-01-01"), "1 Jan 2026");
  EXPECT_EQ(ShortDate("garbage"), "garbage");
  EXPECT_EQ(ShortDate("2026-13-01"), "2026-13-01");
  EXPECT_NE(ShareBar(0.25).find("width=\"25\""), std::string::npos);
  EXPECT_NE(ShareBar(3).find("width=\"100\""), std::string::npos);
}

}  // namespace
}  // namespace dashboard
