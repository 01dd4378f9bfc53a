// Each page's count since the counter began, from the counter file.
//
// The counter file ("page=count" lines, counter/count_files.h)
// counts every visit since the counter began; the visit log, which the
// dashboard's other figures come from, holds the visits since it began,
// which may be later, or it may have been cut. The two differ for that
// reason, and the pages say so. The file is read as the viewer reads it,
// whole, under a shared lock (platform/text_file.h); a page's count is
// that of its first line, as the counter counts it, and a count that is
// not a whole number is 0. A missing file means no all-time counts at all;
// a file that exists but cannot be read is an unhandled failure, as in
// the viewer.
#pragma once

#include <span>
#include <string>

#include "dashboard/figures.h"

namespace dashboard {

// Sets all_time of each page from the counter file at stat_path (0 for a
// page without a line); false, with the pages unchanged, when there is no
// counter file.
bool AddAllTimeCounts(const std::string& stat_path, std::span<PageFigures> pages);

}  // namespace dashboard
