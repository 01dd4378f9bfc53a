// Choosing the period: the chosen dates in words, the presets, a form with
// two date inputs, and links to the previous and next periods (months,
// years or as many days, as period.h says). Every link and the form keep
// the view, page and visitor the page shows, so that a page's story or a
// filtered visit list stays what it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dashboard/figures.h"
#include "dashboard/period.h"

namespace dashboard {

struct PeriodChoice {
  Period period;                    // the period shown
  std::vector<NamedPeriod> presets;
  Period previous;
  Period next;
  std::string today;                // yyyy-mm-dd; no link to a period that starts after it
  std::string view;                 // "visits" or empty
  std::string page;
  std::string visitor;
};

std::string PeriodSection(const PeriodChoice& choice);

// The section shown instead of figures when the request's dates are bad:
// the message, and the form with the dates as they were given.
std::string PeriodMessage(std::string_view message, const PeriodChoice& choice,
                          std::string_view from, std::string_view to);

}  // namespace dashboard
