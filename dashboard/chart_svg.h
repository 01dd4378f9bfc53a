// Charts drawn as inline SVG, each with its figures in a table beside it.
//
// A chart needs no script and fetches nothing. Its SVG stretches to the
// width of its box (a viewBox without a kept aspect ratio), so it fits a
// phone and a wide screen alike; its text (scale, dates, legend) is page
// text around the SVG, which keeps its size when the SVG is scaled. The
// SVG itself is one image with a name for screen readers, and the same
// figures follow in a table inside <details>.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/figures.h"

namespace dashboard {

// Visits per day as bars, unique visitors per day as narrower bars inside
// them: one <rect class="v"> per day, oldest first.
std::string DailyChart(std::string_view caption, const std::vector<DayFigures>& days);

// Visits per hour of day (24 bars) or per day of week (7 bars); labels name
// each bar in the table, and tick_every picks which are written under the
// chart.
std::string ProfileChart(std::string_view caption, std::string_view label_heading,
                         std::span<const int64_t> values, std::span<const std::string> labels,
                         size_t tick_every);

// A bar of width share (0 to 1) of its cell.
std::string ShareBar(double share);

// "11 Dec 2026" from "2026-12-11"; the text itself when it is not such a date.
std::string ShortDate(std::string_view iso_date);
// "1 Dec 2026 to 7 Dec 2026", or the one day when the period has one.
std::string ShortSpan(const Period& period);

// The labels of the hours ("00" to "23") and of the weekdays ("Monday"...).
std::vector<std::string> HourLabels();
std::vector<std::string> WeekdayLabels();

}  // namespace dashboard
