// The overview of a period: totals beside the previous period's, visits
// and visitors per day, the top pages, and visits by hour and weekday.
#pragma once

#include <string>

#include "dashboard/figures.h"

namespace dashboard {

// How many pages the top list shows; the exports hold them all.
inline constexpr size_t kTopPagesShown = 25;

// Why a page's all-time count and its visits in a period differ, beside
// the all-time counts of the overview and of a page's story.
inline constexpr const char* kAllTimeNote =
    "All time is the counter’s own count since it began; the other figures are counted from the visit "
    "log, which holds the visits since the log began.";

// The overview's sections; previous is the period the previous figures
// cover.
std::string OverviewSections(const Overview& overview, const Period& previous);

// The period compared with, as a person names it: "the previous 7 days",
// "the previous month", "the previous month’s first 13 days"; the
// preposition that goes before it ("on the previous day", "in the previous
// month"); and its dates, "28 Nov 2026 to 4 Dec 2026".
struct PreviousName {
  std::string words;
  std::string preposition;
  std::string span;
};
PreviousName NameOfPrevious(const Period& period, const Period& previous);

// "up 20% on the previous month's 1,204 (1 Nov 2026 to 30 Nov 2026)", as
// page text with a class for its colour.
std::string Comparison(int64_t now, int64_t before, const PreviousName& name);

}  // namespace dashboard
