/*
 * Fits raw file or request bytes to where they land in a page: Text converts to UTF-8 and then
 * escapes for display, while QueryValue percent-encodes bytes unchanged for a URL. Href builds an
 * href from a target and QueryValue-encoded fields, and IsLinkableAddress decides whether an
 * address may become a link at all.
 */
#include "dashboard/html_text.h"

#include "cgitools/escape.h"
#include "dashboard/text_encoding.h"

namespace dashboard {

std::string Text(std::string_view raw) { return cgitools::HtmlEscape(ToUtf8(raw)); }

std::string QueryValue(std::string_view raw) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : raw) {
    // The cast makes bytes above 0x7F index kHex by their value, so 0xE9 becomes "%E9" and not a
    // negative index.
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
    // Skipping leaves the separator as it was, so the first field that is kept still gets '?'.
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
  // Checked before the "/" test, since "//" also begins with "/" but names another host.
  if (address.starts_with("//")) return false;
  return address.starts_with("/") || address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace dashboard
