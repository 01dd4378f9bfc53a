// Template-line expansion with arbitrary field values: the first line is
// the template line, the next lines the values of the counter options in
// the order of their table (page, charlength, leadingchar, style, ...), as
// a request encodes them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output.h"
#include "platform/text.h"
#include "tagbuilder/counter_tag.h"
#include "tagbuilder/template_page.h"

namespace {

size_t CountOf(std::string_view text, char c) {
  size_t n = 0;
  for (char each : text) n += each == c;
  return n;
}

// The most markup characters one placeholder can bring: the face list
// with its three fonts, the align list, or the builder's tag (its image,
// font and blockquote tags and the ends of two of them).
constexpr size_t kMostOpensPerPlaceholder = 7;
constexpr size_t kMostQuotesPerPlaceholder = 2;
constexpr std::string_view kScriptName = "/cgi-bin/tagbuilder";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  std::string line(input.substr(0, cut));
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  platform::Output out;
  tagbuilder::TagFields fields;
  const std::vector<std::string> fonts = {"Arial", "Courier New", "Times New Roman"};
  for (const counter_options::OptionRow& option : counter_options::kOptions) {
    size_t end = rest.find('\n');
    fields[option.option] = {rest.substr(0, end)};
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  tagbuilder::ExpandTemplateLine(out, {fields, fonts, kScriptName}, line);
  if (!out.buffer.ends_with("\r\n")) __builtin_trap();
  const std::string expanded = out.buffer.substr(0, out.buffer.size() - 2);
  // The tag also breaks a long URL with "<br>".
  platform::Output tag;
  tagbuilder::WriteCounterTag(tag, fields, kScriptName);
  const size_t most_opens = std::max(kMostOpensPerPlaceholder, CountOf(tag.buffer, '<'));
  // Each placeholder takes at least the two "%" of its mark, and values
  // come in escaped, so they add no "<" and no quote of their own.
  size_t placeholders = CountOf(line, '%') / 2;
  if (CountOf(expanded, '<') > CountOf(line, '<') + placeholders * most_opens) __builtin_trap();
  if (CountOf(expanded, '"') > CountOf(line, '"') + placeholders * kMostQuotesPerPlaceholder)
    __builtin_trap();
  if (CountOf(expanded, '\'') > CountOf(line, '\'')) __builtin_trap();
  return 0;
}
