// The dashboard's figures, counted from the visit log.
//
// The overview and a page's story of up to kExactVisitorDays days are
// summed from day tallies (day_tally.h) of the period and of the period
// before it; the tallies come from the summary of closed days where one can
// be trusted, and otherwise from one pass over the log, with the same
// result. A longer period is counted by long_period.h, its visitors
// estimated. The visit list is always read
// from the log. A log that does not exist gives figures of nothing; one that
// exists but cannot be read is an unhandled failure, as in the viewer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dashboard/calendar.h"
#include "dashboard/day_tally.h"
#include "dashboard/figures.h"
#include "dashboard/period.h"
#include "dashboard/sources.h"

namespace dashboard {

// The period must be one that ParsePeriod or a preset made.
Overview BuildOverview(const Sources& sources, const Period& period);
PageStory BuildPageStory(const Sources& sources, const Period& period, const std::string& ref);
VisitList ListVisits(const Sources& sources, const VisitFilter& filter);

// The day of the log's first visit line, the start of "everything".
std::optional<Day> FirstLogDay(const Sources& sources);

// The figures of a period summed from its days' tallies (tallies of other
// days are ignored); the page addresses come from page_refs.
Overview OverviewFromTallies(const Tallies& tallies, const Period& period,
                             const std::vector<std::string>& page_refs);
PageStory PageStoryFromTallies(const Tallies& tallies, const Period& period, const std::string& ref,
                               const std::vector<std::string>& page_refs);

}  // namespace dashboard
