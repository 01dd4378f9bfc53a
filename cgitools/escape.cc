#include "cgitools/escape.h"

#include <cstdint>
#include <cstring>

namespace cgitools {

namespace {

constexpr size_t kEscapePiece = 64 * 1024;

void AppendPercent(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// A set of bytes to percent-encode: the control bytes and the given ones.
struct EncodedBytes {
  bool encoded[256] = {};
  constexpr explicit EncodedBytes(std::string_view bytes) {
    for (int c = 0; c < 0x20; ++c) encoded[c] = true;
    encoded[0x7F] = true;
    for (unsigned char c : bytes) encoded[c] = true;
  }
};
// A query value: nothing in it may end the value, add a field or leave the
// attribute.
constexpr EncodedBytes kQueryBytes("%&=#+\"'<>");
// A path: nothing in it may start a query or a fragment or leave the
// attribute; "=" and "+" are ordinary there.
constexpr EncodedBytes kPathBytes("%&#?\"'<>");

void AppendPercentEncoded(std::string& out, std::string_view text, const EncodedBytes& set,
                          bool blank_as_plus) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ' && blank_as_plus)
      out += '+';
    else if (set.encoded[c])
      AppendPercent(out, c);
    else
      out += ch;
  }
}

std::string PercentEncode(std::string_view text, const EncodedBytes& set, bool blank_as_plus) {
  std::string out;
  out.reserve(text.size());
  AppendPercentEncoded(out, text, set, blank_as_plus);
  return out;
}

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

// Whether the eight bytes of word are all among '.', '/', the digits and
// ':', the bytes of an address, which no escape changes.
bool AllAddressBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x80 * kOnes;
  // With every byte below 0x80 (no carry between bytes), adding 0x52 sets
  // a byte's high bit when it is '.' (0x2E) or above, adding 0x45 when it
  // is above ':' (0x3A).
  const uint64_t at_least_dot = word + 0x52 * kOnes;
  const uint64_t above_colon = word + 0x45 * kOnes;
  return ((word | above_colon | ~at_least_dot) & kHigh) == 0;
}

}  // namespace

bool PassesEveryEscape(std::string_view text) {
  // A visitor's address, on every row of a log table: eight bytes at a
  // time, the last eight overlapping the ones before.
  if (text.size() >= 8) {
    auto word_at = [&text](size_t at) {
      uint64_t word;
      std::memcpy(&word, text.data() + at, sizeof word);
      return word;
    };
    bool address = true;
    for (size_t at = 0; address && at + 8 < text.size(); at += 8) address = AllAddressBytes(word_at(at));
    if (address && AllAddressBytes(word_at(text.size() - 8))) return true;
  }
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

void WriteHtmlEscaped(platform::Output& out, std::string_view text) {
  for (size_t at = 0; at < text.size(); at += kEscapePiece)
    platform::Write(out, HtmlEscape(text.substr(at, kEscapePiece)));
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
  return PercentEncode(text, kQueryBytes, blank_as_plus);
}

void AppendQueryEncoded(std::string& out, std::string_view text, bool blank_as_plus) {
  AppendPercentEncoded(out, text, kQueryBytes, blank_as_plus);
}

size_t QueryEncodedSize(std::string_view text, bool blank_as_plus) {
  size_t size = text.size();
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (kQueryBytes.encoded[c] && !(c == ' ' && blank_as_plus)) size += 2;
  }
  return size;
}

std::string PathEncode(std::string_view text) { return PercentEncode(text, kPathBytes, false); }

}  // namespace cgitools
