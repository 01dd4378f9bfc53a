// Writing the data files that readers load under a shared lock.
//
// A replaced file (the counter file) is held under an exclusive flock for
// the whole read, change and replace. Its new text goes to a temporary file
// beside it, written and synced, which is then renamed over it, so a reader
// sees either the old or the new file whole, never half of one. After
// locking, the writer checks that the path still names the file it locked:
// another writer may have renamed a new file into place meanwhile, and then
// the new one is locked instead. The lock goes with the old file once the
// new one is in place. The temporary file of "counter.txt" is named
// ".counter.txt.hc-tmp-" and six letters or digits; one that a writer
// killed before its rename left behind is removed by the next replace, and
// no other file is (an owner's "counter.txt.backup" stays).
//
// An appended file (the visit log) gets each piece at its end under an
// exclusive flock, so readers never see a piece half written. A writer may
// also hold that lock for a while (LockForAppend), so that the file's end
// stays where it saw it until it has appended its piece.
//
// A file written in place (OpenInPlace: the counter's index beside the
// counter file) takes no lock of its own: only the holder of the lock on
// the file it belongs to writes it.
//
// Neither follows a link at the path, and neither blocks on opening:
// anything but a regular file there (a link, a FIFO, a device, a folder) is
// refused and left as it is.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/descriptor.h"

namespace platform {

struct LockedFile {
  Descriptor file;
  std::string path;
  unsigned mode = 0644;
};

// Opens path for a replace, creating it empty when missing, and takes the
// exclusive lock; nothing when it cannot be had, and then errno is
// EWOULDBLOCK when it was not had within kLockWait. mode is
// the permission bits of the file as created and as replaced: rw-r--r--
// for data that readers share, rw------- for a secret.
std::optional<LockedFile> LockForReplace(const std::string& path, unsigned mode = 0644);

// The whole text of the locked file.
bool ReadLocked(const LockedFile& locked, std::string& text);

// Puts text in place of the locked file's content (with its mode). Once
// the new text is safely on disk, and before it takes the file's place,
// before_rename runs with the identity the new file has then (marked
// written: MarkWritten; the rename still moves its changed time); when it
// gives false the replace is dropped. False, with the file unchanged and
// no temporary file left, on failure or when dropped.
bool ReplaceLocked(const LockedFile& locked, std::string_view text,
                   const std::function<bool(const FileStat& replacement)>& before_rename =
                       [](const FileStat&) { return true; });

// Appends text to the file at path, creating it when missing, under the
// exclusive lock. On failure the file is left as it was.
bool AppendLocked(const std::string& path, std::string_view text);

// Opens path for appending and reading, creating it when missing if
// create is set, and takes the exclusive lock, held until the descriptor
// closes; fd -1 when it cannot be had, with errno ENOENT for a missing
// file and EWOULDBLOCK when the wait ran out.
Descriptor LockForAppend(const std::string& path, bool create = true);

// Appends text to the file held by LockForAppend. On failure the file is
// left as it was.
bool AppendHeld(const Descriptor& file, std::string_view text);

// Opens the regular file at path for reading and writing in place; fd -1
// when it is missing or anything but a regular file.
Descriptor OpenInPlace(const std::string& path);

}  // namespace platform
