/*
 * Reads, writes and renews the key file. ParseAddressKey and FormatAddressKey turn its two lines
 * into an AddressKey and back. CurrentAddressKey first reads the file without a lock and returns
 * its key while it is fresh. Otherwise it takes the replace lock, reads the file again, and draws
 * random bytes for a new key only if the key found there is still missing or stale. That second
 * read under the lock lets hits that raced past the first read settle on one new key.
 */
#include "counter/address_key.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/failure.h"
#include "platform/locked_writer.h"
#include "platform/random.h"
#include "platform/text_file.h"

namespace counter {

namespace {

// Only lowercase digits are read, as FormatAddressKey writes them; "A" to "F" give -1, so a key in
// capitals is refused and made anew.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// With 30 days and made at 1700000000, a key is fresh while now is below 1702592000 (made plus
// 2592000) and stale from then on.
bool Fresh(const AddressKey& key, std::time_t now, int rotate_days) {
  if (rotate_days <= 0) return true;
  // A key stamped later than now (a clock set back) is made anew as well.
  return now >= key.made && now - key.made < static_cast<std::time_t>(rotate_days) * 86400;
}

}  // namespace

std::optional<AddressKey> ParseAddressKey(const std::vector<std::string>& lines) {
  // Two text characters per key byte; lines past the second are not read.
  if (lines.size() < 2 || lines[0].size() != 32) return std::nullopt;
  AddressKey key;
  for (size_t i = 0; i < key.key.size(); ++i) {
    int high = HexDigit(lines[0][2 * i]), low = HexDigit(lines[0][2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key.key[i] = static_cast<uint8_t>(high * 16 + low);
  }
  // The time must be the whole second line: from_chars stops at "17x" before its end, and a
  // negative value is refused.
  long long made = -1;
  const char* end = lines[1].data() + lines[1].size();
  auto [stop, error] = std::from_chars(lines[1].data(), end, made);
  if (error != std::errc() || stop != end || made < 0) return std::nullopt;
  key.made = static_cast<std::time_t>(made);
  return key;
}

std::string FormatAddressKey(const AddressKey& key) {
  std::string text;
  char hex[3];
  for (uint8_t byte : key.key) {
    std::snprintf(hex, sizeof hex, "%02x", byte);
    text += hex;
  }
  return text + "\n" + std::to_string(key.made) + "\n";
}

std::optional<HashKey> CurrentAddressKey(const std::string& path, std::time_t now, int rotate_days) {
  // A Failure from the lock-free read sends the hit to the locked path rather than failing it.
  try {
    if (platform::FileExists(path)) {
      std::optional<AddressKey> key = ParseAddressKey(platform::LoadLines(path));
      if (key && Fresh(*key, now, rotate_days)) return key->key;
    }
  } catch (const platform::Failure&) {
    // Held past the lock wait: take the lock below.
  }
  // Mode 0600 keeps the key readable by its owner only; a file that cannot be locked, as in a
  // missing folder, gives no key.
  std::optional<platform::LockedFile> file = platform::LockForReplace(path, 0600);
  if (!file) return std::nullopt;
  std::string text;
  if (!platform::ReadLocked(*file, text)) return std::nullopt;
  std::optional<AddressKey> key = ParseAddressKey(platform::SplitLines(text));
  if (key && Fresh(*key, now, rotate_days)) return key->key;  // another hit made it meanwhile
  std::optional<std::string> bytes = platform::RandomBytes(HashKey().size());
  if (!bytes) return std::nullopt;
  AddressKey made;
  std::copy(bytes->begin(), bytes->end(), made.key.begin());
  made.made = now;
  if (!platform::ReplaceLocked(*file, FormatAddressKey(made))) return std::nullopt;
  return made.key;
}

}  // namespace counter
