#include "cgitools/escape.h"

namespace cgitools {

namespace {

void AppendPercent(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The bytes that none of the escapes below changes.
struct PlainBytes {
  bool plain[256] = {};
  constexpr PlainBytes() {
    for (int c = 0x21; c < 0x7F; ++c) plain[c] = true;
    for (int c = 0x80; c < 0x100; ++c) plain[c] = true;
    for (unsigned char c : std::string_view("\"#%&'+<=>`")) plain[c] = false;
  }
};
constexpr PlainBytes kPlainBytes;

}  // namespace

bool PassesEveryEscape(std::string_view text) {
  for (char c : text)
    if (!kPlainBytes.plain[static_cast<unsigned char>(c)]) return false;
  return true;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HrefEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' || c == '`')
      AppendPercent(out, c);
    else if (c == '&')
      out += "&amp;";
    else
      out += ch;
  }
  return out;
}

std::string QueryEncode(std::string_view text, bool blank_as_plus) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ' && blank_as_plus)
      out += '+';
    else if (IsControl(c) || c == '%' || c == '&' || c == '=' || c == '#' || c == '+' || c == '"' ||
             c == '\'' || c == '<' || c == '>')
      AppendPercent(out, c);
    else
      out += ch;
  }
  return out;
}

std::string PathEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (IsControl(c) || c == '%' || c == '&' || c == '#' || c == '?' || c == '"' || c == '\'' ||
        c == '<' || c == '>')
      AppendPercent(out, c);
    else
      out += ch;
  }
  return out;
}

}  // namespace cgitools
