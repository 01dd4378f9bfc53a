// The overview of a period: totals beside the previous period's, visits
// and visitors per day, the top pages, and visits by hour and weekday.
#pragma once

#include <string>

#include "dashboard/figures.h"

namespace dashboard {

// How many pages the top list shows; the exports hold them all.
inline constexpr size_t kTopPagesShown = 25;

// The overview's sections; previous is the period the previous figures
// cover.
std::string OverviewSections(const Overview& overview, const Period& previous);

// "up 20% on the 100 of the previous period"-style comparison, as page
// text with a class for its colour.
std::string Comparison(int64_t now, int64_t before, const std::string& before_words);

}  // namespace dashboard
