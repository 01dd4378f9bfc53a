#include "cgitools/field_lookup.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace cgitools {

namespace {

// The first place where lower_name (lower-cased already) occurs in data,
// ignoring ASCII case, found without a lower-cased copy of data: the search
// jumps with memchr between the places that hold the name's first byte in
// either case, so a lookup costs a pass over data and no memory.
size_t FindIgnoringCase(std::string_view data, std::string_view lower_name) {
  if (lower_name.size() > data.size()) return std::string_view::npos;
  const char first = lower_name[0];
  const char other = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
  const char* const begin = data.data();
  const size_t last_start = data.size() - lower_name.size();
  auto next = [&](char c, size_t from) -> size_t {
    if (from > last_start) return std::string_view::npos;
    const void* at = std::memchr(begin + from, c, last_start - from + 1);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - begin) : std::string_view::npos;
  };
  size_t at_first = next(first, 0);
  size_t at_other = other == first ? std::string_view::npos : next(other, 0);
  while (at_first != std::string_view::npos || at_other != std::string_view::npos) {
    const size_t at = std::min(at_first, at_other);
    size_t i = 1;
    while (i < lower_name.size() && platform::AsciiLower(data[at + i]) == lower_name[i]) ++i;
    if (i == lower_name.size()) return at;
    if (at == at_first) at_first = next(first, at + 1);
    else at_other = next(other, at + 1);
  }
  return std::string_view::npos;
}

}  // namespace

unsigned HexValue(std::string_view window) {
  size_t i = 0;
  while (i < window.size() && window[i] == ' ') ++i;
  unsigned result = 0;
  for (; i < window.size(); ++i) {
    char c = window[i];
    if (c >= '0' && c <= '9') {
      result = result * 16 + static_cast<unsigned>(c - '0');
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      result = result * 16 + (static_cast<unsigned>(c) & 0x0F) + 9;
    } else {
      break;
    }
  }
  return result;
}

bool GetFieldValue(std::string_view data, std::string_view name, std::string& value,
                   Quoting quoting) {
  value.clear();
  if (name.empty()) return false;
  size_t found = FindIgnoringCase(data, platform::LowerCase(name));
  if (found == std::string::npos) return false;

  size_t pos = found + name.size();
  char end_mark = '&';
  if (quoting == Quoting::Quoted && pos < data.size() && (data[pos] == '\'' || data[pos] == '"'))
    end_mark = data[pos++];

  while (pos < data.size() && data[pos] != end_mark && data[pos] != '\0') {
    char c = data[pos];
    if (c == '%') {
      // A cut-off escape reads only what is there and ends the value.
      std::string_view window = data.substr(pos + 1, 2);
      value.push_back(static_cast<char>(HexValue(window) % 256));
      pos += 1 + window.size();
    } else {
      value.push_back(c == '+' ? ' ' : c);
      ++pos;
    }
  }
  return true;
}

}  // namespace cgitools
