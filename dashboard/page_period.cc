/*
 * Renders the period part of the page: the dates in words, the preset links, a GET form with two
 * dates, and links to the previous and next periods. Link builds every address from a
 * PeriodChoice, so view, page and visitor carry over to the new dates. When the request's dates
 * could not be used, PeriodMessage shows the message instead, reusing the presets with none marked
 * and the form.
 */
#include "dashboard/page_period.h"

#include "cgitools/escape.h"
#include "dashboard/chart_svg.h"
#include "dashboard/html_text.h"

namespace dashboard {

namespace {

// Carries view, page and visitor with the new dates; the tests expect empty ones to be left out of
// the address.
std::string Link(const PeriodChoice& c, const Period& period) {
  return Href("dashboard", {{"from", period.from},
                            {"to", period.to},
                            {"view", c.view},
                            {"page", c.page},
                            {"visitor", c.visitor}});
}

// The preset of the period shown is marked; with no period shown, none.
// When several presets are the period (on 1 January: today, this month and
// this year), the first is, which in the presets' order is the shortest.
std::string Presets(const PeriodChoice& c, bool mark_chosen) {
  std::string html = "<nav class=\"presets\" aria-label=\"Periods\"><ul>";
  for (const auto& preset : c.presets) {
    // Compares both ends as text, so a preset is marked only for exactly the same dates.
    const bool chosen = mark_chosen && preset.period.from == c.period.from && preset.period.to == c.period.to;
    if (chosen) mark_chosen = false;
    html += chosen ? "<li><strong aria-current=\"true\">" + cgitools::HtmlEscape(preset.label) + "</strong></li>"
                   : "<li><a href=\"" + Link(c, preset.period) + "\">" + cgitools::HtmlEscape(preset.label) +
                         "</a></li>";
  }
  return html + "</ul></nav>\n";
}

std::string Hidden(std::string_view name, std::string_view value) {
  // An empty value adds no field, so the next request does not carry it.
  if (value.empty()) return "";
  return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + Text(value) + "\">";
}

// The form goes to this program by GET, so its answer has an address that
// can be kept and sent on.
std::string Form(const PeriodChoice& c, std::string_view from, std::string_view to) {
  std::string html = "<form action=\"dashboard\" method=\"get\">" + Hidden("view", c.view);
  // The visits view lets page and visitor be edited; other views only keep the page, so a story
  // stays a story.
  if (c.view == "visits") {
    html += "<label>Page <input name=\"page\" value=\"" + Text(c.page) + "\" size=\"12\"></label>";
    html += "<label>Visitor <input name=\"visitor\" value=\"" + Text(c.visitor) + "\" size=\"15\"></label>";
  } else {
    html += Hidden("page", c.page);
  }
  // from and to are passed in rather than read from c, so PeriodMessage can show the dates as they
  // were typed, escaped by Text.
  html += "<label>From <input type=\"date\" name=\"from\" value=\"" + Text(from) + "\" required></label>";
  html += "<label>To <input type=\"date\" name=\"to\" value=\"" + Text(to) + "\" required></label>";
  return html + "<button type=\"submit\">Show</button></form>\n";
}

}  // namespace

std::string PeriodSection(const PeriodChoice& c) {
  std::string html = "<section aria-labelledby=\"period\">\n<h2 id=\"period\">Period</h2>\n<p class=\"period\">";
  html += cgitools::HtmlEscape(DateInWords(c.period.from));
  // A one-day period is named once.
  if (c.period.to != c.period.from) html += " to " + cgitools::HtmlEscape(DateInWords(c.period.to));
  html += "</p>\n" + Presets(c, true) + Form(c, c.period.from, c.period.to);
  html += "<nav class=\"step\" aria-label=\"Neighbouring periods\"><a href=\"" + Link(c, c.previous) +
          "\" rel=\"prev\">← Previous period (" + ShortSpan(c.previous) + ")</a>";
  // yyyy-mm-dd text sorts as dates do, so this string comparison leaves out the link to a period
  // that starts after today.
  if (c.next.from <= c.today)
    html += "<a href=\"" + Link(c, c.next) + "\" rel=\"next\">Next period (" + ShortSpan(c.next) + ") →</a>";
  return html + "</nav>\n</section>\n";
}

std::string PeriodMessage(std::string_view message, const PeriodChoice& c, std::string_view from,
                          std::string_view to) {
  // Presets gets false because with bad dates no preset is the period shown.
  return "<section aria-labelledby=\"period\">\n<h2 id=\"period\">Period</h2>\n<p class=\"message\" role=\"alert\">" +
         Text(message) + "</p>\n" + Presets(c, false) + Form(c, from, to) + "</section>\n";
}

}  // namespace dashboard
