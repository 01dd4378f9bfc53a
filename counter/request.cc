/*
 * Turns an image request's query string into a CounterRequest and checks whether a page reference
 * can be stored. ParseQuery splits the query at "&" and "=", looks each name up in the option
 * table, and decodes the value with DecodeQueryValue before putting it in the page or in the image
 * slot of its option.
 */
#include "counter/request.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace counter {

namespace {

// Counted in bytes, so a UTF-8 reference holds fewer characters.
constexpr size_t kMaxPageLength = 200;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodeQueryValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      // Two hex digits give one byte; for example "%3b" gives 3*16+11 = 59, a ";".
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

CounterRequest ParseQuery(std::string_view query) {
  CounterRequest request;
  std::vector<std::string_view> seen;
  std::string_view rest = query;
  while (!rest.empty()) {
    size_t end = rest.find('&');
    std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = pair.substr(0, equals);
    // The seen names point into query, which outlives the loop; a name is marked seen even when it
    // is no option.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    const counter_options::OptionRow* option = counter_options::FindOption(name);
    if (!option) continue;
    std::string value = DecodeQueryValue(pair.substr(equals + 1));
    if (option->option == counter_options::kPage) request.page = std::move(value);
    else request.image[option->option] = std::move(value);
  }
  return request;
}

bool StorablePage(std::string_view page) {
  if (page.size() > kMaxPageLength || page.find_first_not_of(' ') == std::string_view::npos) return false;
  for (unsigned char c : page)
    if (c < 0x20 || c == 0x7F || c == '=' || c == ';') return false;
  return true;
}

}  // namespace counter
