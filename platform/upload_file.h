// Files saved from a multipart upload.
//
// An upload file is only ever created new: the creation fails when anything
// exists under the name, so a file that another run saved at the same moment
// under the same name is never emptied; the caller moves on to the next
// name instead. The content is in memory already and is written in large
// pieces.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether anything exists under path: a file, a folder, or a link, even one
// that points nowhere.
bool NameTaken(const std::string& path);

// Creates path, only if nothing exists under that name, and writes bytes to
// it. Returns false, touching nothing, when the name is taken. Any other
// failure to create the file is a Failure "EFCreateError", a failure to
// write it a Failure "EWriteError".
bool SaveNewFile(const std::string& path, std::string_view bytes);

// Removes a file this run saved. A file that is gone already is no
// failure: nothing of it is left either way.
void RemoveSavedFile(const std::string& path);

}  // namespace platform
