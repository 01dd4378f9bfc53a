// One page's story over a period: its visits and visitors, its daily chart
// and its hourly profile.
#pragma once

#include <string>

#include "dashboard/figures.h"

namespace dashboard {

std::string StorySections(const PageStory& story);

}  // namespace dashboard
