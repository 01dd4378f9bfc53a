// Reading the data files.
//
// A data file is read as lines: CR LF, CR or LF ends a line, and a last line
// without a line end still counts. The counter program writes these files
// under an exclusive flock, so a reader takes a shared flock and waits for a
// writer up to kLockWait; a file that cannot be opened, or whose lock cannot
// be had in that time, is an unhandled failure (Failure "EFOpenError").
//
// LoadLines reads the whole file while it holds the lock. ForEachLine is for
// the visit log, which the counter only appends to: it takes the file's size
// under the lock, lets the lock go, and then streams the lines up to that
// size, so the page can be written to a slow reader without holding the
// writer up. OpenLineStream is its first half on its own, for a caller whose
// page must show a failed open before it writes anything else.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/descriptor.h"
#include "platform/file_lock.h"

namespace platform {

// A regular file, after following links; a directory is not a file.
bool FileExists(const std::string& path);

// Splits text into lines. With nul_ends_text a NUL byte ends the text.
std::vector<std::string> SplitLines(std::string_view text, bool nul_ends_text = false);

std::vector<std::string> LoadLines(const std::string& path, bool nul_ends_text = false);

// A file opened for streaming: its size taken under the shared lock, the
// lock already let go. Closes itself.
struct LineStream {
  Descriptor file;
  long long size = 0;
  std::string path;
};
LineStream OpenLineStream(const std::string& path);

// Calls on_block with the file's text from the start up to the size taken
// at the open, in large blocks of whole lines: a block ends with a line
// end, and never between the CR and the LF of a CR LF, except the last
// block, whose last line may have none. A second call reads the same text
// again. The view is valid during the call only.
void ForEachLineBlock(LineStream& file, const std::function<void(std::string_view)>& on_block);

// The same for the text from begin to end, both line starts (or end the
// size taken at the open), as platform::ReadLineBlocks reads it.
void ForEachLineBlock(const LineStream& file, long long begin, long long end,
                      const std::function<void(std::string_view)>& on_block);

// Calls on_line for each line, in file order (platform/log_reader.h).
void ForEachLine(LineStream& file, const std::function<void(std::string_view)>& on_line);
void ForEachLine(const std::string& path, const std::function<void(std::string_view)>& on_line);

}  // namespace platform
