#include "counter/count_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "counter/count_index.h"
#include "platform/clock.h"
#include "platform/descriptor.h"
#include "platform/file_lock.h"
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

std::string FormatVisitLine(std::time_t when, std::string_view page, std::string_view address) {
  std::string line = platform::TimeStamp(when);
  line.append(" ").append(page).append(";");
  for (char c : address)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) line += c;  // keeps the line whole
  return line + ";\r\n";
}

std::string WithLoggedVisits(std::string_view text, std::string_view log_text) {
  std::string out(text);
  int64_t ignored = 0;
  const NewPageCheck any = [](size_t) { return true; };
  size_t pos = 0;
  while (pos < log_text.size()) {
    size_t end = log_text.find('\n', pos);
    if (end == std::string_view::npos) break;  // a line cut short was never a visit
    std::string_view line = log_text.substr(pos, end + 1 - pos);
    pos = end + 1;
    size_t blank = line.find(' '), semicolon = line.find(';');
    if (blank != 14 || semicolon == std::string_view::npos || semicolon < blank + 2) continue;
    const std::string_view page = line.substr(blank + 1, semicolon - blank - 1);
    // A line the counter would not have written names no page to count.
    if (page.find('=') == std::string_view::npos) out = *CountedText(out, page, any, ignored);
  }
  return out;
}

namespace {

// Whether the index's table was built for the counter file: same device,
// inode and size, which a count changed in place keeps.
bool TableFits(const IndexHeader& header, const platform::FileStat& counter) {
  return header.counter.device == counter.device && header.counter.inode == counter.inode &&
         header.counter.size == counter.size;
}

// Whether the counter file is the one the index was written for, as the
// last hit left it (count_index.h).
bool IsIndexed(const IndexHeader& header, const platform::FileStat& counter) {
  return header.progress && header.progress->after == counter && TableFits(header, counter);
}

// How far into the visit log the counter file holds the visits, by the
// index's progress record: up to `pending` for the file the last hit left,
// up to `counted` for the one a hit cut short found; all of the log for
// any other file (the owner's figures are the truth) and when there is no
// record to trust.
uint64_t CountedUpTo(const std::optional<IndexHeader>& header, const platform::FileStat& counter,
                     const platform::FileStat& log) {
  if (!header || !header->progress) return log.size;
  const LogProgress& progress = *header->progress;
  if (progress.log_device != log.device || progress.log_inode != log.inode) return log.size;
  if (progress.after == counter) return std::min(progress.pending, log.size);
  if (progress.before == counter) return std::min(progress.counted, log.size);
  return log.size;
}

struct Located {
  uint64_t line = 0;
  CountField field;
};

// The page's line through the index; nothing when the index does not lead
// to a line the counter can change in place.
std::optional<Located> Locate(int index_fd, const IndexHeader& header, int counter_fd, std::string_view page) {
  const uint64_t hash = PageHash(page), mask = header.slots - 1;
  const std::string prefix = std::string(page) + "=";
  std::string chunk, line;
  uint64_t i = hash & mask;
  for (uint64_t probed = 0; probed < header.slots;) {
    const uint64_t n = std::min<uint64_t>(8, header.slots - i);
    if (!platform::ReadAt(index_fd, kIndexHeaderSize + i * kSlotSize, n * kSlotSize, chunk) ||
        chunk.size() != n * kSlotSize)
      return std::nullopt;
    for (uint64_t k = 0; k < n; ++k, ++probed) {
      const Slot slot = DecodeSlot(std::string_view(chunk).substr(k * kSlotSize, kSlotSize));
      if (slot.hash == 0) return std::nullopt;
      if (slot.hash != hash) continue;
      const uint64_t from = slot.offset == 0 ? 0 : slot.offset - 1;  // with the end of the line before
      if (!platform::ReadAt(counter_fd, from, page.size() + 14, line)) return std::nullopt;
      std::string_view start = line;
      if (slot.offset > 0) {
        if (start.empty() || start[0] != '\n') continue;
        start.remove_prefix(1);
      }
      if (start.substr(0, prefix.size()) != prefix) continue;
      // The page's first line decides, as in a rewrite.
      std::optional<CountField> field = ReadCountField(start, page);
      if (!field) return std::nullopt;
      return Located{slot.offset, *field};
    }
    i = (i + n) & mask;
  }
  return std::nullopt;
}

// The page's line through the index, when the index was made for the
// counter file as it is.
std::optional<Located> LocateThroughIndex(int counter_fd, int index_fd, std::string_view page) {
  std::string bytes;
  if (counter_fd < 0 || index_fd < 0 || !platform::ReadAt(index_fd, 0, kIndexHeaderSize, bytes))
    return std::nullopt;
  const std::optional<IndexHeader> header = ParseIndexHeader(bytes);
  const std::optional<platform::FileStat> stat = platform::StatOf(counter_fd);
  if (!header || !stat || !IsIndexed(*header, *stat)) return std::nullopt;
  return Locate(index_fd, *header, counter_fd, page);
}

// Puts a new index for the counter file text in place; a failure leaves
// the old one, which the next hit finds stale.
bool WriteIndex(const std::string& path, std::string_view text, const platform::FileStat& counter,
                const LogProgress& progress) {
  std::optional<std::string> index = BuildIndex(text, counter, progress);
  std::optional<platform::LockedFile> file = platform::LockForReplace(path);
  return index && file && platform::ReplaceLocked(*file, *index);
}

// Notes in the index that the counter file holds the visits up to
// progress.pending, as it is now. A failure leaves a record that names
// another file, which the next hit takes as the owner's: its figures
// already hold the visit.
void NoteDone(int index_fd, int counter_fd, LogProgress progress) {
  if (std::optional<platform::FileStat> now = platform::MarkWritten(counter_fd)) {
    progress.counted = progress.pending;
    progress.after = *now;
    platform::WriteAt(index_fd, kProgressOffset, EncodeProgress(progress));
  }
}

// A visit that waited too long for the counter file's lock: its log line
// is appended, for the next hit to count, and it shows the page's stored
// count plus one, read through the index without the lock. A page the
// index does not show is not logged.
std::optional<int64_t> CountLater(const std::string& stat_path, const std::string& log_path,
                                  std::string_view page, std::string_view log_line) {
  platform::Descriptor counter = platform::OpenInPlace(stat_path);
  platform::Descriptor index = platform::OpenInPlace(stat_path + kIndexSuffix);
  const std::optional<Located> found = LocateThroughIndex(counter.fd, index.fd, page);
  if (!found || !platform::AppendLocked(log_path, log_line)) return std::nullopt;
  return std::min(found->field.count + 1, kMaxCount);
}

}  // namespace

std::optional<int64_t> StoredPageCount(const std::string& path, std::string_view page) {
  if (!platform::FileExists(path)) return 0;
  // Through the index, under the shared lock, when it knows the line.
  {
    platform::Descriptor counter = platform::OpenInPlace(path);
    platform::Descriptor index = platform::OpenInPlace(path + kIndexSuffix);
    if (counter.fd >= 0 && platform::LockWithinWait(counter.fd, platform::LockKind::kShared))
      if (std::optional<Located> found = LocateThroughIndex(counter.fd, index.fd, page))
        return found->field.count;
  }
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

std::optional<int64_t> RecordVisit(const std::string& stat_path, const std::string& log_path,
                                   std::string_view page, std::string_view log_line,
                                   const NewPageCheck& may_add) {
  std::optional<platform::LockedFile> file = platform::LockForReplace(stat_path);
  if (!file) {
    if (errno == EWOULDBLOCK) return CountLater(stat_path, log_path, page, log_line);
    return std::nullopt;
  }
  // A missing log is made only for a visit that is counted.
  platform::Descriptor log = platform::LockForAppend(log_path, false);
  if (log.fd < 0 && errno != ENOENT) return std::nullopt;
  const std::optional<platform::FileStat> counter = platform::StatOf(file->file.fd);
  const std::optional<platform::FileStat> log_file =
      log.fd < 0 ? platform::FileStat{} : platform::StatOf(log.fd);
  if (!counter || !log_file) return std::nullopt;
  const std::string index_path = stat_path + kIndexSuffix;
  platform::Descriptor index = platform::OpenInPlace(index_path);
  std::optional<IndexHeader> header;
  std::string bytes;
  if (index.fd >= 0 && platform::ReadAt(index.fd, 0, kIndexHeaderSize, bytes))
    header = ParseIndexHeader(bytes);
  const uint64_t counted = CountedUpTo(header, *counter, *log_file);
  LogProgress progress{log_file->device, log_file->inode, counted, log_file->size + log_line.size(), *counter};
  auto take_log = [&] {
    if (log.fd < 0) log = platform::LockForAppend(log_path);
    std::optional<platform::FileStat> made = log.fd < 0 ? std::nullopt : platform::StatOf(log.fd);
    if (made) progress.log_device = made->device, progress.log_inode = made->inode;
    return made.has_value();
  };

  // The count changed in place, when the index was written for this file,
  // knows the line and the count keeps its number of digits: the log line
  // first, then the record that names the file as it is, then the digits,
  // then the record that names the file as the hit left it.
  if (header && IsIndexed(*header, *counter) && counted == log_file->size) {
    if (std::optional<Located> found = Locate(index.fd, *header, file->file.fd, page)) {
      const int64_t count = std::min(found->field.count + 1, kMaxCount);
      const std::string digits = std::to_string(count);
      if (digits.size() == found->field.digits) {
        if (!take_log() || !platform::AppendHeld(log, log_line)) return std::nullopt;
        // Past this point a failure leaves the visit in the log only, and
        // the next hit counts it.
        if (!platform::WriteAt(index.fd, kProgressOffset, EncodeProgress(progress)) ||
            !platform::WriteAt(file->file.fd, found->line + found->field.digits_at, digits))
          return std::nullopt;
        NoteDone(index.fd, file->file.fd, progress);
        return count;
      }
    }
  }

  // Otherwise the whole file is rewritten, with the visits the log holds
  // past what it counted: the new file is synced beside the old one, the
  // new index that names both is put in place, the log line appended, the
  // new file renamed over the old, and the index told so.
  std::string text, missed;
  if (!platform::ReadLocked(*file, text)) return std::nullopt;
  if (counted < log_file->size && !platform::ReadAt(log.fd, counted, log_file->size - counted, missed))
    return std::nullopt;
  int64_t count = 0;
  std::optional<std::string> counted_text = CountedText(WithLoggedVisits(text, missed), page, may_add, count);
  if (!counted_text) return std::nullopt;
  bool indexed = false;
  if (!platform::ReplaceLocked(*file, *counted_text, [&](const platform::FileStat& replacement) {
        if (!take_log()) return false;
        progress.after = replacement;
        indexed = WriteIndex(index_path, *counted_text, replacement, progress);
        return platform::AppendHeld(log, log_line);
      }))
    return std::nullopt;
  // The rename moved the new file's changed time: the record names it anew.
  if (indexed) {
    platform::Descriptor written = platform::OpenInPlace(stat_path);
    platform::Descriptor written_index = platform::OpenInPlace(index_path);
    if (written.fd >= 0 && written_index.fd >= 0) NoteDone(written_index.fd, written.fd, progress);
  }
  return count;
}

}  // namespace counter
