// What one hit of the counter does: read counter.ini, read the query,
// count the visit (counter file and visit log, count_files.h) when it
// counts (visit_rules.h), and answer the SVG image of the count.
//
// A request that does not count gets the page's current count. One that
// cannot be counted (no page, a page reference the files cannot hold, a new
// page that counter.ini's "maxpages" or "listedpagesonly" keeps out, files
// that cannot be written, no usable address key) still gets an image,
// showing "?", and changes no file.
//
// A visit is counted only once its log line is written, and a visit that
// a crash left in the log uncounted is counted by the next hit
// (count_files.h): the counts are never ahead of the log, and the counter
// file is never half written.
#pragma once

#include <ctime>
#include <string>

#include "platform/output.h"
#include "platform/responder.h"

namespace counter {

// Where and when a hit happens.
struct HitPlace {
  std::string program_dir;  // counter.ini, crawlers.txt and backgrounds/; no final "/"
  std::time_t now = 0;      // the visit's time, for its log line and the address key
};

// Answers the request whose CGI variables variable gives: the response's
// header lines, an empty line and the image, written to out.
void AnswerHit(const HitPlace& place, const platform::RequestVariable& variable, platform::Output& out);

}  // namespace counter
