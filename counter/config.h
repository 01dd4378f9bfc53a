// Where the counter keeps its files.
//
// Like the statistics viewer, the counter reads section [MAIN] of
// counter.ini in its own directory: "statfile" names the counter file and
// "logfile" the visit log, relative to that directory unless absolute.
// Without the file, the section or a key, the defaults are counter.txt and
// counter.log beside the program, so that the viewer finds what the counter
// writes with the same configuration.
#pragma once

#include <string>
#include <string_view>

namespace counter {

struct CounterFiles {
  std::string stat_path;  // counter file: one "reference=count" line per page
  std::string log_path;   // visit log: one line per counted visit
};

// The value of key in the first section named `section` (both names
// ignoring ASCII case, blanks around them ignored), blanks and tabs around
// the value removed; the first matching key wins; lines starting with ";"
// or "#" are comments. Gives fallback when the section or key is absent.
std::string FindIniValue(std::string_view ini_text, std::string_view section,
                         std::string_view key, const std::string& fallback);

// dir is the program directory, without a final "/".
CounterFiles ReadCounterConfig(const std::string& dir);

}  // namespace counter
