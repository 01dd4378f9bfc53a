#include "platform/log_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

using Lines = std::vector<std::string>;
using Placed = std::vector<std::pair<std::string, long long>>;  // lines with their starts

std::string RandomText(std::mt19937& random, const std::string& alphabet, size_t longest = 200) {
  std::string text(std::uniform_int_distribution<size_t>(0, longest)(random), ' ');
  for (char& c : text)
    c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
  return text;
}

// The lines of a text as a byte-by-byte reading cuts them, with their
// starts: the reference for every reader below.
Placed PlainLines(std::string_view text, long long from = 0) {
  Placed lines;
  size_t pos = static_cast<size_t>(from);
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(std::string(text.substr(pos, end - pos)), static_cast<long long>(pos));
    pos = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++pos;
  }
  return lines;
}

// Random texts of every length up to a few 64-byte pieces, over a few bytes
// that make line ends frequent, from every start.
TEST(LogReader, LineEndsAreEveryCrAndLfInOrder) {
  std::mt19937 random(1);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = RandomText(random, round % 2 ? "ab\r\n" : "abcdefghij0123456789;\n");
    for (size_t start = 0; start <= text.size(); start += 1 + round % 7) {
      std::vector<size_t> expected, found;
      for (size_t i = start; i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n') expected.push_back(i);
      LineEnds ends(text, start);
      for (size_t at = ends.Next(); at < text.size(); at = ends.Next()) found.push_back(at);
      ASSERT_EQ(found, expected) << "start " << start << " in " << text;
      ASSERT_EQ(FindLineEnd(text, start), expected.empty() ? text.size() : expected.front());
    }
  }
}

// CR LF, CR and LF each end a line, and a last line without an end counts;
// the lines come with their starts, and the walk stops when asked.
TEST(LogReader, LinesOfATextAtEveryKindOfLineEnd) {
  auto lines_of = [](std::string_view text) {
    Placed lines;
    ForEachLineOf(text, [&](std::string_view line, size_t start) {
      lines.emplace_back(std::string(line), static_cast<long long>(start));
      return true;
    });
    return lines;
  };
  EXPECT_EQ(lines_of(""), Placed{});
  EXPECT_EQ(lines_of("\r\n"), (Placed{{"", 0}}));
  EXPECT_EQ(lines_of("a\r\nb\nc\rd"), (Placed{{"a", 0}, {"b", 3}, {"c", 5}, {"d", 7}}));
  EXPECT_EQ(lines_of("a\n\r\nb\r\r"), (Placed{{"a", 0}, {"", 2}, {"b", 4}, {"", 6}}));
  EXPECT_EQ(lines_of("a\r"), (Placed{{"a", 0}}));
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random, round % 2 ? "a\r\n" : "aaaaaaaab\r\n", 300);
    ASSERT_EQ(lines_of(text), PlainLines(text)) << text;
  }
  int calls = 0;
  EXPECT_FALSE(ForEachLineOf("a\nb\nc", [&](std::string_view, size_t) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// Texts of digits and dots, as log lines and addresses are, where the first
// and last bytes of an address match at many places.
TEST(LogReader, FindTextIsFindWithEmptyTextNowhere) {
  std::mt19937 random(3);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random, "10.");
    std::string wanted = RandomText(random, "10.");
    wanted.resize(std::uniform_int_distribution<size_t>(0, 14)(random));
    if (round % 3 == 0 && text.size() >= wanted.size()) {
      const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - wanted.size())(random);
      wanted = text.substr(at, wanted.size());
    }
    for (size_t pos = 0; pos <= text.size() + 1; pos += 1 + round % 5)
      ASSERT_EQ(FindText(text, wanted, pos), wanted.empty() ? std::string::npos : text.find(wanted, pos))
          << "'" << wanted << "' in '" << text << "' from " << pos;
  }
  EXPECT_EQ(FindText("", ""), std::string::npos);
  EXPECT_EQ(FindText(std::string(100, 'a') + "b", "ab"), 99u);
  EXPECT_EQ(FindText(std::string(100, 'a') + "b", "b"), 100u);
}

// A log of several read blocks, with every kind of line end, empty lines,
// short lines, lines of other days and lines longer than a block.
std::string LongLog() {
  std::mt19937 random(16);
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  for (int i = 0; i < 30000; ++i) {
    std::string line = "202403" + std::to_string(10 + i % 20) + "10" + std::to_string(1000 + i % 9000) +
                       " page" + std::to_string(i % 7) + ";10.0." + std::to_string(i % 13) + "." +
                       std::to_string(i % 251) + ";";
    if (i % 97 == 0) line.clear();
    if (i % 89 == 0) line = "2024032";
    if (i % 83 == 0) line = "x" + line;
    if (i % 5003 == 0) line = std::string(300000, 'x') + "10.0.1.2";
    text += line + ends[std::uniform_int_distribution<int>(0, 2)(random)];
  }
  return text + "20240329235959 last;10.0.1.2";  // no line end
}

// The blocks are the file's bytes at their offsets, each (but the last)
// ending with a line end that is not the CR of a CR LF; the lines of the log
// from any line start are those of a byte-by-byte reading, and a caller
// can stop.
TEST(LogReader, EveryLineFromAnyLineStart) {
  const std::string text = LongLog();
  TempDir dir;
  WriteFile(dir.File("log"), text);
  LineStream log = OpenLineStream(dir.File("log"));
  long long next = 0;
  ReadLineBlocks(log, 0, log.size, [&](std::string_view block, long long offset) {
    EXPECT_EQ(offset, next);
    EXPECT_EQ(block, std::string_view(text).substr(static_cast<size_t>(offset), block.size()));
    next = offset + static_cast<long long>(block.size());
    if (next < log.size) {
      EXPECT_TRUE(block.back() == '\n' || block.back() == '\r');
      EXPECT_FALSE(block.back() == '\r' && text[static_cast<size_t>(next)] == '\n') << next;
    }
    return true;
  });
  EXPECT_EQ(next, log.size);
  const Placed all = PlainLines(text);
  for (size_t i = 0; i < all.size(); i += all.size() / 7) {
    Placed read;
    ForEachLogLine(log, all[i].second, [&](std::string_view line, long long start) {
      read.emplace_back(std::string(line), start);
      return true;
    });
    ASSERT_EQ(read, Placed(all.begin() + static_cast<long>(i), all.end())) << "from " << all[i].second;
  }
  int calls = 0;
  ForEachLogLine(log, 0, [&](std::string_view, long long) { return ++calls < 3; });
  EXPECT_EQ(calls, 3);
}

// The lines from a day on are every line but those shorter than eight
// bytes and those whose first eight bytes order below the day's.
TEST(LogReader, LinesFromADayOnPassOlderAndShortLinesBy) {
  const std::string text = LongLog();
  TempDir dir;
  WriteFile(dir.File("log"), text);
  LineStream log = OpenLineStream(dir.File("log"));
  const Placed all = PlainLines(text);
  for (const std::string key : {"00000000", "20240320", "2024032x", "20240329", "~~~~~~~~"}) {
    Placed expected, read;
    for (const auto& [line, start] : all)
      if (line.size() >= 8 && line.compare(0, 8, key) >= 0) expected.emplace_back(line, start);
    ForEachLineFromKey(log, 0, key, [&](std::string_view line, long long start) {
      read.emplace_back(std::string(line), start);
    });
    EXPECT_EQ(read, expected) << key;
  }
}

// The lines that hold a text are those a plain search of every line finds,
// wherever the text falls: at a line's start or end, across a block's end,
// or nowhere (an empty text, one that spans a line end).
TEST(LogReader, LinesHoldingATextAreThoseAPlainSearchFinds) {
  const std::string text = LongLog();
  TempDir dir;
  WriteFile(dir.File("log"), text);
  LineStream log = OpenLineStream(dir.File("log"));
  const Placed all = PlainLines(text);
  for (const std::string wanted : {"10.0.1.2", "10.0.1.2;", "2024031010", "page3;10", "x", "last;", "1", "",
                                   ";\r\n2024", "\n", "nowhere"}) {
    Placed expected, found;
    for (const auto& [line, start] : all)
      if (!wanted.empty() && line.find(wanted) != std::string::npos) expected.emplace_back(line, start);
    ForEachLineHolding(log, wanted, [&](std::string_view line, long long start) {
      found.emplace_back(std::string(line), start);
    });
    EXPECT_EQ(found, expected) << wanted;
  }
}

// Days from 2024-01-01 to 2024-03-02 with ever longer runs of lines and
// mixed line ends: the halving lands on a line start at most a little
// before the first line of the wanted day, every key.
TEST(LogReader, HalvingFindsWhereKeysBegin) {
  std::string text;
  const char* ends[] = {"\n", "\r\n", "\r"};
  for (int month = 1; month <= 3; ++month)
    for (int day = 1; day <= (month == 3 ? 2 : 29); ++day) {
      char stamp[16];
      std::snprintf(stamp, sizeof stamp, "2024%02d%02d", month, day);
      for (int i = 0; i < 600 * month; ++i) text += std::string(stamp) + "120000 home;10.0.0.1;" + ends[i % 3];
    }
  TempDir dir;
  WriteFile(dir.File("log"), text);
  LineStream log = OpenLineStream(dir.File("log"));
  for (const char* key : {"20240101", "20240115", "20240229", "20240301", "20240302", "20240303", "20991231"}) {
    const long long start = StartOfKeysFrom(log, key);
    size_t first = text.find(key);
    if (first == std::string::npos) first = text.size();
    EXPECT_LE(static_cast<size_t>(start), first) << key;
    EXPECT_GT(static_cast<long long>(start), static_cast<long long>(first) - 70 * 1024) << key;
    EXPECT_TRUE(start == 0 || text[start - 1] == '\n' || (text[start - 1] == '\r' && text[start] != '\n')) << key;
  }
}

// Dates and other bytes, high bytes among them: the numbers order as the
// texts do.

// Lines that tell no date among the dated ones (blank, a note, longer
// than one read of the halving) never let it move past a line at or above
// the key.
TEST(LogReader, HalvingDoesNotPassLinesWithoutADate) {
  for (const std::string odd : {std::string(), std::string("note"), std::string(5000, 'x'), std::string("2024030")}) {
    std::string text;
    for (int day = 1; day <= 28; ++day) {
      char stamp[16];
      std::snprintf(stamp, sizeof stamp, "202402%02d", day);
      for (int i = 0; i < 3000; ++i) {
        text += std::string(stamp) + "120000 home;10.0.0.1;\n";
        if (i % 2 == 0) text += odd + "\n";
      }
    }
    TempDir dir;
    WriteFile(dir.File("log"), text);
    LineStream log = OpenLineStream(dir.File("log"));
    const long long start = StartOfKeysFrom(log, "20240215");
    EXPECT_LE(static_cast<size_t>(start), text.find("20240215")) << odd.size();
  }
}

}  // namespace
}  // namespace platform
