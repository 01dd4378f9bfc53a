// Where the counter keeps its files.
//
// Like the statistics viewer, and with the same reader, the counter reads
// section [MAIN] of counter.ini in its own directory: "statfile" names the
// counter file and "logfile" the visit log, relative to that directory
// unless absolute.
// Without the file, the section or a key, the defaults are counter.txt and
// counter.log beside the program, so that the viewer finds what the counter
// writes with the same configuration.
#pragma once

#include <string>

namespace counter {

struct CounterFiles {
  std::string stat_path;  // counter file: one "reference=count" line per page
  std::string log_path;   // visit log: one line per counted visit
};

// dir is the program directory, without a final "/".
CounterFiles ReadCounterConfig(const std::string& dir);

}  // namespace counter
