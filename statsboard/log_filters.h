// Which log lines the log reports keep. Comparisons are ordinal (bytes as
// unsigned values, a prefix before the longer text); the bounds and the
// address are used as the request gives them.
#pragma once

#include <string_view>

namespace statsboard {

// The whole line is not before start, and its day key is not after end. An
// eight-digit start keeps its whole day; a longer one cuts into it.
bool InDateRange(std::string_view line, std::string_view start, std::string_view end);

// The address occurs anywhere in the line, case-sensitive; an empty address
// occurs nowhere.
bool TracksVisitor(std::string_view line, std::string_view address);

// The line as the day view counts it: its day entry when it belongs to the
// selected day, empty text otherwise.
std::string_view SelectDayEntry(std::string_view line, std::string_view selected_day);

}  // namespace statsboard
