// The figures of a period longer than kExactVisitorDays (visitor_sketch.h).
//
// One pass over the whole log that holds no visitor list: visits, hours,
// weekdays and each day's visitors are exact, and the visitors of the
// period, of the period before it and of each page are estimated by
// sketches, marked as estimates. A day's visitors are held only while its
// lines are read, the log being in time order; the days that a line out of
// order comes back to are counted again in a second pass that holds only
// theirs. The summary of closed days is neither read nor written: the same
// visits give the same figures either way.
#pragma once

#include <string>
#include <vector>

#include "dashboard/figures.h"

namespace dashboard {

// For a period longer than kExactVisitorDays; none counted when the log does
// not exist.
Overview CountLongOverview(const std::string& log_path, const Period& period,
                           const std::vector<std::string>& page_refs);
PageStory CountLongPageStory(const std::string& log_path, const Period& period, const std::string& ref,
                             const std::vector<std::string>& page_refs);

}  // namespace dashboard
