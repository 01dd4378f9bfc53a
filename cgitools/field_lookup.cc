#include "cgitools/field_lookup.h"

#include "platform/text.h"

namespace cgitools {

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
  size_t found = platform::LowerCase(data).find(platform::LowerCase(name));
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
