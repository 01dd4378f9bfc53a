// For the tests: random visit logs and the figures counted from them the
// plainest way, with sets of address texts.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "dashboard/figures.h"
#include "dashboard/period.h"

namespace dashboard {

// A temporary directory, removed with what it holds.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;  // ends without "/"
};

void WriteFile(const std::string& path, const std::string& text);
void AppendFile(const std::string& path, const std::string& text);

// Log lines of visits on the days from first to last, in time order, with a
// few pages and addresses (some Latin-1, some UTF-8, some with quotes and
// commas) and now and then a line that is no visit.
std::vector<std::string> RandomLogLines(std::mt19937& random, DayRange days, int lines);
// The lines joined with line ends of every kind.
std::string JoinLines(std::mt19937& random, const std::vector<std::string>& lines);

Overview ReferenceOverview(const std::vector<std::string>& lines, const Period& period,
                           const std::vector<std::string>& page_refs);
// For a period longer than kExactVisitorDays, whose visitors are estimated:
// checks that every estimate is marked and within the sketch's bound (6 %,
// or 2 visitors) of the reference's exact figure, then puts the exact
// figure in its place, so that everything else can be compared whole.
// Shorter periods are left as they are.
void AcceptEstimates(Overview& overview, const Overview& reference);
void AcceptEstimates(PageStory& story, const PageStory& reference);

PageStory ReferenceStory(const std::vector<std::string>& lines, const Period& period,
                         const std::string& ref, const std::vector<std::string>& page_refs);

}  // namespace dashboard
