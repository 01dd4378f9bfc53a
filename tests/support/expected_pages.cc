/*
 * Turns the shared test files into exact expectations. Date marks are replaced with the run's
 * local dates from DayKey. Expected pages also get CR LF line ends, and viewer pages get the CGI
 * header in front.
 */
#include "tests/support/expected_pages.h"

#include <utility>

#include "tests/support/temp_dir.h"

namespace testsupport {

namespace {

void ReplaceAll(std::string& text, const std::string& mark, const std::string& by) {
  // The search resumes after the inserted text, so turning LF into CR LF never finds the LF it has
  // just written.
  for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size())
    text.replace(at, mark.size(), by);
}

std::string Slashed(const std::string& key) {
  // "20240301" becomes "2024/03/01".
  return key.substr(0, 4) + "/" + key.substr(4, 2) + "/" + key.substr(6, 2);
}

}  // namespace

std::string FillDates(std::string text) {
  const std::pair<const char*, int> days[] = {{"TODAY", 0}, {"YESTERDAY", 1}, {"DAYBEFORE", 2}};
  for (const auto& [name, days_ago] : days) {
    ReplaceAll(text, "@" + std::string(name) + "_SLASHED@", Slashed(DayKey(days_ago)));
    ReplaceAll(text, "@" + std::string(name) + "@", DayKey(days_ago));
  }
  return text;
}

std::string ExpectedPage(const std::string& name) {
  std::string text = FillDates(ReadFile(std::string(TESTS_DIR) + "/expected/" + name));
  ReplaceAll(text, "\n", "\r\n");
  return text;
}

std::string ViewerHead() { return kHtmlHeader + ExpectedPage("statsboard/head.html"); }

void PutFixture(const Site& site, const std::string& set, const std::string& file, const std::string& as) {
  // Fixtures keep their own line ends; only expected pages are converted.
  site.Put(as.empty() ? file : as, FillDates(ReadFile(std::string(TESTS_DIR) + "/fixture/" + set + "/" + file)));
}

}  // namespace testsupport
