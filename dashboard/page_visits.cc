/*
 * Builds the visit list section. It writes a sentence naming the filter and the range of visits
 * shown, with download links for every matching visit. A pager sits above and below the table, and
 * each row links to that page's and that visitor's own list. Every link rebuilds the filter from
 * VisitFilter, so paging and narrowing keep the period, page and visitor chosen.
 */
#include "dashboard/page_visits.h"

#include "dashboard/html_text.h"

namespace dashboard {

namespace {

std::string PageLink(const VisitFilter& f, int64_t number) {
  const std::string p = std::to_string(number);
  return Href("dashboard", {{"from", f.period.from},
                            {"to", f.period.to},
                            {"view", "visits"},
                            {"page", f.page},
                            {"visitor", f.visitor},
                            {"p", number > 1 ? std::string_view(p) : std::string_view()}});
}

// The download of every visit of the list, not only the hundred shown.
std::string EveryVisitLink(const VisitFilter& f, std::string_view format, std::string_view name) {
  // Uses the same fields as PageLink, but p is kEveryVisit and a format is added, so the download
  // covers every matching visit, whatever page is open.
  return "<a href=\"" +
         Href("dashboard", {{"from", f.period.from},
                            {"to", f.period.to},
                            {"view", "visits"},
                            {"page", f.page},
                            {"visitor", f.visitor},
                            {"p", kEveryVisit},
                            {"format", format}}) +
         "\" download>" + std::string(name) + "</a>";
}

// Above and below the table; each has its own name for landmark navigation.
std::string Pager(const VisitFilter& f, const VisitList& list, std::string_view name) {
  std::string html = "<nav class=\"step\" aria-label=\"" + std::string(name) + "\"><span>";
  // A previous link appears only past page 1, and a next link only when list.has_next says more
  // visits follow. The two spans are written even when empty.
  if (list.page_number > 1)
    html += "<a href=\"" + PageLink(f, list.page_number - 1) + "\" rel=\"prev\">← Newer visits</a>";
  html += "</span><span>";
  if (list.has_next) html += "<a href=\"" + PageLink(f, list.page_number + 1) + "\" rel=\"next\">Older visits →</a>";
  return html + "</span></nav>\n";
}

std::string Row(const Visit& v, const Period& period) {
  return "<tr><td><span class=\"nowrap\">" + Text(v.date) + "</span> " + Text(v.time) + "</td><td>" +
         (v.ref.empty() ? std::string()
                        : "<a href=\"" + Href("dashboard", {{"from", period.from}, {"to", period.to}, {"page", v.ref}}) +
                              "\">" + Text(v.ref) + "</a>") +
         "</td><td><a href=\"" +
         Href("dashboard", {{"from", period.from}, {"to", period.to}, {"view", "visits"}, {"visitor", v.address}}) +
         "\">" + Text(v.address) + "</a></td></tr>\n";
}

}  // namespace

std::string VisitsSections(const VisitFilter& f, const VisitList& list) {
  std::string html = "<section aria-labelledby=\"visits\">\n<h2 id=\"visits\">Visits</h2>\n<p>";
  std::string filtered;
  if (!f.page.empty()) filtered += " of page " + Text(f.page);
  if (!f.visitor.empty()) filtered += " by visitor " + Text(f.visitor);
  // The ordinal of the first visit on this page. With 100 a page, page 2 gives (2 - 1) * 100 + 1 =
  // 101, and two visits on it read "101 to 102".
  const int64_t first = (list.page_number - 1) * kVisitsPerPage + 1;
  if (list.visits.empty()) {
    // An empty page means either that nothing matches the filter (matching is 0) or that matches
    // exist but this page number lies past them.
    html += list.matching == 0 ? "No visit" + filtered + " in this period."
                               : "No visits" + filtered + " on this page of the list.";
  } else {
    html += "Visits" + filtered + ": " + std::to_string(first) + " to " +
            std::to_string(first + static_cast<int64_t>(list.visits.size()) - 1) + " of " +
            std::to_string(list.matching) + ", newest first.";
    html += " All " + std::to_string(list.matching) + " visits as " + EveryVisitLink(f, "csv", "CSV") + " or " +
            EveryVisitLink(f, "json", "JSON") + ".";
  }
  // The way back to the unfiltered list appears only when a page or visitor filter is set.
  if (!f.page.empty() || !f.visitor.empty())
    html += " <a href=\"" + Href("dashboard", {{"from", f.period.from}, {"to", f.period.to}, {"view", "visits"}}) +
            "\">All visits of the period</a>";
  // Only a visitor filter gives a link to the statsboard viewer, which is handed the address as
  // ipaddr.
  if (!f.visitor.empty())
    html += " · <a href=\"" + Href("statsboard", {{"reqtype", "ipselect"}, {"ipaddr", f.visitor}}) +
            "\">This visitor in the viewer</a>";
  html += "</p>\n";
  // With no visits on this page, neither the pager nor the table is written.
  if (!list.visits.empty()) {
    html += Pager(f, list, "Pages of the list, above");
    html += "<table>\n<thead><tr><th scope=\"col\" class=\"when\">When</th>"
            "<th scope=\"col\">Page</th><th scope=\"col\" class=\"visitor\">Visitor</th></tr></thead>\n<tbody>\n";
    for (const auto& visit : list.visits) html += Row(visit, f.period);
    html += "</tbody>\n</table>\n";
    html += Pager(f, list, "Pages of the list, below");
  }
  return html + "</section>\n";
}

}  // namespace dashboard
