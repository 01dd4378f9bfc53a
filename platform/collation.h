// The sorted line list: ascending order under the locale's collation with
// letter case ignored, and an entry that collates equal to one already held
// is not added (the first one stays).
//
// The collator is ICU's for the locale of LC_ALL, LC_COLLATE or LANG (the
// first one set), or the root collation for none, "C" or "POSIX"; strength
// secondary, so case is ignored and accents count. Each byte is read as the
// Latin-1 character of the same code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The ICU locale name chosen from the environment ("" for the root).
std::string CollationLocale();

// Sorts lines in place as a sorted line list holds them, dropping every
// entry that collates equal to an earlier one.
void SortUnique(std::vector<std::string>& lines);

// A key whose byte order (memcmp) is the collation order; equal keys mean
// the texts collate equal.
struct CollationKeys {
  void* collator = nullptr;
  CollationKeys();
  ~CollationKeys();
  CollationKeys(const CollationKeys&) = delete;
  CollationKeys& operator=(const CollationKeys&) = delete;
};
std::string SortKey(const CollationKeys& keys, std::string_view text);

// True when the collation is the plain one, without a tailoring of its
// locale and without options that change which texts are equal. Texts of
// printable ASCII then collate equal exactly when they are equal with ASCII
// case ignored.
bool IsPlainCollation(const CollationKeys& keys);

// True when runs of digits compare by their value ("01" equals "1").
bool ComparesNumbers(const CollationKeys& keys);

// The keys of all texts that begin with prefix, letter case and accents
// aside. A text whose key lies outside the range collates equal to no text
// that begins with prefix.
struct KeyRange {
  std::string lower;
  std::string upper;
};
KeyRange PrefixKeyRange(const CollationKeys& keys, std::string_view prefix);
bool InKeyRange(const KeyRange& range, const std::string& key);

}  // namespace platform
