// The exports, read back by Python's json and csv modules.
#include <gtest/gtest.h>

#include <cstdio>

#include "dashboard/export_csv.h"
#include "dashboard/export_json.h"
#include "dashboard/test_log.h"

namespace dashboard {
namespace {

// Runs python3 on the script with the file as its argument; its output.
std::string RunPython(const std::string& script, const std::string& file) {
  // The script and the file name are each wrapped in single quotes for the shell, so no script
  // here may hold a single quote. Stderr is joined to stdout, so a Python traceback lands in the
  // compared text and fails the test visibly.
  std::string command = "python3 -c '" + script + "' '" + file + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

// Prints what the parser read, one value a line, for the test to compare.
const char* const kReadJson =
    "import json,sys\n"
    "d=json.load(open(sys.argv[1],encoding=\"utf-8\"))\n"
    "print(d[\"from\"],d[\"to\"],d[\"visits\"],d[\"visitors\"],d.get(\"visitors_estimated\"))\n"
    "for x in d[\"days\"]: print(x[\"date\"],x[\"visits\"],x[\"visitors\"])\n"
    "for p in d[\"pages\"]: print(repr(p[\"ref\"]),repr(p[\"address\"]),p[\"visits\"],p[\"visitors\"])\n"
    "print(d[\"hours\"],d[\"weekdays\"],d[\"previous\"])\n";

// strict=True makes the csv reader raise on a badly quoted field, so a quoting error shows up as a
// traceback in the output rather than as a quietly different row.
const char* const kReadCsv =
    "import csv,sys\n"
    "for row in csv.reader(open(sys.argv[1],encoding=\"utf-8\",newline=\"\"),strict=True): print(repr(row))\n";

Overview SampleOverview() {
  Overview o;
  o.period = {"2026-12-10", "2026-12-11"};
  o.totals = {7, 3, false};
  o.days = {{"2026-12-10", 4, 2}, {"2026-12-11", 3, 2}};
  // The first reference holds a double quote, a backslash, a comma, a control byte and CR LF, so
  // every escape branch of JsonString is read back. Its address mixes a lone high byte with a
  // two-byte UTF-8 sequence, and the expected line shows both coming out as the same letter.
  o.pages = {{"q\"uote\\,\x01\r\nend", "caf\xe9 \xc3\xa9", 4, 2}, {"", "", 3, 1}};
  o.hours[0] = 5;
  o.hours[23] = 2;
  o.weekdays[3] = 4;
  o.weekdays[4] = 3;
  // Only previous is marked estimated. So the top-level get prints None, because the key is left
  // out rather than written as false, while the previous object shows the flag.
  o.previous = {9, 4, true};
  return o;
}

TEST(ExportTest, OverviewJsonReadsBackWithEveryByte) {
  TempDir dir;
  WriteFile(dir.path + "/o.json", OverviewJson(SampleOverview()));
  EXPECT_EQ(RunPython(kReadJson, dir.path + "/o.json"),
            "2026-12-10 2026-12-11 7 3 None\n"
            "2026-12-10 4 2\n"
            "2026-12-11 3 2\n"
            "'q\"uote\\\\,\\x01\\r\\nend' 'café é' 4 2\n"
            "'' '' 3 1\n"
            "[5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2] [0, 0, 0, 4, 3, 0, 0] "
            "{'visits': 9, 'visitors': 4, 'visitors_estimated': True}\n");
}

TEST(ExportTest, CsvReadsBackWithQuotedFields) {
  TempDir dir;
  // OverviewCsv writes the days only, so the sample's odd page texts never reach this file;
  // quoting is checked by the visit list below.
  WriteFile(dir.path + "/o.csv", OverviewCsv(SampleOverview()));
  EXPECT_EQ(RunPython(kReadCsv, dir.path + "/o.csv"),
            "['date', 'visits', 'visitors']\n['2026-12-10', '4', '2']\n['2026-12-11', '3', '2']\n");
  VisitList list;
  // A reference holding a comma, double quotes and CR LF must come back as one field. The
  // semicolon in the address is no separator for this reader.
  list.visits = {{"2026-12-11", "10:00:00", "a,\"b\"\r\nc", "h\xf6st;x"}, {"2026-12-10", "09:00:00", "", ""}};
  WriteFile(dir.path + "/v.csv", VisitListCsv(list));
  EXPECT_EQ(RunPython(kReadCsv, dir.path + "/v.csv"),
            "['date', 'time', 'page', 'visitor']\n"
            "['2026-12-11', '10:00:00', 'a,\"b\"\\r\\nc', 'höst;x']\n"
            "['2026-12-10', '09:00:00', '', '']\n");
}

// A page or visitor from the log that a spreadsheet would run as a formula
// gets a "'" in front in the CSV, and only there; other texts, and the
// dates, times and figures the dashboard writes, stay as they are.
TEST(ExportTest, CsvTextCellsNeverOpenAsFormulas) {
  TempDir dir;
  // Each case pairs a logged text with the cell expected back. Texts starting with =, +, -, @, tab
  // or CR gain a leading apostrophe, and the CR case is also quoted because it holds a CR. An =
  // further in, an address starting with a digit, and the empty text stay as they are.
  const struct { const char* text; const char* cell; } cases[] = {
      {"+HYPERLINK(\"http://evil.example/\",\"x\")", "'+HYPERLINK(\"http://evil.example/\",\"x\")"},
      {"-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
      {"@SUM(1+1)*cmd|' /C calc'!A0", "'@SUM(1+1)*cmd|' /C calc'!A0"},
      {"=1", "'=1"},
      {"\tx", "'\tx"},
      {"\rx", "'\rx"},
      {"home", "home"},
      {"a=1", "a=1"},
      {"2001:db8::1", "2001:db8::1"},
      {"", ""},
  };
  VisitList list;
  // Putting each text in both the page and the visitor column lets the script check that the two
  // cells came out alike, then compare the exact bytes of one of them.
  for (const auto& c : cases) list.visits.push_back({"2026-12-11", "10:00:00", c.text, c.text});
  WriteFile(dir.path + "/v.csv", VisitListCsv(list));
  const char* read =
      "import csv,sys\n"
      "for row in csv.reader(open(sys.argv[1],encoding=\"utf-8\",newline=\"\"),strict=True): print(row[2]==row[3],"
      "row[2].encode().hex())\n";
  std::string want;
  // Hex matching Python's bytes.hex compares tabs and CRs byte for byte, so no escaping of the
  // expected text can hide a difference.
  auto hex = [](std::string_view text) {
    std::string out;
    for (unsigned char c : text) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out;
  };
  // The header row's page and visitor cells differ, hence False; every data row below must print
  // True.
  want += "False " + hex("page") + "\n";  // the header row: page, visitor
  for (const auto& c : cases) want += "True " + hex(c.cell) + "\n";
  EXPECT_EQ(RunPython(read, dir.path + "/v.csv"), want);

  // The JSON keeps the text as it is.
  const std::string json = VisitListJson(list, {});
  // VisitListJson goes through JsonString, not CsvField, so the apostrophe must not appear in the
  // JSON.
  EXPECT_NE(json.find("\"=1\""), std::string::npos) << json;
  EXPECT_EQ(json.find("'=1"), std::string::npos) << json;

  // A day's figures are never touched, negative or not.
  Overview overview;
  // Negative counts begin with "-", but day rows are built with std::to_string rather than
  // CsvField, so they get no apostrophe.
  overview.days = {{"2026-12-10", -4, -2}};
  EXPECT_EQ(OverviewCsv(overview), "date,visits,visitors\r\n2026-12-10,-4,-2\r\n");
}

TEST(ExportTest, StoryAndVisitListJsonParse) {
  TempDir dir;
  PageStory story;
  story.period = {"2026-12-11", "2026-12-11"};
  story.page = {"home", "/index.htm", 2, 1};
  story.days = {{"2026-12-11", 2, 1}};
  story.hours[10] = 2;
  VisitList list;
  list.visits = {{"2026-12-11", "10:00:00", "home", "\x7f\x1f"}};
  list.matching = 1;
  const char* read =
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding=\"utf-8\"))\n"
      "print(sorted(d.items()))\n";
  WriteFile(dir.path + "/s.json", PageStoryJson(story));
  // The story sets neither has_all_time nor visitors_estimated, so neither key appears among the
  // sorted items.
  EXPECT_EQ(RunPython(read, dir.path + "/s.json"),
            "[('address', '/index.htm'), ('days', [{'date': '2026-12-11', 'visits': 2, 'visitors': 1}]), "
            "('from', '2026-12-11'), ('hours', [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]), "
            "('ref', 'home'), ('to', '2026-12-11'), ('visitors', 1), ('visits', 2)]\n");
  // The filter's period, page and visitor are echoed back. page_number comes from the list, whose
  // default is 1.
  WriteFile(dir.path + "/v.json", VisitListJson(list, {{"2026-12-11", "2026-12-11"}, "home", "", 1}));
  EXPECT_EQ(RunPython(read, dir.path + "/v.json"),
            "[('from', '2026-12-11'), ('has_next', False), ('matching', 1), ('page', 'home'), "
            "('page_number', 1), ('to', '2026-12-11'), ('visitor', ''), ('visits', [{'date': '2026-12-11', "
            "'time': '10:00:00', 'ref': 'home', 'visitor': '\\x7f\\x1f'}])]\n");
}

}  // namespace
}  // namespace dashboard
