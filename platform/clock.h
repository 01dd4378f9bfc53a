// The local date as the eight digits yyyymmdd (TZ is honoured).
#pragma once

#include <ctime>
#include <string>

namespace platform {

std::time_t Now();
// The local date of the moment t.
std::string DateKey(std::time_t t);
// The calendar day before the local date of t.
std::string PreviousDateKey(std::time_t t);

}  // namespace platform
