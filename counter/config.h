// The counter's settings.
//
// Like the statistics viewer, and with the same reader, the counter reads
// section [MAIN] of counter.ini in its own directory. "statfile" names the
// counter file, "logfile" the visit log and "pagefile" the page-reference
// file, relative to that directory unless absolute; without the file, the
// section or a key they are counter.txt, counter.log and PageRefs.txt
// beside the program, so that the viewer finds what the counter writes.
//
// "maxpages" bounds the distinct pages of the counter file: a page it does
// not hold yet is taken only while it holds fewer (default 10000), or when
// the page-reference file lists it; with "listedpagesonly" on, only a
// listed page may get a counter at all. The rules of visit_rules.h come
// from "ignorebuilder" (on), "ignorecrawlers" (on) and "ignoreaddresses"
// (none). "storeaddress" chooses how the log keeps a visitor address: full
// (the default), short or hash (see address.h), and "addresskeydays" how
// many days a hash key is used before a new one is made (30; 0: never). An
// on/off key reads on, yes, true or 1 as on and off, no, false
// or 0 as off, ignoring case; anything else keeps its default.
#pragma once

#include <cstddef>
#include <string>

#include "counter/address.h"
#include "counter/visit_rules.h"

namespace counter {

struct CounterConfig {
  std::string stat_path;  // counter file: one "reference=count" line per page
  std::string log_path;   // visit log: one line per counted visit
  std::string page_path;  // page-reference file: "reference=address" lines
  size_t max_pages = 10000;
  bool listed_pages_only = false;
  CountingRules counting;
  AddressForm address_form = AddressForm::kFull;
  int address_key_days = 30;
};

// The crawler patterns, from crawlers.txt in the program directory.
inline constexpr const char* kCrawlerFile = "crawlers.txt";

// dir is the program directory, without a final "/".
CounterConfig ReadCounterConfig(const std::string& dir);

}  // namespace counter
