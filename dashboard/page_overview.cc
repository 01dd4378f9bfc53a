/*
 * Turns an Overview into the HTML of its sections: the totals against the previous period, the
 * daily chart, the top-pages table, and the hour and weekday charts. NameOfPrevious names the
 * period compared with, and Comparison uses that name to phrase each total's change with a
 * percent, an arrow and a class. Counts in sentences go through GroupedDigits, and shares through
 * Percent. Page refs and addresses are escaped, and an address becomes a link only when
 * IsLinkableAddress accepts it.
 */
#include "dashboard/page_overview.h"

#include <span>

#include "cgitools/escape.h"
#include "dashboard/chart_svg.h"
#include "dashboard/html_text.h"
#include "dashboard/period.h"

namespace dashboard {

namespace {

// "1,204": a count in a sentence, its digits in threes.
std::string GroupedDigits(int64_t count) {
  // Puts a comma before each digit that has a multiple of three digits after it: for 1204 that is
  // before the 2, giving 1,204.
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Percent(int64_t part, int64_t whole) {
  // No visits in all gives no share rather than a division by zero.
  if (whole <= 0) return "0%";
  // Tenths of a percent, rounded half up: 7 of 10 gives (7000 + 5) / 10 = 700, shown as 70.0%; 1
  // of 3 gives 1001 / 3 = 333, shown as 33.3%.
  const int64_t tenths = (part * 1000 + whole / 2) / whole;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string Total(std::string_view name, int64_t now, int64_t before, const PreviousName& before_words,
                  bool estimated) {
  std::string html = "<div><dt>" + std::string(name) + "</dt><dd class=\"figure\">" +
                     std::to_string(now) + "</dd><dd>" + Comparison(now, before, before_words) + "</dd>";
  // Only the visitors total can be an estimate; the note sits under its figure.
  if (estimated) html += "<dd class=\"note\">An estimate: this period is longer than 31 days.</dd>";
  return html + "</div>";
}

std::string PageRow(const PageFigures& page, const Period& period, int64_t total_visits, bool all_time) {
  std::string html = "<tr><td>";
  // Visits that named no page get a row with no link to a story.
  if (page.ref.empty()) {
    html += "<em>no page named</em>";
  } else {
    // The link keeps the period and adds the page, which opens that page's story.
    html += "<a href=\"" + Href("dashboard", {{"from", period.from}, {"to", period.to}, {"page", page.ref}}) +
            "\">" + Text(page.ref) + "</a>";
  }
  if (!page.address.empty()) {
    // An address that IsLinkableAddress refuses, such as a script address, is shown as text only.
    if (IsLinkableAddress(page.address))
      html += "<a class=\"address\" href=\"" + Text(page.address) + "\">" + Text(page.address) + "</a>";
    else
      html += "<span class=\"address\">" + Text(page.address) + "</span>";
  }
  // The bar gets the same share as the percent, as a fraction, and 0 when the period had no
  // visits.
  html += "</td><td class=\"n\">" + std::to_string(page.visits) + "</td><td class=\"n\">" +
          std::to_string(page.visitors) + "</td><td class=\"share\">" + Percent(page.visits, total_visits) +
          ShareBar(total_visits > 0 ? static_cast<double>(page.visits) / static_cast<double>(total_visits) : 0) +
          "</td>";
  // Must match the header column that TopPages adds under the same flag.
  if (all_time) html += "<td class=\"n\">" + std::to_string(page.all_time) + "</td>";
  return html + "</tr>\n";
}

std::string TopPages(const Overview& o) {
  std::string html = "<section aria-labelledby=\"pages\">\n<h2 id=\"pages\">Top pages</h2>\n";
  if (o.pages.empty()) return html + "<p>No page was visited in this period.</p>\n</section>\n";
  html += "<table>\n<thead><tr><th scope=\"col\">Page</th><th scope=\"col\" class=\"n\">Visits</th>"
          "<th scope=\"col\" class=\"n\">Visitors</th><th scope=\"col\" class=\"share\">Share</th>";
  if (o.has_all_time) html += "<th scope=\"col\" class=\"n\">All time</th>";
  html += "</tr></thead>\n<tbody>\n";
  // Rows come in the order the pages are held, up to kTopPagesShown. Shares are of the period's
  // total visits, not of the rows shown.
  for (size_t i = 0; i < o.pages.size() && i < kTopPagesShown; ++i)
    html += PageRow(o.pages[i], o.period, o.totals.visits, o.has_all_time);
  html += "</tbody>\n</table>\n";
  if (o.has_all_time) html += std::string("<p class=\"note\">") + kAllTimeNote + "</p>\n";
  // Tells how many pages the table left out.
  if (o.pages.size() > kTopPagesShown)
    html += "<p class=\"note\">" + std::to_string(o.pages.size() - kTopPagesShown) +
            " more pages are in the exports.</p>\n";
  return html + "</section>\n";
}

}  // namespace

// The words follow the kind of the period shown; the day count and the dates come from the
// previous period, whose length can differ for a month start.
PreviousName NameOfPrevious(const Period& period, const Period& previous) {
  const int64_t days = RangeOf(previous).Length();
  const std::string some_days = std::to_string(days) + " days";
  std::string words;
  switch (KindOf(period)) {
    case PeriodKind::kDays: words = days == 1 ? "the previous day" : "the previous " + some_days; break;
    case PeriodKind::kMonth: words = "the previous month"; break;
    case PeriodKind::kYear: words = "the previous year"; break;
    case PeriodKind::kMonthStart:
      // The same days may be the whole month before: 1-30 March, 1-28 February.
      words = KindOf(previous) == PeriodKind::kMonth ? "the previous month" : "the previous month’s first " + some_days;
      break;
    case PeriodKind::kYearStart: words = "the previous year’s first " + some_days; break;
  }
  // One day takes "on", several take "in".
  return {words, days == 1 ? "on" : "in", ShortSpan(previous)};
}

std::string Comparison(int64_t now, int64_t before, const PreviousName& name) {
  // "the previous day’s 10", "the previous 7 days’ 88".
  const std::string figure_before =
      name.words + (name.words.ends_with('s') ? "’ " : "’s ") + GroupedDigits(before);
  std::string change;
  std::string css = "same";
  if (now == before) {
    // Equal figures get no percent, and zero on both sides is said as none.
    change = now == 0 ? "none, as " + name.preposition + " " + name.words : "the same as " + figure_before;
  } else if (before == 0) {
    change = "up from none " + name.preposition + " " + name.words;
    css = "up";
  } else {
    const int64_t difference = now > before ? now - before : before - now;
    // The change as a percent of the earlier figure, rounded half up: 77 against 88 differs by 11,
    // and (1100 + 44) / 88 = 13, giving "down 13%".
    change = (now > before ? "up " : "down ") + std::to_string((difference * 100 + before / 2) / before) + "% on " +
             figure_before;
    css = now > before ? "up" : "down";
  }
  // The arrow is hidden from screen readers, since the words already say up or down.
  const char* arrow = css == "up" ? "▲ " : css == "down" ? "▼ " : "= ";
  return "<span class=\"" + css + "\"><span aria-hidden=\"true\">" + arrow + "</span>" +
         cgitools::HtmlEscape(change + " (" + name.span + ")") + "</span>";
}

std::string OverviewSections(const Overview& o, const Period& previous) {
  const PreviousName before = NameOfPrevious(o.period, previous);
  std::string html = "<section aria-labelledby=\"totals\">\n<h2 id=\"totals\">Totals</h2>\n<dl class=\"totals\">";
  // Visits are always exact, so their total is never marked.
  html += Total("Visits", o.totals.visits, o.previous.visits, before, false);
  html += Total("Unique visitors", o.totals.visitors, o.previous.visitors, before,
                o.totals.visitors_estimated || o.previous.visitors_estimated);
  html += "</dl>\n</section>\n<div class=\"grid\">\n<section aria-labelledby=\"daily\">\n"
          "<h2 id=\"daily\">Day by day</h2>\n";
  html += DailyChart("Visits and visitors per day", o.days);
  // The top pages sit in the grid between the daily chart and the hour and weekday charts.
  html += "</section>\n" + TopPages(o);
  const auto hours = HourLabels();
  const auto weekdays = WeekdayLabels();
  html += "<section aria-labelledby=\"hours\">\n<h2 id=\"hours\">By hour of day</h2>\n";
  html += ProfileChart("Visits by hour of day", "Hour", o.hours, hours, 6);
  html += "</section>\n<section aria-labelledby=\"weekdays\">\n<h2 id=\"weekdays\">By day of week</h2>\n";
  html += ProfileChart("Visits by day of week", "Day", o.weekdays, weekdays, 1);
  html += "</section>\n</div>\n";
  return html;
}

}  // namespace dashboard
