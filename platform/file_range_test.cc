/*
 * Tests the growing-file helpers on files in a fresh temporary directory: line ends and end
 * offsets for mixed CR, LF and CR LF, resuming from every line end, stopping early, byte ranges,
 * lines cut across reads, and whole-file replacement checked through identity, mapping and
 * reading.
 */
#include "platform/file_range.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>


namespace platform {
namespace {

// Makes a private directory with mkdtemp and writes text to a file in it; the destructor removes
// the directory, so a test can count what is left in it.
struct ScratchFile {
  std::string dir, path;
  explicit ScratchFile(const std::string& text) {
    dir = (std::filesystem::temp_directory_path() / "file-range-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    path = dir + "/file";
    std::ofstream(path, std::ios::binary) << text;
  }
  ~ScratchFile() { std::filesystem::remove_all(dir); }
};

// Reading from every offset gives the lines a reader from the start gives
// after that point, each with the offset just past its line end.
TEST(FileRangeTest, LinesFromEveryOffsetWithTheirEnds) {
  // After "ef\n" come LF, CR and CR, each ending an empty line, and "gh" has no terminator, which
  // gives the ends 11, 12, 13 and 15.
  const std::string text = "ab\r\ncd\ref\n\n\r\rgh";
  ScratchFile file(text);
  LineStream stream = OpenLineStream(file.path);
  std::vector<std::pair<std::string, long long>> all;
  ForEachLineFrom(stream, 0, [&](std::string_view line, long long end) {
    all.emplace_back(std::string(line), end);
    return true;
  });
  EXPECT_EQ(all, (std::vector<std::pair<std::string, long long>>{
                     {"ab", 4}, {"cd", 7}, {"ef", 10}, {"", 11}, {"", 12}, {"", 13}, {"gh", 15}}));
  // Starting at each end offset must give exactly the lines that end beyond it, so a saved offset
  // resumes without losing or repeating a line.
  for (const auto& [line, end] : all) {
    std::vector<std::string> rest;
    ForEachLineFrom(stream, end, [&](std::string_view l, long long) {
      rest.emplace_back(l);
      return true;
    });
    std::vector<std::string> want;
    for (const auto& [l, e] : all)
      if (e > end) want.push_back(l);
    EXPECT_EQ(rest, want) << end;
  }
  int calls = 0;
  // The callback returns false on its second call, which must end the walk there.
  ForEachLineFrom(stream, 0, [&](std::string_view, long long) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
  // Offset 4 is just past the first CR LF; a range returns terminator bytes as raw text.
  EXPECT_EQ(ReadRange(stream, 4, 3), "cd\r");
  // Only two bytes remain after offset 13, so asking for ten returns two.
  EXPECT_EQ(ReadRange(stream, 13, 10), "gh");
}

// Lines cut by the ends of the reads come whole,
// a CR LF split between two reads included, as SplitLines gives them.
TEST(FileRangeTest, LinesAcrossReadsAsSplitLinesGivesThem) {
  std::string text;
  unsigned seed = 1;
  // Runs of one letter with random terminators until past 700 KiB, so the walk spans many reads;
  // the fixed seed gives the same text each run.
  while (text.size() < 700 * 1024) {
    seed = seed * 1103515245 + 12345;
    text += std::string(seed % 97, 'a' + static_cast<char>(seed % 26));
    text += (seed >> 8) % 3 == 0 ? "\r\n" : (seed >> 8) % 3 == 1 ? "\n" : "\r";
  }
  // Overwrites two bytes with CR LF at each position, so the pair sits across the 16 KiB and 48
  // KiB marks.
  for (size_t at : {size_t{16 * 1024 - 1}, size_t{48 * 1024 - 1}}) text.replace(at, 2, "\r\n");
  ScratchFile file(text);
  LineStream stream = OpenLineStream(file.path);
  std::vector<std::string> lines;
  ForEachLineFrom(stream, 0, [&](std::string_view line, long long) {
    lines.emplace_back(line);
    return true;
  });
  // SplitLines over the whole text is the reference, so any line cut or joined where a read ends
  // shows up as a difference.
  EXPECT_EQ(lines, SplitLines(text));
}

TEST(FileRangeTest, ReplaceFileAndIdentity) {
  ScratchFile file("old");
  FileIdentity before = IdentityOf(OpenLineStream(file.path));
  ASSERT_TRUE(ReplaceFile(file.path, "new text"));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file.path, &text));
  EXPECT_EQ(text, "new text");
  MappedFile mapped;
  ASSERT_TRUE(MapFile(file.path, &mapped));
  EXPECT_EQ(mapped.View(), "new text");
  MappedFile missing;
  EXPECT_FALSE(MapFile(file.dir + "/missing", &missing));
  // A directory is not a regular file, so mapping it fails just as a missing file does.
  EXPECT_FALSE(MapFile(file.dir, &missing));
  FileIdentity after = IdentityOf(OpenLineStream(file.path));
  // The new content is a different file renamed into place, so its inode differs and a reader
  // comparing identities sees a new file.
  EXPECT_NE(before.inode, after.inode);
  EXPECT_FALSE(ReplaceFile(file.dir + "/missing/file", "x"));
  EXPECT_FALSE(ReadWholeFile(file.dir + "/missing", &text));
  EXPECT_TRUE(DirectoryWritable(file.dir));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.dir), {}), 1);  // no temporary left
}

}  // namespace
}  // namespace platform
