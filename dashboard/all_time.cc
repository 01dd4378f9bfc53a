/*
 * Reads the counter file into a map from page reference to count, then looks each page up in that
 * map, writing 0 for a page with no line.
 */
#include "dashboard/all_time.h"

#include <unordered_map>

#include "platform/hash.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace dashboard {

bool AddAllTimeCounts(const std::string& stat_path, std::span<PageFigures> pages) {
  if (!platform::FileExists(stat_path)) return false;
  const std::vector<std::string> lines = platform::LoadLines(stat_path);
  std::unordered_map<std::string_view, int64_t, platform::TextHash, std::equal_to<>> counts;
  counts.reserve(lines.size());
  for (const std::string& line : lines) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view text(line);
    // try_emplace keeps the first line of a repeated reference. The keys are views into lines,
    // which outlives the map. "news=x" stores 0.
    counts.try_emplace(text.substr(0, equals), platform::StrToInt(text.substr(equals + 1)).value_or(0));
  }
  for (PageFigures& page : pages) {
    auto it = counts.find(page.ref);
    page.all_time = it == counts.end() ? 0 : it->second;
  }
  return true;
}

}  // namespace dashboard
