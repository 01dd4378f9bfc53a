/*
 * Makes the random logs the tests write and counts the same figures from them the plainest way, as
 * the reference the dashboard is held against. RandomLogLines draws days, sorts them and now and
 * then puts in an odd line; JoinLines ends each line with a randomly chosen line end. ReadPlain
 * takes a line apart with string operations, and ReferenceOverview and ReferenceStory count
 * visits, with exact sets of visitor addresses, per day, hour, page and period. AcceptEstimates
 * then puts the exact figure in place of each estimate found within bound, so that whole exports
 * can be compared.
 */
#include "dashboard/test_log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "dashboard/page_refs.h"
#include "dashboard/visitor_sketch.h"

namespace dashboard {

TempDir::TempDir() {
  // mkdtemp replaces the XXXXXX in place and creates the directory; the tests cannot run without
  // it, so failure aborts.
  std::string name = (std::filesystem::temp_directory_path() / "dashboard-test-XXXXXX").string();
  if (!::mkdtemp(name.data())) std::abort();
  path = name;
}

TempDir::~TempDir() { std::filesystem::remove_all(path); }

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode keeps the line ends exactly as JoinLines chose them.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void AppendFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

std::vector<std::string> RandomLogLines(std::mt19937& random, DayRange days, int lines) {
  static const char* const kPages[] = {"home", "Home", "news", "caf\xe9", "caf\xc3\xa9",
                                       "a,b", "q\"uote", "", "page10", "page1"};
  static const char* const kAddresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "192.168.1.1",
                                           "2001:db8::1", "h\xf6st", "x;y", "", "10.0.0.10", "a\"b,c"};
  std::vector<Day> when;
  // Each line's day is drawn from the Length() days starting at days.first; sorting the days keeps
  // the log in day order, though the times within a day are random.
  for (int i = 0; i < lines; ++i)
    when.push_back(days.first + static_cast<Day>(random() % static_cast<unsigned>(days.Length())));
  std::sort(when.begin(), when.end());
  std::vector<std::string> log;
  for (Day day : when) {
    CivilDate date = CivilFromDay(day);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", date.year, date.month,
                  date.day_of_month, int(random() % 24), int(random() % 60), int(random() % 60));
    std::string line = stamp;
    switch (random() % 40) {
      case 0: log.push_back(""); continue;
      case 1: log.push_back(line.substr(0, 10) + "xx home;1.2.3.4;"); continue;
      case 2: log.push_back(line.substr(0, 8) + "25" + line.substr(10) + " home;1.2.3.4;"); continue;
      case 3: log.push_back(line); continue;
      default: break;
    }
    // The separator is ";" one time in ten; both parsers skip character 14 whatever it is, so the
    // page still starts at 15.
    line += random() % 10 == 0 ? ";" : " ";
    line += kPages[random() % std::size(kPages)];
    line += ";";
    // Now and then one of a few thousand more, so that visitor numbers
    // run past any small first size of a table.
    if (random() % 3 == 0) {
      unsigned n = random() % 3000;
      line += "10.1." + std::to_string(n / 256) + "." + std::to_string(n % 256);
    } else {
      line += kAddresses[random() % std::size(kAddresses)];
    }
    // Both parsers drop one final ";", so the address reads the same with or without it.
    if (random() % 5 != 0) line += ";";
    log.push_back(line);
  }
  return log;
}

std::string JoinLines(std::mt19937& random, const std::vector<std::string>& lines) {
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  std::string text;
  // All three line ends are mixed within one log, lone "\r" included.
  for (const std::string& line : lines) text += line + kEnds[random() % 3];
  return text;
}

namespace {

// A line taken apart with plain string operations.
struct PlainVisit {
  std::string date;  // yyyy-mm-dd
  int hour = -1;
  std::string ref, address;
};

// Mirrors the rule of visit_line.h with plain string operations, keeping the date as "yyyy-mm-dd"
// text.
bool ReadPlain(const std::string& line, PlainVisit* visit) {
  if (line.size() < 14) return false;
  for (int i = 0; i < 14; ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  std::string iso = line.substr(0, 4) + "-" + line.substr(4, 2) + "-" + line.substr(6, 2);
  if (!ParseIsoDate(iso) || std::stoi(line.substr(8, 2)) > 23) return false;
  visit->date = iso;
  visit->hour = std::stoi(line.substr(8, 2));
  // Character 14 is the separator; a line of 15 characters or fewer has an empty remainder.
  std::string rest = line.size() > 15 ? line.substr(15) : "";
  size_t semicolon = rest.find(';');
  visit->ref = semicolon == std::string::npos ? "" : rest.substr(0, semicolon);
  visit->address = semicolon == std::string::npos ? rest : rest.substr(semicolon + 1);
  if (!visit->address.empty() && visit->address.back() == ';') visit->address.pop_back();
  return true;
}

std::vector<PlainVisit> VisitsIn(const std::vector<std::string>& lines, const Period& period) {
  std::vector<PlainVisit> visits;
  for (const std::string& line : lines) {
    PlainVisit visit;
    // The dates are "yyyy-mm-dd" text, so string comparison keeps the days from..to, both ends
    // included.
    if (ReadPlain(line, &visit) && visit.date >= period.from && visit.date <= period.to)
      visits.push_back(visit);
  }
  return visits;
}

std::vector<DayFigures> DaysOf(const std::vector<PlainVisit>& visits, const Period& period) {
  std::vector<DayFigures> days;
  // Every day of the period gets an entry, so days without visits appear with zeros.
  for (Day day = *ParseIsoDate(period.from); day <= *ParseIsoDate(period.to); ++day) {
    DayFigures figures{IsoDate(day), 0, 0};
    std::set<std::string> visitors;
    for (const PlainVisit& visit : visits)
      if (visit.date == figures.date) {
        ++figures.visits;
        visitors.insert(visit.address);
      }
    figures.visitors = static_cast<int64_t>(visitors.size());
    days.push_back(figures);
  }
  return days;
}

Totals TotalsOf(const std::vector<PlainVisit>& visits) {
  std::set<std::string> visitors;
  for (const PlainVisit& visit : visits) visitors.insert(visit.address);
  return {static_cast<int64_t>(visits.size()), static_cast<int64_t>(visitors.size()), false};
}

}  // namespace

Overview ReferenceOverview(const std::vector<std::string>& lines, const Period& period,
                           const std::vector<std::string>& page_refs) {
  std::vector<PlainVisit> visits = VisitsIn(lines, period);
  Overview overview;
  overview.period = period;
  overview.totals = TotalsOf(visits);
  overview.days = DaysOf(visits, period);
  // Per page reference, its visits and the set of its visitor addresses; references are compared
  // byte for byte, so "caf\xe9" and "caf\xc3\xa9" are two pages.
  std::map<std::string, std::pair<int64_t, std::set<std::string>>> pages;
  for (const PlainVisit& visit : visits) {
    ++overview.hours[visit.hour];
    ++overview.weekdays[Weekday(*ParseIsoDate(visit.date))];
    ++pages[visit.ref].first;
    pages[visit.ref].second.insert(visit.address);
  }
  for (const auto& [ref, page] : pages)
    overview.pages.push_back({ref, LookupPageAddress(page_refs, ref), page.first,
                              static_cast<int64_t>(page.second.size())});
  // Visits descending, ties by reference, for example page1 7, home 5, news 5; AcceptEstimates
  // pairs pages by index, so this order must match the dashboard's.
  std::sort(overview.pages.begin(), overview.pages.end(), [](const PageFigures& a, const PageFigures& b) {
    return a.visits != b.visits ? a.visits > b.visits : a.ref < b.ref;
  });
  // The previous period gets totals only.
  overview.previous = TotalsOf(VisitsIn(lines, PreviousPeriod(period)));
  return overview;
}

namespace {

bool Estimated(const Period& period) { return RangeOf(period).Length() > kExactVisitorDays; }

void AcceptEstimate(int64_t& estimate, int64_t exact) {
  // The bound is 6 % of the exact figure, at least 2: exact 1000 allows 60, and exact 20 allows 2.
  // The exact figure is put in place even when the check fails.
  EXPECT_LE(std::abs(estimate - exact), std::max<int64_t>(2, exact * 6 / 100)) << estimate << " for " << exact;
  estimate = exact;
}

}  // namespace

void AcceptEstimates(Overview& overview, const Overview& reference) {
  if (!Estimated(overview.period)) return;
  EXPECT_TRUE(overview.totals.visitors_estimated);
  EXPECT_TRUE(overview.previous.visitors_estimated);
  // Cleared so that the exports match the reference, whose visitors are counted exactly.
  overview.totals.visitors_estimated = overview.previous.visitors_estimated = false;
  AcceptEstimate(overview.totals.visitors, reference.totals.visitors);
  AcceptEstimate(overview.previous.visitors, reference.previous.visitors);
  // Pages are paired by index below, so a different count stops here. Daily visitors are not
  // touched and must match exactly.
  ASSERT_EQ(overview.pages.size(), reference.pages.size());
  for (size_t i = 0; i < overview.pages.size(); ++i)
    AcceptEstimate(overview.pages[i].visitors, reference.pages[i].visitors);
}

void AcceptEstimates(PageStory& story, const PageStory& reference) {
  if (!Estimated(story.period)) return;
  EXPECT_TRUE(story.visitors_estimated);
  story.visitors_estimated = false;
  AcceptEstimate(story.page.visitors, reference.page.visitors);
}

PageStory ReferenceStory(const std::vector<std::string>& lines, const Period& period,
                         const std::string& ref, const std::vector<std::string>& page_refs) {
  std::vector<PlainVisit> visits;
  // Only the lines of exactly this reference count.
  for (const PlainVisit& visit : VisitsIn(lines, period))
    if (visit.ref == ref) visits.push_back(visit);
  PageStory story;
  story.period = period;
  Totals totals = TotalsOf(visits);
  story.page = {ref, LookupPageAddress(page_refs, ref), totals.visits, totals.visitors};
  story.days = DaysOf(visits, period);
  for (const PlainVisit& visit : visits) ++story.hours[visit.hour];
  return story;
}

}  // namespace dashboard
