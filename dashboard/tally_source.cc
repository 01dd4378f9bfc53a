#include "dashboard/tally_source.h"

#include "dashboard/visit_line.h"
#include "platform/text_file.h"

namespace dashboard {

std::vector<DayTally> CountLogTallies(const std::string& log_path, DayRange needed) {
  if (!platform::FileExists(log_path)) return {};
  TallyCounter counter;
  counter.wanted = [needed](Day day) { return needed.Holds(day); };
  platform::ForEachLine(log_path, [&counter](std::string_view line) {
    if (std::optional<VisitLine> visit = ParseVisitLine(line)) CountVisit(counter, *visit);
  });
  return FinishTallies(counter);
}

std::vector<DayTally> CollectTallies(const Sources& sources, DayRange needed) {
  return CountLogTallies(sources.log_path, needed);
}

}  // namespace dashboard
