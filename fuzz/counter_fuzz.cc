// The counter's query reading, drawing, counter-file update and visit rules
// over arbitrary input: the first line is the query (and the Referer,
// User-Agent and address), the rest the counter file (and the network list).
#include <cstdint>
#include <string>
#include <string_view>

#include "counter/address.h"
#include "counter/count_files.h"
#include "counter/image.h"
#include "counter/request.h"
#include "counter/visit_rules.h"
#include "platform/ip_address.h"

namespace {

// Every "<" of the image opens one of the drawing's own elements.
bool OnlyOwnMarkup(std::string_view svg) {
  size_t opens = 0, closes = 0;
  for (size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at + 1)) {
    std::string_view rest = svg.substr(at + 1);
    bool known = false;
    for (std::string_view tag : {"svg ", "title>", "/title>", "rect ", "image ", "g ", "/g>", "path ", "/svg>"})
      known = known || rest.substr(0, tag.size()) == tag;
    if (!known) return false;
    ++opens;
  }
  for (char c : svg) closes += c == '>';
  return opens == closes;
}

// Stand-in outlines for the figures and "?", one square each.
const platform::FaceOutlines& Outlines() {
  static const platform::FaceOutlines outlines = [] {
    platform::FaceOutlines made;
    made.top = 10;
    for (char c : std::string_view("0123456789?")) made.glyphs.push_back({c, 8, "M0 0L8 0L8 -10L0 -10Z"});
    return made;
  }();
  return outlines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  std::string_view query = input.substr(0, cut);
  std::string_view counter_text = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  counter::CounterRequest request = counter::ParseQuery(query);
  std::string shown = request.page.value_or("?");
  if (!OnlyOwnMarkup(counter::RenderCounterImage(shown, request.image, Outlines(), "data:image/png;base64,AA==")))
    __builtin_trap();

  if (request.page && counter::StorablePage(*request.page)) {
    int64_t count = 0;
    std::string after =
        counter::CountedText(counter_text, *request.page, [](size_t) { return true; }, count).value();
    if (count < 1 || after.size() < 2 || after.compare(after.size() - 2, 2, "\r\n") != 0) __builtin_trap();
    // Refusing new pages changes nothing for a page the file holds.
    std::optional<std::string> bounded =
        counter::CountedText(counter_text, *request.page, [](size_t) { return false; }, count);
    if (bounded && *bounded != after) __builtin_trap();
  }

  // The request's other texts: the Referer and User-Agent rules and the
  // visitor address in every form; the rest as the owner's network list.
  counter::VisitRequest visit{"GET", "/cgi-bin/counter.exe", std::string(query), std::string(query),
                              std::string(query)};
  counter::CountingRules rules{true, true, counter::ParseNetworks(counter_text)};
  counter::Counts(rules, visit, [&] { return counter::CrawlerPatternsOf({std::string(counter_text)}); });
  if (std::optional<platform::IpAddress> address = platform::ParseIpAddress(query)) {
    std::optional<platform::IpAddress> again = platform::ParseIpAddress(platform::FormatIpAddress(*address));
    if (!again || again->v4 != address->v4 || again->bytes != address->bytes) __builtin_trap();
    if (!platform::ParseIpAddress(counter::ShortenedAddress(*address))) __builtin_trap();
  }
  for (counter::AddressForm form : {counter::AddressForm::kShortened, counter::AddressForm::kHashed})
    if (counter::StoredAddress(query, form, counter::HashKey{}).find_first_of(";\r\n") != std::string::npos)
      __builtin_trap();
  return 0;
}
