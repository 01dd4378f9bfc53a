// The figures as CSV (RFC 4180): a header row, then one record a row, each
// row ending in CR LF; a field holding a comma, a double quote, CR or LF is
// quoted, its double quotes doubled. Texts are UTF-8 (text_encoding.h).
#pragma once

#include <string>

#include "dashboard/figures.h"

namespace dashboard {

// date,visits,visitors: one row per day of the period.
std::string OverviewCsv(const Overview& overview);
// date,visits,visitors: one row per day, for the page.
std::string PageStoryCsv(const PageStory& story);
// date,time,page,visitor: the visits of the list, newest first.
std::string VisitListCsv(const VisitList& list);
// The same header and rows one by one, for every visit of a period, which
// is written as it is read.
inline constexpr const char* kVisitCsvHeader = "date,time,page,visitor\r\n";
std::string VisitCsvRow(const Visit& visit);

}  // namespace dashboard
