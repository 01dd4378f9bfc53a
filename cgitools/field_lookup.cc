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

std::optional<std::string_view> FindFieldValue(std::string_view data, std::string_view name,
                                               Quoting quoting) {
  if (name.empty()) return std::nullopt;
  size_t found = FindIgnoringCase(data, platform::LowerCase(name));
  if (found == std::string::npos) return std::nullopt;

  size_t start = found + name.size();
  char end_mark = '&';
  if (quoting == Quoting::Quoted && start < data.size() && (data[start] == '\'' || data[start] == '"'))
    end_mark = data[start++];

  // An escape takes the two characters after its "%" whatever they are, so
  // an end mark among them does not end the value; a cut-off escape takes
  // only what is there.
  size_t pos = start;
  while (pos < data.size() && data[pos] != end_mark && data[pos] != '\0')
    pos += data[pos] == '%' ? 1 + std::min<size_t>(2, data.size() - pos - 1) : 1;
  return data.substr(start, pos - start);
}

void AppendDecodedValue(std::string& value, std::string_view encoded) {
  // A value never decodes longer than it stands, and the text between two
  // escapes or blanks is copied as it is, in one piece.
  value.reserve(value.size() + encoded.size());
  size_t pos = 0;
  while (pos < encoded.size()) {
    size_t plain_end = pos;
    while (plain_end < encoded.size() && encoded[plain_end] != '%' && encoded[plain_end] != '+')
      ++plain_end;
    value.append(encoded, pos, plain_end - pos);
    pos = plain_end;
    if (pos == encoded.size()) break;
    if (encoded[pos] == '+') {
      value.push_back(' ');
      ++pos;
    } else {
      std::string_view window = encoded.substr(pos + 1, 2);
      value.push_back(static_cast<char>(HexValue(window) % 256));
      pos += 1 + window.size();
    }
  }
}

bool GetFieldValue(std::string_view data, std::string_view name, std::string& value,
                   Quoting quoting) {
  value.clear();
  const std::optional<std::string_view> encoded = FindFieldValue(data, name, quoting);
  if (!encoded) return false;
  AppendDecodedValue(value, *encoded);
  return true;
}

}  // namespace cgitools
