#include "tagbuilder/template_page.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/failure.h"

namespace tagbuilder {
namespace {

namespace fs = std::filesystem;

struct TemplatePage : ::testing::Test {
  platform::Output out;
  Builder b;
  void SetUp() override {
    b.cgi.Out = &out;
    b.page = "home";
    b.style = "0";
    b.bmp = "digits.bmp";
    b.ptsize = "12";
    b.textcolor = "red";
    b.bgcolor = "#000000";
    b.border = "1";
    b.leadingchar = "0";
    b.charlength = "6";
    b.CounterTag = "<img src=\"x\">";
  }
  // The expanded line, checking that it is written the same with CR LF.
  std::string Expand(const std::string& line) {
    out.buffer.clear();
    std::string expanded = ExpandTemplateLine(b, line);
    EXPECT_EQ(out.buffer, expanded + "\r\n") << line;
    return expanded;
  }
};

TEST_F(TemplatePage, PlaceholderEdgeCases) {
  const struct {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"no placeholder here", "no placeholder here"},
      {"", ""},
      {"%%page", "home"},
      {"%%PAGE and %%Page", "home and home"},
      {"%%pages", "homes"},
      // A closing pair is a placeholder without a name.
      {"%%page%%", "home"},
      {"%%page%% x", "home x"},
      {"%%page%%style", "home0"},
      {"%%%page", "%page"},
      {"%%%%page", "home"},
      {"%%%%%page", "%page"},
      {"end%%", "end"},
      {"%%pag", "pag"},
      {"x %%textcolo", "x textcolo"},
      {"%%unknown", "unknown"},
      {"50%% off", "50 off"},
      {"100% sure", "100% sure"},
      {"%%style|%%bmp|%%ptsize|%%textcolor|%%bgcolor|%%border|%%leadingchar|%%charlength",
       "0|digits.bmp|12|red|#000000|1|0|6"},
      {"<td>%%HTML</td>", "<td><img src=\"x\"></td>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.line), c.expanded) << c.line;
}

TEST_F(TemplatePage, InsertedTextIsNotExpandedAgain) {
  b.page = "%%page";
  EXPECT_EQ(Expand("%%page-%%style"), "%%page-0");
  b.page = "5%";
  EXPECT_EQ(Expand("%%page%page"), "5%%page");
  b.page = "%%html%%";
  b.CounterTag = "<img src=\"counter.exe?page=%%html%%\">";
  EXPECT_EQ(Expand("%%html %%page"), "<img src=\"counter.exe?page=%%html%%\"> %%html%%");
}

TEST_F(TemplatePage, RequestValuesAreEscapedAndTheTagIsNot) {
  b.page = "\"><script>alert('x')</script>&";
  b.border = "1 onload=x";
  b.CounterTag = "<img src=\"a&b\">";
  EXPECT_EQ(Expand("<input value=\"%%page\" border=\"%%border\">%%html"),
            "<input value=\"&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;\" "
            "border=\"1 onload=x\"><img src=\"a&b\">");
}

TEST_F(TemplatePage, BoldAndAlignOptions) {
  const char* const kOn = "<option selected>on<option>off";
  const char* const kOff = "<option>on<option selected>off";
  const char* const kRight = "<option selected>right<option>center<option>left";
  const char* const kCenter = "<option>right<option selected>center<option>left";
  const char* const kLeft = "<option>right<option>center<option selected>left";
  const struct {
    const char* value;
    const char* bold;
    const char* align;
  } cases[] = {
      {"", kOn, kRight},           {"off", kOff, kRight},     {"OfF", kOff, kRight},
      {"on", kOn, kRight},         {"left", kOn, kLeft},      {"LEFT", kOn, kLeft},
      {"center", kOn, kCenter},    {"CENTER", kOn, kCenter},  {"centre", kOn, kRight},
      {"off ", kOn, kRight},       {"right", kOn, kRight},
  };
  for (const auto& c : cases) {
    b.bold = c.value;
    b.align = c.value;
    EXPECT_EQ(Expand("<select>%%bold</select>"), std::string("<select>") + c.bold + "</select>")
        << c.value;
    EXPECT_EQ(Expand("%%Align!"), std::string(c.align) + "!") << c.value;
  }
}

TEST_F(TemplatePage, FaceOptions) {
  b.FontList = {"Arial", "DejaVu Sans", "Times New Roman", "\xE9lan"};
  const struct {
    const char* face;
    const char* list;
  } cases[] = {
      {"", "<option>Arial\r\n<option>DejaVu Sans\r\n<option>Times New Roman\r\n<option>\xE9lan\r\n"},
      {"times new ROMAN",
       "<option>Arial\r\n<option>DejaVu Sans\r\n<option selected>Times New Roman\r\n<option>\xE9lan\r\n"},
      {"Times", "<option>Arial\r\n<option>DejaVu Sans\r\n<option>Times New Roman\r\n<option>\xE9lan\r\n"},
      // Only ASCII letters are folded.
      {"\xC9LAN", "<option>Arial\r\n<option>DejaVu Sans\r\n<option>Times New Roman\r\n<option>\xE9lan\r\n"},
      {"\xE9LAN",
       "<option>Arial\r\n<option>DejaVu Sans\r\n<option>Times New Roman\r\n<option selected>\xE9lan\r\n"},
  };
  for (const auto& c : cases) {
    b.face = c.face;
    EXPECT_EQ(Expand("<select name=face>%%FACE</select>"),
              std::string("<select name=face>") + c.list + "</select>")
        << c.face;
  }
  // The face is compared as the request gave it; the page shows the name
  // escaped.
  b.FontList = {"A&B", "<b>'x'"};
  b.face = "a&b";
  EXPECT_EQ(Expand("%%face"), "<option selected>A&amp;B\r\n<option>&lt;b&gt;&#39;x&#39;\r\n");
  b.FontList.clear();
  EXPECT_EQ(Expand("[%%face]"), "[]");
}

TEST(ReplaceAt, DeletesThenInserts) {
  const struct {
    const char* text;
    size_t position;
    size_t count;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"ab%%pagecd", 2, 6, "home", "abhomecd"},
      {"ab%%pagecd", 2, 6, "", "abcd"},
      {"abc", 3, 0, "d", "abcd"},
      {"abc", 1, 5, "", "a"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ReplaceAt(text, c.position, c.count, c.replacement);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

struct WrittenPage : TemplatePage {
  fs::path dir;
  void SetUp() override {
    TemplatePage::SetUp();
    char name[] = "/tmp/hc_template_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Put(const std::string& text) {
    std::string path = (dir / "form.htm").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(WrittenPage, HeaderThenEachLineExpanded) {
  b.BuildFilePath = Put("<p>%%page</p>\r\nCR line\rLF line\n\nlast %%charlength");
  WriteTemplatePage(b);
  EXPECT_EQ(out.buffer,
            "Content-type: text/html\r\n\r\n<p>home</p>\r\nCR line\r\nLF line\r\n\r\nlast 6\r\n");
}

TEST_F(WrittenPage, NulEndsTheTemplate) {
  b.BuildFilePath = Put(std::string("one\r\ntwo\0three\r\n", 16));
  WriteTemplatePage(b);
  EXPECT_EQ(out.buffer, "Content-type: text/html\r\n\r\none\r\ntwo\r\n");
}

TEST_F(WrittenPage, EmptyTemplateGivesTheHeaderAlone) {
  b.BuildFilePath = Put("");
  WriteTemplatePage(b);
  EXPECT_EQ(out.buffer, "Content-type: text/html\r\n\r\n");
}

TEST_F(WrittenPage, NoTemplateFileGivesTheErrorPage) {
  for (const std::string& path : {(dir / "missing.htm").string(), std::string(), dir.string()}) {
    out.buffer.clear();
    b.BuildFilePath = path;
    EXPECT_THROW(WriteTemplatePage(b), platform::EndOfRun) << path;
    const std::string message = "\r\n" + path + " Could not be found!\r\n";
    EXPECT_EQ(out.buffer.rfind("Content-type: text/html\r\n\r\n<html>", 0), 0u) << out.buffer;
    EXPECT_NE(out.buffer.find(message), std::string::npos) << out.buffer;
    EXPECT_EQ(out.buffer.find("Content-type", 1), std::string::npos);
  }
}

}  // namespace
}  // namespace tagbuilder
