/*
 * Tests template expansion line by line, and through whole files. The TemplatePage fixture
 * collects output in an in-memory Output, holds a full set of request-encoded fields and a font
 * list, and builds the PageValues from them on each call. Expand clears the buffer, expands one
 * line, checks the CR LF and strips it, while Tag renders the expected counter tag separately.
 * WrittenPage adds a temporary directory so that WriteTemplatePage can read real template files. A
 * last test checks that the shipped site form names every counter option.
 */
#include "tagbuilder/template_page.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "tagbuilder/counter_tag.h"
#include "tests/support/temp_dir.h"

namespace tagbuilder {
namespace {

using namespace counter_options;

namespace fs = std::filesystem;

struct TemplatePage : ::testing::Test {
  platform::Output out;
  // The toolkit writes to out, so header and error page text land in out.buffer where the tests
  // read it.
  cgitools::Toolkit cgi{kIntake, out};
  TagFields f;
  std::vector<std::string> fonts;
  std::string script_name = "/cgi-bin/tagbuilder";
  void SetUp() override {
    // Values are stored as the request encodes them, with "+" and "%xx" still in place; the lines
    // below give each option a known value for the cases.
    f[kPage] = {"home"};
    f[kStyle] = {"0"};
    f[kBmp] = {"digits.bmp"};
    f[kPtsize] = {"12"};
    f[kTextcolor] = {"red"};
    f[kBgcolor] = {"#000000"};
    f[kBorder] = {"1"};
    f[kLeadingchar] = {"0"};
    f[kCharlength] = {"6"};
  }
  // Built per call because fields and fonts are changed between expansions inside a test.
  PageValues Values() const { return {f, fonts, script_name}; }
  // The expanded line, checking that it is written with CR LF.
  std::string Expand(const std::string& line) {
    // Clearing first makes each result hold only this line's output.
    out.buffer.clear();
    ExpandTemplateLine(out, Values(), line);
    // The two characters stripped below are only a line end if this holds.
    EXPECT_TRUE(out.buffer.ends_with("\r\n")) << line;
    return out.buffer.substr(0, out.buffer.size() - 2);
  }
  // The counter tag of the fields, as the html placeholder writes it.
  std::string Tag() const {
    // A separate Output keeps the reference tag out of the buffer under test.
    platform::Output tag;
    WriteCounterTag(tag, f, script_name);
    return tag.buffer;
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
  };
  // The line goes into the failure message so a failing case can be found among the rows.
  for (const auto& c : cases) EXPECT_EQ(Expand(c.line), c.expanded) << c.line;
  // The tag name matches in any case, and the tag is inserted without escaping.
  EXPECT_EQ(Expand("<td>%%HTML</td>"), "<td>" + Tag() + "</td>");
}

// Values are held as the request encodes them and shown decoded.
TEST_F(TemplatePage, InsertedTextIsNotExpandedAgain) {
  // This decodes to "%%page". It is written behind the search point, so it is not expanded, while
  // the later "%%style" in the template still is.
  f[kPage] = {"%25%25page"};
  EXPECT_EQ(Expand("%%page-%%style"), "%%page-0");
  f[kPage] = {"5%25"};
  // The value's "%" and the template's "%" meet only in the output, never in the scanned line, so
  // "5%%page" comes out literally.
  EXPECT_EQ(Expand("%%page%page"), "5%%page");
  f[kPage] = {"%25%25html%25%25"};
  // The tag fills first; the page then writes its decoded "%%html%%" unexpanded.
  EXPECT_EQ(Expand("%%html %%page"), Tag() + " %%html%%");
}

TEST_F(TemplatePage, RequestValuesAreEscapedAndTheTagIsNot) {
  f[kPage] = {"\"><script>alert('x')</script>&"};
  // "+" decodes to a space, and the value stays inside the quoted attribute.
  f[kBorder] = {"1+onload=x"};
  EXPECT_EQ(Expand("<input value=\"%%page\" border=\"%%border\">%%html"),
            "<input value=\"&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;\" "
            "border=\"1 onload=x\">" + Tag());
  // Inside the tag's URL the same value is percent-encoded rather than HTML-escaped.
  EXPECT_TRUE(Tag().starts_with("<img src=\"/cgi-bin/counter.exe?page=%22%3E%3Cscript%3E"));
  EXPECT_NE(Tag().find("&charlength=6&leadingchar=0&bmp="), std::string::npos);
}

// Trimmed values are shown and compared trimmed.
TEST_F(TemplatePage, TrimmedValues) {
  // The true flag makes the shown value trimmed, so " \t 2 " becomes "2" and " off\n" selects off;
  // "+a+" lacks the flag and keeps its spaces.
  f[kBorder] = {"+%09+2+", true};
  f[kBold] = {"+off%0A", true};
  f[kPage] = {"+a+"};
  EXPECT_EQ(Expand("[%%border][%%page]%%bold"), "[2][ a ]<option>on<option selected>off");
}

TEST_F(TemplatePage, BoldAndAlignOptions) {
  const char* const kOn = "<option selected>on<option>off";
  const char* const kOff = "<option>on<option selected>off";
  const char* const kRight = "<option selected>right<option>center<option>left";
  const char* const kCenter = "<option>right<option selected>center<option>left";
  const char* const kLeft = "<option>right<option>center<option selected>left";
  // Each value goes into both bold and align, so one row checks both lists.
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
    f[kBold] = {c.value};
    f[kAlign] = {c.value};
    EXPECT_EQ(Expand("<select>%%bold</select>"), std::string("<select>") + c.bold + "</select>")
        << c.value;
    EXPECT_EQ(Expand("%%Align!"), std::string(c.align) + "!") << c.value;
  }
}

TEST_F(TemplatePage, FaceOptions) {
  // The last name starts with a non-ASCII byte, which ASCII case folding leaves as it is.
  fonts = {"Arial", "DejaVu Sans", "Times New Roman", "\xE9lan"};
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
    f[kFace] = {c.face};
    EXPECT_EQ(Expand("<select name=face>%%FACE</select>"),
              std::string("<select name=face>") + c.list + "</select>")
        << c.face;
  }
  // The face is compared as the request gave it; the page shows the name
  // escaped.
  fonts = {"A&B", "<b>'x'"};
  // Selection compares the raw name with the face, so "a&b" matches "A&B", while the list shows
  // the name escaped.
  f[kFace] = {"a&b"};
  EXPECT_EQ(Expand("%%face"), "<option selected>A&amp;B\r\n<option>&lt;b&gt;&#39;x&#39;\r\n");
  fonts.clear();
  // No fonts give an empty list, not an error.
  EXPECT_EQ(Expand("[%%face]"), "[]");
}

struct WrittenPage : TemplatePage {
  testsupport::TempDir temp;
  const fs::path dir = temp.path;
  std::string Put(const std::string& text) {
    // Every call writes the same file name, so each call replaces the template before it.
    const std::string path = temp.File("form.htm");
    testsupport::WriteFile(path, text);
    return path;
  }
};

TEST_F(WrittenPage, HeaderThenEachLineExpanded) {
  // CR LF, lone CR and lone LF all end lines; the empty line between two LFs stays, and the last
  // line without an end still gets CR LF.
  const std::string path = Put("<p>%%page</p>\r\nCR line\rLF line\n\nlast %%charlength");
  WriteTemplatePage(cgi, path, Values());
  EXPECT_EQ(out.buffer,
            "Content-type: text/html\r\n\r\n<p>home</p>\r\nCR line\r\nLF line\r\n\r\nlast 6\r\n");
}

TEST_F(WrittenPage, NulEndsTheTemplate) {
  // The length 16 keeps the NUL and everything after it in the string: 5 + 3 + 1 + 5 + 2 bytes.
  const std::string path = Put(std::string("one\r\ntwo\0three\r\n", 16));
  WriteTemplatePage(cgi, path, Values());
  EXPECT_EQ(out.buffer, "Content-type: text/html\r\n\r\none\r\ntwo\r\n");
}

TEST_F(WrittenPage, EmptyTemplateGivesTheHeaderAlone) {
  const std::string path = Put("");
  WriteTemplatePage(cgi, path, Values());
  EXPECT_EQ(out.buffer, "Content-type: text/html\r\n\r\n");
}

TEST_F(WrittenPage, NoTemplateFileGivesTheErrorPage) {
  // A missing file, an empty path and a directory are all not files.
  for (const std::string& path : {(dir / "missing.htm").string(), std::string(), dir.string()}) {
    out.buffer.clear();
    EXPECT_THROW(WriteTemplatePage(cgi, path, Values()), platform::EndOfRun) << path;
    const std::string message = "\r\n" + path + " Could not be found!\r\n";
    // A match at position 0 means the page starts with its header and then the error page's html.
    EXPECT_EQ(out.buffer.rfind("Content-type: text/html\r\n\r\n<html>", 0), 0u) << out.buffer;
    EXPECT_NE(out.buffer.find(message), std::string::npos) << out.buffer;
    // Only one header appears, which shows the run ended before the template header was written.
    EXPECT_EQ(out.buffer.find("Content-type", 1), std::string::npos);
  }
}

// The site's form asks for every counter option under its name and shows
// it through its placeholder, so a request from it carries each option the
// tag can hold.
TEST(SiteForm, HasAFieldAndAPlaceholderForEveryOption) {
  // SITE_FORM_TEMPLATE is set at build time; the file is read whole in binary so its bytes are
  // searched as they are.
  std::ifstream file(SITE_FORM_TEMPLATE, std::ios::binary);
  const std::string form((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(form.empty());
  for (const OptionRow& option : kOptions) {
    const std::string name(option.name);
    // The name is searched for as an exact quoted attribute, so a similar longer name does not
    // count.
    EXPECT_NE(form.find("name=\"" + name + "\""), std::string::npos) << name;
    EXPECT_NE(form.find("%%" + name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace tagbuilder
