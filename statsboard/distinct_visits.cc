#include "statsboard/distinct_visits.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

namespace statsboard {

namespace {

constexpr size_t kStampLength = 14;

// A second rarely holds more lines than this; past it they go to a set.
constexpr size_t kFewLines = 32;

bool GiveUp(DistinctVisits& visits) {
  visits.way = DistinctVisits::Way::GivenUp;
  visits.at_stamp = {};
  visits.at_stamp_hashes = {};
  visits.many = {};
  visits.unmatched = {};
  return false;
}

// Copies line into lowered with the ASCII letters in lower case; false when
// it holds a byte other than printable ASCII. One pass without an early
// exit, which the compiler turns into steps of many bytes.
bool LowerPrintableAscii(std::string_view line, std::string& lowered) {
  lowered.resize(line.size());
  const unsigned char* in = reinterpret_cast<const unsigned char*>(line.data());
  unsigned char* out = reinterpret_cast<unsigned char*>(lowered.data());
  unsigned char outside = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = in[i];
    outside |= static_cast<unsigned char>(c - 0x20) > 0x7E - 0x20;
    out[i] = static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') <= 'Z' - 'A') * ('a' - 'A'));
  }
  return !outside;
}

// Whether the plain line in visits.lowered is new, on the bounded way.
bool IsNewPlain(DistinctVisits& visits) {
  const std::string& lowered = visits.lowered;
  std::string_view stamp = std::string_view(lowered).substr(0, kStampLength);
  if (!visits.started || stamp != visits.stamp) {
    if (visits.started && stamp < visits.stamp) return GiveUp(visits);
    visits.started = true;
    visits.stamp = stamp;
    visits.held = 0;
    if (!visits.many.empty()) visits.many = {};
  }
  if (!visits.many.empty()) return visits.many.insert(lowered).second;
  // A busy second holds many lines: their hashes are compared first.
  const size_t hash = std::hash<std::string_view>{}(lowered);
  for (size_t i = 0; i < visits.held; ++i)
    if (visits.at_stamp_hashes[i] == hash && visits.at_stamp[i] == lowered) return false;
  if (visits.held == kFewLines) {
    visits.many.insert(visits.at_stamp.begin(), visits.at_stamp.begin() + kFewLines);
    visits.many.insert(lowered);
    return true;
  }
  // The held strings keep their buffers from second to second.
  if (visits.held < visits.at_stamp.size()) {
    visits.at_stamp[visits.held].assign(lowered);
    visits.at_stamp_hashes[visits.held] = hash;
  } else {
    visits.at_stamp.push_back(lowered);
    visits.at_stamp_hashes.push_back(hash);
  }
  ++visits.held;
  return true;
}

bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// Finds, for each byte that is not printable ASCII, the lower-case
// printable text of at most two bytes that collates equal to it.
void MakePlainPieces(DistinctVisits& visits) {
  const platform::CollationKeys& collation = *visits.collation;
  std::vector<std::string> texts = {""};
  for (int byte = 0x20; byte <= 0x7E; ++byte)
    if (byte < 'A' || byte > 'Z') texts.emplace_back(1, static_cast<char>(byte));
  const size_t one_byte_texts = texts.size();
  for (size_t first = 1; first < one_byte_texts; ++first)
    for (size_t second = 1; second < one_byte_texts; ++second)
      texts.push_back(texts[first] + texts[second]);
  std::unordered_map<std::string, std::string> text_by_key;
  for (const std::string& text : texts) text_by_key.emplace(platform::SortKey(collation, text), text);
  visits.plain_pieces.assign(256, std::nullopt);
  for (int byte = 0; byte < 256; ++byte) {
    if (IsPrintableAscii(static_cast<unsigned char>(byte))) continue;
    auto found = text_by_key.find(platform::SortKey(collation, std::string(1, static_cast<char>(byte))));
    if (found != text_by_key.end()) visits.plain_pieces[byte] = found->second;
  }
}

// Whether a line with a byte other than printable ASCII, whose collation
// key is key, is new on the bounded way: as the plain line it stands for,
// or among the lines that collate equal to no plain line.
bool IsNewOther(DistinctVisits& visits, std::string_view line, const std::string& key) {
  if (visits.plain_pieces.empty()) MakePlainPieces(visits);
  std::string& plain = visits.lowered;
  plain.clear();
  for (char c : line) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (IsPrintableAscii(byte)) {
      plain += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      continue;
    }
    const std::optional<std::string>& piece = visits.plain_pieces[byte];
    if (!piece) return visits.unmatched.insert(key).second;
    plain += *piece;
  }
  if (platform::SortKey(*visits.collation, plain) != key) return GiveUp(visits);
  return IsNewPlain(visits);
}

bool IsNewBounded(DistinctVisits& visits, std::string_view line) {
  if (LowerPrintableAscii(line, visits.lowered)) return IsNewPlain(visits);
  return IsNewOther(visits, line, platform::SortKey(*visits.collation, line));
}

}  // namespace

DistinctVisits BoundedVisits(const platform::CollationKeys& collation) {
  DistinctVisits visits;
  visits.collation = &collation;
  visits.way = platform::IsPlainCollation(collation) ? DistinctVisits::Way::Bounded
                                                    : DistinctVisits::Way::GivenUp;
  return visits;
}

DistinctVisits KeyedVisits(const platform::CollationKeys& collation) {
  DistinctVisits visits;
  visits.collation = &collation;
  visits.way = DistinctVisits::Way::Keyed;
  return visits;
}

void HoldFirst(DistinctVisits& visits, std::string_view line, std::string key) {
  switch (visits.way) {
    case DistinctVisits::Way::Bounded:
      if (LowerPrintableAscii(line, visits.lowered)) IsNewPlain(visits);
      else IsNewOther(visits, line, key);
      return;
    case DistinctVisits::Way::GivenUp: return;
    case DistinctVisits::Way::Keyed: visits.keys.insert(std::move(key)); return;
  }
}

bool IsNewVisit(DistinctVisits& visits, std::string_view line) {
  switch (visits.way) {
    case DistinctVisits::Way::Bounded: return IsNewBounded(visits, line);
    case DistinctVisits::Way::GivenUp: return false;
    case DistinctVisits::Way::Keyed: break;
  }
  return visits.keys.insert(platform::SortKey(*visits.collation, line)).second;
}

}  // namespace statsboard
