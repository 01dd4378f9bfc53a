// The page cells of a log table, kept by page reference.
//
// A log table looks up the page of every row, and the rows repeat the few
// page references of a site, so each cell is made once and kept in a small
// open-addressing table (FNV-1a hash, linear probing). It stops taking
// cells at half its slots, keeps no long one, and a search gives up after a
// few slots (the caller then makes the cell again), so a log cannot drive
// its memory or its time up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace statsboard {

class PageLinkCache {
 public:
  PageLinkCache();

  // The cell kept for page_ref, or nullptr.
  const std::string* Find(std::string_view page_ref) const;

  // Keeps link for page_ref unless the table is half full, the two are
  // long, or page_ref's slots are taken.
  void Keep(std::string_view page_ref, std::string link);

  static constexpr size_t kSlots = 8192;
  static constexpr size_t kLongest = 1024;  // page_ref and link together
  static constexpr size_t kSteps = 16;      // slots searched for one reference

 private:
  struct Slot {
    bool used = false;
    std::string page_ref;
    std::string link;
  };
  // The slot that holds page_ref, or the empty one where it belongs; none
  // after kSteps slots.
  const Slot* Search(std::string_view page_ref) const;

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace statsboard
