#include "statsboard/distinct_visits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace statsboard {

namespace {

constexpr size_t kStampLength = 14;

// A second rarely holds more lines than this; past it they go to a set.
constexpr size_t kFewLines = 32;
// A free slot is always left, which ends every search of the slots.
static_assert(kFewLines < std::tuple_size_v<decltype(BoundedWay::by_fingerprint)>);

// What the bounded way makes of a line.
enum class Judgement { New, Seen, CannotJudge };

Judgement NewIf(bool is_new) { return is_new ? Judgement::New : Judgement::Seen; }

bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// Sixteen bytes as one vector: the compiler's vector extension, which
// becomes SSE2 on x86-64 and the like elsewhere.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// Copies line into lowered with the ASCII letters in lower case, and gives
// a cheap fingerprint of the lowered text, by which the lines of one second
// are told apart before they are compared whole; false when the line holds
// a byte other than printable ASCII. line may be lowered itself.
//
// Sixteen bytes at a time, the steps overlapping where the length is no
// multiple of sixteen. A line of 16 to 48 bytes, as nearly all are, takes
// three steps whatever its length, so that no branch turns on it.
bool LowerPrintableAscii(std::string_view line, std::string& lowered, uint64_t& fingerprint) {
  const size_t n = line.size();
  lowered.resize(n);
  uint64_t hash = n * kMultiplier;
  if (n < sizeof(Bytes16)) {
    bool printable = true;
    for (size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      printable &= c >= 0x20 && c <= 0x7E;
      lowered[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
      hash = (hash ^ static_cast<unsigned char>(lowered[i])) * kMultiplier;
    }
    fingerprint = hash ^ (hash >> 29);
    return printable;
  }
  Bytes16 outside = {};
  auto step = [&](size_t at) {
    Bytes16 bytes;
    std::memcpy(&bytes, line.data() + at, sizeof bytes);
    outside |= reinterpret_cast<Bytes16>((bytes < 0x20) | (bytes > 0x7E));
    bytes += reinterpret_cast<Bytes16>((bytes >= 'A') & (bytes <= 'Z')) & ('a' - 'A');
    std::memcpy(lowered.data() + at, &bytes, sizeof bytes);
    uint64_t halves[2];
    std::memcpy(halves, &bytes, sizeof bytes);
    hash = (hash ^ halves[0]) * kMultiplier;
    hash = (hash ^ halves[1]) * kMultiplier;
  };
  constexpr size_t kStep = sizeof(Bytes16);
  if (n <= 3 * kStep) {
    step(0);
    step((n - kStep) / 2);
    step(n - kStep);
  } else {
    for (size_t at = 0; at < n - kStep; at += kStep) step(at);
    step(n - kStep);
  }
  fingerprint = hash ^ (hash >> 29);
  uint64_t halves[2];
  std::memcpy(halves, &outside, sizeof outside);
  return (halves[0] | halves[1]) == 0;
}

// Whether two texts are equal, eight bytes at a time: a lowered line is
// compared with a held one only where their fingerprints agree, and its
// stamp with the current one for every line.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() < 8) return a == b;
  uint64_t a_word, b_word;
  for (size_t at = 0;; at += 8) {
    if (at > a.size() - 8) at = a.size() - 8;
    std::memcpy(&a_word, a.data() + at, 8);
    std::memcpy(&b_word, b.data() + at, 8);
    if (a_word != b_word) return false;
    if (at == a.size() - 8) return true;
  }
}

// The plain line in way.lowered, whose fingerprint is given.
Judgement JudgePlain(BoundedWay& way, uint64_t fingerprint) {
  const std::string& lowered = way.lowered;
  std::string_view stamp = std::string_view(lowered).substr(0, kStampLength);
  if (!way.started || !SameText(stamp, way.stamp)) {
    if (way.started && stamp < way.stamp) return Judgement::CannotJudge;
    way.started = true;
    way.stamp = stamp;
    way.held = 0;
    way.by_fingerprint.fill(0);
    if (!way.many.empty()) way.many = {};
  }
  if (!way.many.empty()) return NewIf(way.many.insert(lowered).second);
  // A busy second holds many lines: only those of the same fingerprint are
  // compared, found from its top bits, the next slot taken where one is used.
  const size_t slots = way.by_fingerprint.size();
  size_t slot = static_cast<size_t>(fingerprint >> 58) % slots;
  for (; way.by_fingerprint[slot] != 0; slot = (slot + 1) % slots) {
    const size_t i = way.by_fingerprint[slot] - 1;
    if (way.at_stamp_fingerprints[i] == fingerprint && SameText(way.at_stamp[i], lowered))
      return Judgement::Seen;
  }
  if (way.held == kFewLines) {
    way.many.insert(way.at_stamp.begin(), way.at_stamp.begin() + kFewLines);
    way.many.insert(lowered);
    return Judgement::New;
  }
  // The held strings keep their buffers from second to second: the line
  // trades its buffer with the free one.
  if (way.held < way.at_stamp.size()) {
    way.at_stamp[way.held].swap(way.lowered);
    way.at_stamp_fingerprints[way.held] = fingerprint;
  } else {
    way.at_stamp.push_back(lowered);
    way.at_stamp_fingerprints.push_back(fingerprint);
  }
  way.by_fingerprint[slot] = static_cast<uint8_t>(++way.held);
  return Judgement::New;
}

// Finds, for each byte that is not printable ASCII, the lower-case
// printable text of at most two bytes that collates equal to it.
void MakePlainPieces(BoundedWay& way) {
  const platform::CollationKeys& collation = *way.collation;
  std::vector<std::string> texts = {""};
  for (int byte = 0x20; byte <= 0x7E; ++byte)
    if (byte < 'A' || byte > 'Z') texts.emplace_back(1, static_cast<char>(byte));
  const size_t one_byte_texts = texts.size();
  for (size_t first = 1; first < one_byte_texts; ++first)
    for (size_t second = 1; second < one_byte_texts; ++second)
      texts.push_back(texts[first] + texts[second]);
  std::unordered_map<std::string, std::string> text_by_key;
  for (const std::string& text : texts) text_by_key.emplace(platform::SortKey(collation, text), text);
  way.plain_pieces.assign(256, std::nullopt);
  for (int byte = 0; byte < 256; ++byte) {
    if (IsPrintableAscii(static_cast<unsigned char>(byte))) continue;
    auto found = text_by_key.find(platform::SortKey(collation, std::string(1, static_cast<char>(byte))));
    if (found != text_by_key.end()) way.plain_pieces[byte] = found->second;
  }
}

// A line with a byte other than printable ASCII, whose collation key is
// key: as the plain line it stands for, or among the lines that collate
// equal to no plain line.
Judgement JudgeOther(BoundedWay& way, std::string_view line, const std::string& key) {
  if (way.plain_pieces.empty()) MakePlainPieces(way);
  std::string& plain = way.lowered;
  plain.clear();
  for (char c : line) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (IsPrintableAscii(byte)) {
      plain += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      continue;
    }
    const std::optional<std::string>& piece = way.plain_pieces[byte];
    if (!piece) return NewIf(way.unmatched.insert(key).second);
    plain += *piece;
  }
  if (platform::SortKey(*way.collation, plain) != key) return Judgement::CannotJudge;
  uint64_t fingerprint;
  LowerPrintableAscii(plain, plain, fingerprint);
  return JudgePlain(way, fingerprint);
}

// The judgement of the bounded way, which it gives up where it cannot
// judge; false then.
bool Settle(DistinctVisits& visits, Judgement judgement) {
  if (judgement == Judgement::CannotJudge) visits = GivenUpWay{};
  return judgement == Judgement::New;
}

}  // namespace

DistinctVisits BoundedVisits(const platform::CollationKeys& collation) {
  if (!platform::IsPlainCollation(collation)) return GivenUpWay{};
  BoundedWay way;
  way.collation = &collation;
  return way;
}

DistinctVisits KeyedVisits(const platform::CollationKeys& collation) {
  KeyedWay way;
  way.collation = &collation;
  return way;
}

void HoldFirst(DistinctVisits& visits, std::string_view line, std::string key) {
  if (auto* keyed = std::get_if<KeyedWay>(&visits)) {
    keyed->keys.insert(std::move(key));
  } else if (auto* way = std::get_if<BoundedWay>(&visits)) {
    uint64_t fingerprint;
    Settle(visits, LowerPrintableAscii(line, way->lowered, fingerprint) ? JudgePlain(*way, fingerprint)
                                                                        : JudgeOther(*way, line, key));
  }
}

bool IsNewVisit(DistinctVisits& visits, std::string_view line) {
  if (auto* keyed = std::get_if<KeyedWay>(&visits))
    return keyed->keys.insert(platform::SortKey(*keyed->collation, line)).second;
  auto* way = std::get_if<BoundedWay>(&visits);
  if (!way) return false;
  uint64_t fingerprint;
  if (LowerPrintableAscii(line, way->lowered, fingerprint)) return Settle(visits, JudgePlain(*way, fingerprint));
  return Settle(visits, JudgeOther(*way, line, platform::SortKey(*way->collation, line)));
}

}  // namespace statsboard
