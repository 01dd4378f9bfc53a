// The counter tag over arbitrary request data, and its wrapping over
// arbitrary text: the first line is a text to wrap, the rest the request.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "tagbuilder/counter_tag.h"

namespace {

constexpr std::string_view kImageStart = "<img src=\"/cgi-bin/counter.exe?";
constexpr std::string_view kShownStart = "&lt;img src=";
constexpr std::string_view kShownEnd = "&gt;</font></blockquote>";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query value as a browser reads it back: "+" is a blank, "%XX" a byte.
std::string Decoded(std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '+') {
      text += ' ';
    } else if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
               HexDigit(value[i + 2]) >= 0) {
      text += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      i += 2;
    } else {
      text += value[i];
    }
  }
  return text;
}

std::string WithoutBreaks(std::string text) {
  for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at))
    text.erase(at, 4);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  std::string wrapped(input.substr(0, cut));
  const std::string original = wrapped;
  tagbuilder::WrapAtAmpersands(wrapped);
  if (original.find('<') == std::string::npos && WithoutBreaks(wrapped) != original) __builtin_trap();

  const std::string_view request =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  const tagbuilder::TagFields b = tagbuilder::ReadTagFields(request);
  platform::Output out;
  tagbuilder::WriteCounterTag(out, b, "/cgi-bin/tagbuilder");
  std::string_view tag = out.buffer;
  if (!tag.starts_with(kImageStart) || !tag.ends_with(kShownEnd)) __builtin_trap();

  // The src value: only the query the builder made, each value reading back
  // as the request's value.
  std::string_view query = tag.substr(kImageStart.size());
  query = query.substr(0, query.find('"'));
  for (unsigned char c : query)
    if (c <= ' ' || c == '\'' || c == '<' || c == '>' || c == 0x7F) __builtin_trap();
  for (std::string_view rest = query; !rest.empty();) {
    size_t amp = rest.find('&');
    std::string_view field = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    size_t equals = field.find('=');
    if (equals == std::string_view::npos) __builtin_trap();
    const counter_options::OptionRow* option = counter_options::FindOption(field.substr(0, equals));
    if (!option || Decoded(field.substr(equals + 1)) != tagbuilder::FieldText(b[option->option])) __builtin_trap();
  }

  // The text to paste: the same URL, with "<br>" as its only markup.
  size_t shown_at = tag.find(kShownStart);
  if (shown_at == std::string_view::npos) __builtin_trap();
  std::string_view shown = tag.substr(shown_at + kShownStart.size());
  shown.remove_suffix(kShownEnd.size());
  if (WithoutBreaks(std::string(shown)) != "/cgi-bin/counter.exe?" + std::string(query)) __builtin_trap();
  return 0;
}
