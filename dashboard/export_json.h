// The figures as JSON (RFC 8259), UTF-8 (text_encoding.h).
//
// The overview: {"from", "to", "visits", "visitors", "days": [{"date",
// "visits", "visitors"}...], "pages": [{"ref", "address", "visits",
// "visitors"}...], "hours": [24], "weekdays": [7, Monday first],
// "previous": {"visits", "visitors"}}, with "visitors_estimated": true
// beside a visitor figure that is an estimate, and "all_time" (all_time.h)
// after a page's "visitors" when there is a counter file. A page's story:
// {"from", "to", "ref", "address", "visits", "visitors", "all_time" (the
// same), "days", "hours"}. The visit
// list: {"from", "to", "page", "visitor", "page_number", "matching",
// "has_next", "visits": [{"date", "time", "ref", "visitor"}...]}.
#pragma once

#include <string>
#include <string_view>

#include "dashboard/figures.h"

namespace dashboard {

// A JSON string, quotes included, of the bytes read as text_encoding.h says.
std::string JsonString(std::string_view bytes);

std::string OverviewJson(const Overview& overview);
std::string PageStoryJson(const PageStory& story);
std::string VisitListJson(const VisitList& list, const VisitFilter& filter);
// Every visit of a period, written as it is read: VisitsJsonStart, then
// each visit's VisitJson with a comma before all but the first, then
// VisitsJsonEnd with how many there were. {"from", "to", "page", "visitor",
// "visits": [...], "matching"}, the visits oldest first.
std::string VisitsJsonStart(const VisitFilter& filter);
std::string VisitJson(const Visit& visit);
std::string VisitsJsonEnd(int64_t matching);

}  // namespace dashboard
