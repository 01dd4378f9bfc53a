#include "counter/count_files.h"

#include <algorithm>
#include <climits>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/text_file.h"
#include "platform/locked_writer.h"

namespace counter {

namespace {

constexpr int64_t kMaxCount = INT32_MAX;

// Optional blanks, optional sign, digits to the end; anything else is 0.
int64_t StoredCount(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), kMaxCount);
  }
  return negative ? 0 : value;
}

}  // namespace

std::optional<std::string> CountedText(std::string_view text, std::string_view page,
                                       const NewPageCheck& may_add, int64_t& new_count) {
  std::string out;
  out.reserve(text.size() + page.size() + 16);  // one allocation for the whole file
  bool counted = false;
  size_t pages = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.empty()) continue;
    size_t equals = line.find('=');
    pages += equals != std::string_view::npos;
    if (!counted && equals != std::string_view::npos && line.substr(0, equals) == page) {
      new_count = std::min(StoredCount(line.substr(equals + 1)) + 1, kMaxCount);
      counted = true;
      out.append(page).append("=").append(std::to_string(new_count));
    } else {
      out.append(line);
    }
    out.append("\r\n");
  }
  if (!counted) {
    if (!may_add(pages)) return std::nullopt;
    new_count = 1;
    out.append(page).append("=1\r\n");
  }
  return out;
}

std::optional<int64_t> StoredPageCount(const std::string& path, std::string_view page) {
  if (!platform::FileExists(path)) return 0;
  std::optional<int64_t> count;
  try {
    platform::ForEachLine(path, [&](std::string_view line) {
      size_t equals = line.find('=');
      if (!count && equals != std::string_view::npos && line.substr(0, equals) == page)
        count = StoredCount(line.substr(equals + 1));
    });
  } catch (const platform::Failure&) {
    return std::nullopt;
  }
  return count.value_or(0);
}

std::string FormatVisitLine(std::time_t when, std::string_view page, std::string_view address) {
  std::string line = platform::TimeStamp(when);
  line.append(" ").append(page).append(";");
  for (char c : address)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) line += c;  // keeps the line whole
  return line + ";\r\n";
}

std::optional<int64_t> RecordVisit(const std::string& stat_path, const std::string& log_path,
                                   std::string_view page, std::string_view log_line,
                                   const NewPageCheck& may_add) {
  std::optional<platform::LockedFile> file = platform::LockForReplace(stat_path);
  if (!file) return std::nullopt;
  std::string text;
  if (!platform::ReadLocked(*file, text)) return std::nullopt;
  int64_t count = 0;
  std::optional<std::string> counted = CountedText(text, page, may_add, count);
  if (!counted) return std::nullopt;
  if (!platform::ReplaceLocked(*file, *counted,
                               [&] { return platform::AppendLocked(log_path, log_line); }))
    return std::nullopt;
  return count;
}

}  // namespace counter
