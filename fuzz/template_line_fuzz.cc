// Template-line expansion with arbitrary field values: the first line is
// the template line, the next lines the values of the request fields in
// the order of Builder's members (page, style, charlength, ...).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "platform/text.h"
#include "tagbuilder/template_page.h"

namespace {

std::string tagbuilder::Builder::*const kValues[] = {
    &tagbuilder::Builder::page,        &tagbuilder::Builder::style,   &tagbuilder::Builder::charlength,
    &tagbuilder::Builder::leadingchar, &tagbuilder::Builder::bmp,     &tagbuilder::Builder::face,
    &tagbuilder::Builder::ptsize,      &tagbuilder::Builder::textcolor, &tagbuilder::Builder::bold,
    &tagbuilder::Builder::align,       &tagbuilder::Builder::bgcolor, &tagbuilder::Builder::border,
};

size_t CountOf(std::string_view text, char c) {
  size_t n = 0;
  for (char each : text) n += each == c;
  return n;
}

// The most markup characters one placeholder can bring: the face list
// with its three fonts, the align list, or the builder's tag.
constexpr size_t kMostOpensPerPlaceholder = 3;
constexpr size_t kMostQuotesPerPlaceholder = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  std::string line(input.substr(0, cut));
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  platform::Output out;
  tagbuilder::Builder b;
  b.cgi.Out = &out;
  b.FontList = {"Arial", "Courier New", "Times New Roman"};
  b.CounterTag = "<img src=\"counter.exe?page=sample\">";
  for (std::string tagbuilder::Builder::*value : kValues) {
    size_t end = rest.find('\n');
    b.*value = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  std::string expanded = tagbuilder::ExpandTemplateLine(b, line);
  if (out.buffer != expanded + "\r\n") __builtin_trap();
  // Each placeholder takes at least the two "%" of its mark, and values
  // come in escaped, so they add no "<" and no quote of their own.
  size_t placeholders = CountOf(line, '%') / 2;
  if (CountOf(expanded, '<') > CountOf(line, '<') + placeholders * kMostOpensPerPlaceholder)
    __builtin_trap();
  if (CountOf(expanded, '"') > CountOf(line, '"') + placeholders * kMostQuotesPerPlaceholder)
    __builtin_trap();
  if (CountOf(expanded, '\'') > CountOf(line, '\'')) __builtin_trap();
  return 0;
}
