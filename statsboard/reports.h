// The viewer's reports. Each writes its part of the page between the page
// head and the footer.
#pragma once

#include "statsboard/counter_stats.h"
#include "statsboard/log_reports.h"
