#include "platform/collation.h"

#include <algorithm>
#include <numeric>
#include <unicode/ucol.h>

#include "platform/failure.h"
#include "platform/environment.h"

namespace platform {

std::string CollationLocale() {
  std::string name;
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    name = GetEnvironment(variable);
    if (!name.empty()) break;
  }
  // "de_DE.UTF-8@euro" names the locale de_DE.
  name = name.substr(0, name.find_first_of(".@"));
  if (name == "C" || name == "POSIX") name.clear();
  return name;
}

CollationKeys::CollationKeys() {
  UErrorCode status = U_ZERO_ERROR;
  std::string locale = CollationLocale();
  UCollator* c = ucol_open(locale.empty() ? "" : locale.c_str(), &status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    c = ucol_open("", &status);
  }
  if (U_FAILURE(status)) throw Failure("ECollation", u_errorName(status));
  ucol_setStrength(c, UCOL_SECONDARY);
  collator = c;
}

CollationKeys::~CollationKeys() { ucol_close(static_cast<UCollator*>(collator)); }

namespace {

// Each byte as the Latin-1 character of the same code.
std::u16string Latin1(std::string_view text) {
  std::u16string wide(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<unsigned char>(text[i]);
  return wide;
}

}  // namespace

std::string SortKey(const CollationKeys& keys, std::string_view text) {
  std::u16string wide = Latin1(text);
  auto* c = static_cast<const UCollator*>(keys.collator);
  std::string key(wide.size() * 3 + 16, '\0');
  for (;;) {
    int32_t n = ucol_getSortKey(c, wide.data(), static_cast<int32_t>(wide.size()),
                                reinterpret_cast<uint8_t*>(key.data()),
                                static_cast<int32_t>(key.size()));
    if (n <= static_cast<int32_t>(key.size())) {
      key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);  // drop the final NUL
      return key;
    }
    key.resize(static_cast<size_t>(n));
  }
}

bool IsPlainCollation(const CollationKeys& keys) {
  auto* c = static_cast<const UCollator*>(keys.collator);
  int32_t length = 0;
  ucol_getRules(c, &length);
  // A locale name may also carry options ("en-u-kn", "-u-ka-shifted",
  // "-u-kc") that change which texts are equal without any rules.
  auto is = [c](UColAttribute attribute, UColAttributeValue value) {
    UErrorCode status = U_ZERO_ERROR;
    return ucol_getAttribute(c, attribute, &status) == value && U_SUCCESS(status);
  };
  return length == 0 && is(UCOL_NUMERIC_COLLATION, UCOL_OFF) &&
         is(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE) && is(UCOL_CASE_LEVEL, UCOL_OFF);
}

bool ComparesNumbers(const CollationKeys& keys) {
  UErrorCode status = U_ZERO_ERROR;
  return ucol_getAttribute(static_cast<const UCollator*>(keys.collator), UCOL_NUMERIC_COLLATION,
                           &status) == UCOL_ON;
}

KeyRange PrefixKeyRange(const CollationKeys& keys, std::string_view prefix) {
  const std::string key = SortKey(keys, prefix);
  // A bound of the primary level: "long" makes the upper one take in every
  // continuation of the prefix.
  auto bound = [&key](UColBoundMode mode) {
    std::string result(key.size() + 3, '\0');  // room for two bytes more and the final NUL
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucol_getBound(reinterpret_cast<const uint8_t*>(key.c_str()), -1, mode, 1,
                              reinterpret_cast<uint8_t*>(result.data()),
                              static_cast<int32_t>(result.size()), &status);
    if (U_SUCCESS(status) && (n < 1 || n > static_cast<int32_t>(result.size())))
      status = U_BUFFER_OVERFLOW_ERROR;
    if (U_FAILURE(status)) throw Failure("ECollation", u_errorName(status));
    result.resize(static_cast<size_t>(n - 1));  // drop the final NUL
    return result;
  };
  return {bound(UCOL_BOUND_LOWER), bound(UCOL_BOUND_UPPER_LONG)};
}

bool InKeyRange(const KeyRange& range, const std::string& key) {
  return range.lower <= key && key <= range.upper;
}

void SortUnique(std::vector<std::string>& lines) {
  CollationKeys collation;
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  for (const std::string& line : lines) keys.push_back(SortKey(collation, line));
  std::vector<size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable: among entries that collate equal the earliest comes first and
  // is the one kept, as when they are added one by one.
  std::stable_sort(order.begin(), order.end(),
                   [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  const std::string* previous = nullptr;
  for (size_t index : order) {
    if (previous && *previous == keys[index]) continue;
    previous = &keys[index];
    sorted.push_back(std::move(lines[index]));
  }
  lines = std::move(sorted);
}

}  // namespace platform
