/*
 * Checks option values from a counter query against each option's row in kOptions and turns them
 * into what the counter draws with. FindOption maps a query name to its row, and CounterValue and
 * CounterNumber run the row's check through Accepted, falling back to the row's counter default
 * when the check refuses the value.
 */
#include "counter_options/counter_options.h"

#include <algorithm>

namespace counter_options {

namespace {

constexpr bool RowsInOptionOrder() {
  for (size_t i = 0; i < kOptionCount; ++i)
    if (kOptions[i].option != i) return false;
  return true;
}
// CounterValue and CounterNumber index kOptions by the option, so the build fails if a row is out
// of place.
static_assert(RowsInOptionOrder(), "kOptions[option] must be the row of option");

// A whole number within [low, high], or nothing.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
  // At most nine digits keep the value below 1,000,000,000, within a 32-bit int, before the range
  // check; leading zeros are allowed, so "007" reads as 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<std::string> Colour(std::string_view text) {
  std::string_view hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  // Three or six hex digits win over the word rule, so "AbC" becomes "#abc" rather than a colour
  // word; a leading "#" is allowed only here, so "#navy" fails both rules.
  if ((hex.size() == 3 || hex.size() == 6) && std::all_of(hex.begin(), hex.end(), IsHex))
    return "#" + Lower(hex);
  if (!text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), IsLetter))
    return Lower(text);
  return std::nullopt;
}

std::optional<std::string> FontName(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  for (char c : text)
    if (!(IsLetter(c) || (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-' || c == '_'))
      return std::nullopt;
  return std::string(text);
}

std::optional<std::string> OneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  const std::string lower = Lower(text);
  for (std::string_view word : words)
    if (lower == word) return lower;
  return std::nullopt;
}

std::optional<std::string> Accepted(const OptionRow& row, std::string_view value) {
  switch (row.check) {
    case Check::kPage:
    case Check::kPicture: return std::string(value);
    case Check::kNumber: {
      std::optional<int> number = NumberIn(value, row.low, row.high);
      if (!number) return std::nullopt;
      return std::to_string(*number);
    }
    case Check::kFirstChar:
      // Bytes 0x80 and above are refused whether char is signed or not: signed, they fall below
      // 0x20, and unsigned, they reach 0x7F; "*x" gives "*".
      if (value.empty() || value[0] < 0x20 || value[0] >= 0x7F) return std::nullopt;
      return std::string(1, value[0]);
    case Check::kStyle:
      if (value == "1" || value == "2" || value == "3") return std::string(value);
      return std::nullopt;
    case Check::kFontName: return FontName(value);
    case Check::kColour: return Colour(value);
    case Check::kOnOff: return OneOf(value, {"on", "off"});
    case Check::kAlign: return OneOf(value, {"left", "center", "right"});
  }
  return std::nullopt;
}

}  // namespace

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (row.name == name) return &row;
  return nullptr;
}

std::string CounterValue(Option option, std::string_view value) {
  const OptionRow& row = kOptions[option];
  return Accepted(row, value).value_or(std::string(row.counter_default));
}

int CounterNumber(Option option, std::string_view value) {
  const OptionRow& row = kOptions[option];
  const std::optional<int> number = NumberIn(value, row.low, row.high);
  // A refused value falls back to the default, parsed with the same range, and to 0 when that
  // fails too; ptsize "5" is outside 6..72 and gives 16.
  return number ? *number : NumberIn(row.counter_default, row.low, row.high).value_or(0);
}

}  // namespace counter_options
