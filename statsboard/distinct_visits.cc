#include "statsboard/distinct_visits.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace statsboard {

namespace {

constexpr size_t kStampLength = 14;

// What the bounded way makes of a line.
enum class Judgement { New, Seen, CannotJudge };

Judgement NewIf(bool is_new) { return is_new ? Judgement::New : Judgement::Seen; }

bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// Copies line into lowered with the ASCII letters in lower case; false
// when the line holds a byte other than printable ASCII.
bool LowerPrintableAscii(std::string_view line, std::string& lowered) {
  lowered.resize(line.size());
  bool printable = true;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    printable &= IsPrintableAscii(c);
    lowered[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return printable;
}

// The plain line in way.lowered: new unless a line of its stamp was the
// same. The counter appends in time order, so only the current stamp's
// lines are held.
Judgement JudgePlain(BoundedWay& way) {
  const std::string& lowered = way.lowered;
  const std::string_view stamp = std::string_view(lowered).substr(0, kStampLength);
  if (!way.started || stamp != way.stamp) {
    if (way.started && stamp < way.stamp) return Judgement::CannotJudge;
    way.started = true;
    way.stamp = stamp;
    way.at_stamp.clear();
  }
  return NewIf(way.at_stamp.insert(lowered).second);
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
  std::unordered_map<std::string, std::string, platform::TextHash, std::equal_to<>> text_by_key;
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
  return JudgePlain(way);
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
  way.at_stamp.reserve(64);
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
    Settle(visits, LowerPrintableAscii(line, way->lowered) ? JudgePlain(*way) : JudgeOther(*way, line, key));
  }
}

bool IsNewVisit(DistinctVisits& visits, std::string_view line) {
  if (auto* keyed = std::get_if<KeyedWay>(&visits))
    return keyed->keys.insert(platform::SortKey(*keyed->collation, line)).second;
  auto* way = std::get_if<BoundedWay>(&visits);
  if (!way) return false;
  if (LowerPrintableAscii(line, way->lowered)) return Settle(visits, JudgePlain(*way));
  return Settle(visits, JudgeOther(*way, line, platform::SortKey(*way->collation, line)));
}

}  // namespace statsboard
