// The clock and local dates and times as the data files write them (TZ is
// honoured).
#pragma once

#include <ctime>
#include <string>

namespace platform {

std::time_t Now();
// The local date of the moment t.
std::string DateKey(std::time_t t);
// The calendar day before the local date of t.
std::string PreviousDateKey(std::time_t t);
// The local date and time of t as the fourteen digits yyyymmddhhmmss.
std::string TimeStamp(std::time_t t);

}  // namespace platform
