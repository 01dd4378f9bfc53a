// The builder template shipped with the project: a form that sends every
// choice back to the builder and shows each one again.
#include <gtest/gtest.h>
#include <regex>

#include "tests/program/tagbuilder_site.h"

namespace {

using tagbuilder_test::BuilderSite;
using tagbuilder_test::FaceList;

// The path of the shipped template, given by the build.
const std::string kShippedTemplate = SITE_FORM_TEMPLATE;

struct ShippedTemplate : ::testing::Test {
  BuilderSite b;
  void SetUp() override {
    std::string text = testsupport::ReadFile(kShippedTemplate);
    // The setup asserts the template is non-empty, so a missing file fails here instead of showing
    // the builder's error page.
    ASSERT_FALSE(text.empty()) << kShippedTemplate;
    b.site.Put("counter/buildcounter.htm", text);
  }
};

// The pattern may match anywhere in the page.
bool Shows(const std::string& page, const std::string& pattern) {
  return std::regex_search(page, std::regex(pattern));
}

TEST_F(ShippedTemplate, EveryChoiceComesBackFilledIn) {
  // The request sets every field, with style 0 so that the font fields are kept.
  auto result = b.Get(
      "page=home&style=0&charlength=6&leadingchar=0&bmp=sky.bmp&face=times+new+roman&ptsize=12"
      "&textcolor=%23000080&bold=off&align=center&bgcolor=%23FFFFFF&border=2");
  ASSERT_EQ(result.status, 0);
  const std::string& page = result.page;
  EXPECT_EQ(page.rfind("Content-type: text/html\r\n\r\n<!DOCTYPE html>", 0), 0u);
  // No "%%" may remain, so every placeholder in the shipped template was replaced.
  EXPECT_EQ(page.find("%%"), std::string::npos) << "a placeholder is left";
  // A GET form that goes to the builder itself.
  EXPECT_TRUE(Shows(page, "<form method=\"get\">"));
  const struct {
    const char* field;
    const char* value;
  } inputs[] = {{"page", "home"},     {"style", "0"},           {"charlength", "6"},
                {"leadingchar", "0"}, {"bmp", "sky.bmp"},       {"ptsize", "12"},
                {"textcolor", "#000080"}, {"bgcolor", "#FFFFFF"}, {"border", "2"}};
  // Each input must carry the submitted value. The pattern allows other attributes before name.
  for (const auto& input : inputs)
    EXPECT_TRUE(Shows(page, std::string("<input[^>]* name=\"") + input.field + "\" value=\"" +
                                input.value + "\""))
        << input.field;
  // Lower-case "times new roman" selects the list's "Times New Roman".
  EXPECT_NE(page.find("<select id=\"face\" name=\"face\">\r\n" + FaceList("Times New Roman") +
                      "</select>"),
            std::string::npos);
  EXPECT_TRUE(Shows(page, "<select[^>]* name=\"bold\"><option>on<option selected>off</select>"));
  EXPECT_TRUE(Shows(page, "<select[^>]* name=\"align\"><option>right<option selected>center<option>left</select>"));
  // Fields appear in the builder's fixed order, style 0 is left out, and # is encoded as %23.
  EXPECT_NE(page.find("<img src=\"/cgi-bin/counter.exe?page=home&charlength=6&leadingchar=0&bmp=sky.bmp"
                      "&face=times+new+roman&ptsize=12&textcolor=%23000080&bold=off&align=center"
                      "&bgcolor=%23FFFFFF&border=2\">"),
            std::string::npos);
  // The $ anchors the pattern at the page's end, after the closing tags' final "\r\n".
  EXPECT_TRUE(Shows(page, "\r\n</body>\r\n</html>\r\n$"));
}

}  // namespace
