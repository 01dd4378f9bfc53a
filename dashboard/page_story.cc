/*
 * Builds the HTML of one page's story. It starts with a heading and the address when known, then
 * the visit and visitor totals, with an all-time figure when the story has one. Two links follow,
 * one to this page's visit list and one back to the overview, both keeping the period. Last comes
 * a grid holding the daily chart and the hourly profile.
 */
#include "dashboard/page_story.h"

#include "dashboard/chart_svg.h"
#include "dashboard/html_text.h"
#include "dashboard/page_overview.h"

namespace dashboard {

std::string StorySections(const PageStory& s) {
  const Period& period = s.period;
  std::string html = "<section aria-labelledby=\"story\">\n<h2 id=\"story\">Page " + Text(s.page.ref) + "</h2>\n";
  if (!s.page.address.empty()) {
    html += "<p>Address: ";
    // Only an address that IsLinkableAddress accepts becomes a link, with the escaped text as both
    // target and label; any other address is shown as escaped text.
    html += IsLinkableAddress(s.page.address)
                ? "<a href=\"" + Text(s.page.address) + "\">" + Text(s.page.address) + "</a>"
                : Text(s.page.address);
    html += "</p>\n";
  }
  html += "<dl class=\"totals\"><div><dt>Visits</dt><dd class=\"figure\">" + std::to_string(s.page.visits) +
          "</dd></div><div><dt>Unique visitors</dt><dd class=\"figure\">" + std::to_string(s.page.visitors) +
          "</dd>";
  // The note sits inside the visitors' div, so it reads as part of that figure.
  if (s.visitors_estimated) html += "<dd class=\"note\">An estimate: this period is longer than 31 days.</dd>";
  html += "</div>";
  // The all-time figure and its shared note kAllTimeNote appear only when has_all_time is set.
  if (s.has_all_time)
    html += "<div><dt>All time</dt><dd class=\"figure\">" + std::to_string(s.page.all_time) +
            "</dd><dd class=\"note\">" + kAllTimeNote + "</dd></div>";
  // The first link opens the visit list narrowed to this page; the second drops the view and page
  // and keeps only the period.
  html += "</dl>\n<p><a href=\"" +
          Href("dashboard", {{"from", period.from}, {"to", period.to}, {"view", "visits"}, {"page", s.page.ref}}) +
          "\">The visits of this page</a> · <a href=\"" + Href("dashboard", {{"from", period.from}, {"to", period.to}}) +
          "\">Back to the overview</a></p>\n</section>\n<div class=\"grid\">\n<section aria-labelledby=\"daily\">\n"
          "<h2 id=\"daily\">Day by day</h2>\n";
  html += DailyChart("Visits and visitors per day", s.days);
  const auto hours = HourLabels();
  html += "</section>\n<section aria-labelledby=\"hours\">\n<h2 id=\"hours\">By hour of day</h2>\n";
  html += ProfileChart("Visits by hour of day", "Hour", s.hours, hours, 6);
  html += "</section>\n</div>\n";
  return html;
}

}  // namespace dashboard
