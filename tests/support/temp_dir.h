// A fresh temporary folder for a test, and the file helpers the tests use
// on what they write and what the code under test writes.
#pragma once

#include <string>

namespace testsupport {

// A folder made under /tmp, removed with all it holds when the TempDir
// goes away.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The path of name inside the folder.
  std::string File(const std::string& name) const { return path + "/" + name; }

  std::string path;
};

// Writes text as the whole file, making its folders as needed.
void WriteFile(const std::string& path, const std::string& text);

// The text of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testsupport
