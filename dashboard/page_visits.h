// The visit list: newest first, 100 a page, with links to the previous
// and next pages of the list and filters by page and visitor.
#pragma once

#include <string>

#include "dashboard/figures.h"

namespace dashboard {

std::string VisitsSections(const VisitFilter& filter, const VisitList& list);

}  // namespace dashboard
