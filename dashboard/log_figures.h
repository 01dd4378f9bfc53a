// The dashboard's figures, counted from the visit log.
//
// The overview and a page's story are counted (tally.h) from the lines of
// the days they need, the period's and the period's before it, in one pass
// that passes by the lines of earlier days (log_scan.h): the cost grows
// with the period, not with the log. The visit list is read the same way.
// A log that does not exist gives figures of nothing; one that exists but
// cannot be read is an unhandled failure, as in the viewer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dashboard/calendar.h"
#include "dashboard/figures.h"
#include "dashboard/period.h"
#include "dashboard/sources.h"

namespace dashboard {

// The period must be one that ParsePeriod or a preset made.
Overview BuildOverview(const Sources& sources, const Period& period);
PageStory BuildPageStory(const Sources& sources, const Period& period, const std::string& ref);
VisitList ListVisits(const Sources& sources, const VisitFilter& filter);
// Every visit the filter matches (its page number aside), oldest first as
// the log holds them, each handed to on_visit as it is read, so that memory
// stays at a line whatever the period; gives how many there were.
int64_t ForEachVisit(const Sources& sources, const VisitFilter& filter,
                     const std::function<void(const Visit&)>& on_visit);

// The day of the log's first visit line, the start of "everything".
std::optional<Day> FirstLogDay(const Sources& sources);

}  // namespace dashboard
