#include "dashboard/html_text.h"

#include "cgitools/escape.h"
namespace dashboard {

namespace {

// Valid UTF-8 as it is; otherwise each byte read as Latin-1.
std::string ToUtf8(std::string_view raw) {
  size_t i = 0;
  while (i < raw.size()) {
    unsigned char c = raw[i];
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0 || i + more >= raw.size() + (more == 0)) break;
    bool ok = true;
    for (int k = 1; k <= more; ++k) ok = ok && i + k < raw.size() && (static_cast<unsigned char>(raw[i + k]) >> 6) == 2;
    if (!ok) break;
    i += 1 + more;
  }
  if (i == raw.size()) return std::string(raw);
  std::string out;
  for (unsigned char c : raw) {
    if (c < 0x80) out += static_cast<char>(c);
    else { out += static_cast<char>(0xC0 | c >> 6); out += static_cast<char>(0x80 | (c & 0x3F)); }
  }
  return out;
}

}  // namespace

std::string Text(std::string_view raw) { return cgitools::HtmlEscape(ToUtf8(raw)); }

std::string QueryValue(std::string_view raw) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : raw) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Href(std::string_view target, std::initializer_list<QueryField> fields) {
  std::string url(target);
  char separator = '?';
  for (const auto& [name, value] : fields) {
    if (value.empty()) continue;
    if (separator == '&') url += "&amp;";
    else url += separator;
    separator = '&';
    url += name;
    url += '=';
    url += QueryValue(value);
  }
  return url;
}

bool IsLinkableAddress(std::string_view address) {
  for (char c : address)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  if (address.starts_with("//")) return false;
  return address.starts_with("/") || address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace dashboard
