// The page cells of a log table, kept by page reference.
//
// A log table looks up the page of every row, and the rows repeat the few
// page references of a site, so each cell is made once and kept. The
// table is open addressing with linear probing over slots that start few
// and double as cells come. A slot holds a reference of up to 16 bytes
// itself, and where its cell lies in one text that holds them all, so
// that a site's few pages stay within a few cache lines while the page is
// written around them. It stops taking cells at half its most slots,
// keeps no long one, and a search gives up after a few slots (the caller
// then makes the cell again), so a log cannot drive its memory or its
// time up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace statsboard {

class PageLinkCache {
 public:
  PageLinkCache();

  // The cell kept for page_ref, or nothing. The view stays valid until
  // the next Keep.
  std::optional<std::string_view> Find(std::string_view page_ref) const;

  // Keeps link for page_ref unless the table holds half its most slots,
  // the two are long, or page_ref's slots are taken.
  void Keep(std::string_view page_ref, std::string_view link);

  static constexpr size_t kSlots = 8192;    // the most slots
  static constexpr size_t kLongest = 1024;  // page_ref and link together
  static constexpr size_t kSteps = 16;      // slots searched for one reference

 private:
  // A reference as two words and its size: its bytes themselves when it
  // has up to 16 (read in at most two loads), else its hash.
  struct Key {
    uint64_t first;
    uint64_t second;
    uint32_t size;
  };
  // A used slot's key; a reference of over 16 bytes lies in text_ at
  // text_at, before its cell; a shorter one's cell lies there.
  struct Slot {
    uint64_t first = 0;
    uint64_t second = 0;
    uint32_t size = 0;
    uint32_t used = 0;
    uint32_t text_at = 0;
    uint32_t link_size = 0;
  };
  static Key KeyOf(std::string_view page_ref);
  static uint64_t Hash(const Key& key);
  bool Holds(const Slot& slot, const Key& key, std::string_view page_ref) const;
  // The place of the slot that holds page_ref, or of the empty one where
  // it belongs; kSlots when neither is within kSteps slots.
  size_t Search(std::string_view page_ref, const Key& key) const;
  // Doubles the slots and places every cell again.
  void Grow();

  std::vector<Slot> slots_;
  std::string text_;
  size_t cells_ = 0;
};

}  // namespace statsboard
