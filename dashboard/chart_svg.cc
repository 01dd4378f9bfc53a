/*
 * Builds HTML fragments in which an SVG bar chart is followed by its date scale or ticks, a legend
 * and a table of the same figures. Both chart builders first find the highest value, scale each
 * bar to it through BarHeight, and place bar i in a slot kSlot wide starting at i * kSlot. The
 * viewBox is therefore the bar count times 10 wide, and the SVG stretches it to its box. Captions,
 * labels and table dates pass through HtmlEscape, and figures pass through Number or to_string.
 * ShareBar and the label lists stand apart from the charts.
 */
#include "dashboard/chart_svg.h"

#include <algorithm>
#include <cstdio>

#include "cgitools/escape.h"

namespace dashboard {

namespace {

constexpr double kHeight = 100;  // viewBox height; bars reach at most kTop
// kTop below kHeight leaves a margin of 4 units above the highest bar.
constexpr double kTop = 96;
constexpr double kSlot = 10;     // viewBox width per bar
constexpr size_t kSpacedBars = 92;  // up to about a quarter, bars stand apart

// Two decimals with trailing zeros and a bare point cut off, to keep the markup short: 96.00 gives
// 96, 12.50 gives 12.5, and 0.00 gives 0. The point stops the stripping, so 100.00 gives 100.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string Rect(std::string_view css_class, double x, double width, double height) {
  // SVG's y axis points down, so a bar standing on the bottom edge starts at kHeight - height: a
  // bar 96 high starts at y 4.
  return "<rect class=\"" + std::string(css_class) + "\" x=\"" + Number(x) + "\" y=\"" +
         Number(kHeight - height) + "\" width=\"" + Number(width) + "\" height=\"" +
         Number(height) + "\"/>";
}

double BarHeight(int64_t value, int64_t max) {
  // When no value is above 0, each bar is 0 high instead of dividing by zero. Otherwise max maps
  // to kTop: 2 of 8 gives 24.
  return max > 0 ? static_cast<double>(value) * kTop / static_cast<double>(max) : 0;
}

std::string SvgOpen(std::string_view css_class, size_t bars, std::string_view name) {
  // The viewBox is at least one slot wide, so a chart without bars is still 10 by 100.
  return "<svg class=\"" + std::string(css_class) + "\" viewBox=\"0 0 " +
         Number(static_cast<double>(std::max<size_t>(bars, 1)) * kSlot) + " " + Number(kHeight) +
         "\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"" + cgitools::HtmlEscape(name) +
         "\">";
}

std::string Scale(int64_t max) {
  return "<div class=\"scale top\" aria-hidden=\"true\">highest bar: " + std::to_string(max) + "</div>\n";
}

}  // namespace

std::string ShortDate(std::string_view iso) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Only the shape and the month are checked, and the text comes back unchanged when either fails:
  // "2026-13-01" stays as it is.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::string(iso);
  int month = (iso[5] - '0') * 10 + (iso[6] - '0');
  if (month < 1 || month > 12) return std::string(iso);
  std::string day(iso.substr(8, 2));
  // One leading zero of the day is dropped: "01" becomes "1".
  if (day[0] == '0') day.erase(0, 1);
  return day + " " + kMonths[month - 1] + " " + std::string(iso.substr(0, 4));
}

std::string ShortSpan(const Period& period) {
  return ShortDate(period.from) + (period.from == period.to ? "" : " to " + ShortDate(period.to));
}

std::string DailyChart(std::string_view caption, const std::vector<DayFigures>& days) {
  int64_t max = 0;
  // One maximum across both visits and visitors puts both series on the same scale.
  for (const auto& day : days) max = std::max({max, day.visits, day.visitors});
  std::string html;
  // An estimate per day to limit regrowth; the string still grows past it when needed.
  html.reserve(400 + days.size() * 240);
  html += "<figure>\n<figcaption>" + cgitools::HtmlEscape(caption) + "</figcaption>\n";
  html += Scale(max);
  html += SvgOpen("chart daily", days.size(), std::string(caption) + ": bars of visits and visitors per day");
  // Over a long period bars a fraction of a pixel wide would fade away:
  // they fill their whole slot and read as an area instead.
  const bool spaced = days.size() <= kSpacedBars;
  // Spaced bars put visits 8 wide with a gap of 1 on each side and visitors 4 wide, inset by 3, in
  // the same slot. Unspaced, both fill all 10.
  const double gap = spaced ? 1 : 0;
  const double inset = spaced ? 3 : 0;
  for (size_t i = 0; i < days.size(); ++i) {
    const auto& day = days[i];
    const double x = static_cast<double>(i) * kSlot;
    // A bar wide enough to point at names its day and figures.
    if (spaced)
      html += "<g><title>" + cgitools::HtmlEscape(day.date) + ": " + std::to_string(day.visits) +
              " visits, " + std::to_string(day.visitors) + " visitors</title>";
    // Visits are written before visitors, so the visitors bar is painted over the visits bar.
    html += Rect("v", x + gap, kSlot - 2 * gap, BarHeight(day.visits, max));
    html += Rect("u", x + inset, kSlot - 2 * inset, BarHeight(day.visitors, max));
    if (spaced) html += "</g>";
  }
  html += "</svg>\n";
  // front and back need a day, so an empty chart gets no date scale.
  if (!days.empty())
    html += "<div class=\"scale\"><span>" + ShortDate(days.front().date) + "</span><span>" +
            ShortDate(days.back().date) + "</span></div>\n";
  html += "<p class=\"legend\" aria-hidden=\"true\"><span class=\"key v\"></span>visits"
          "<span class=\"key u\"></span>visitors</p>\n";
  html += "<details><summary>The figures as a table</summary>\n<table>\n<caption>" +
          cgitools::HtmlEscape(caption) +
          "</caption>\n<thead><tr><th scope=\"col\">Date</th><th scope=\"col\" class=\"n\">Visits</th>"
          "<th scope=\"col\" class=\"n\">Visitors</th></tr></thead>\n<tbody>\n";
  for (const auto& day : days)
    html += "<tr><td>" + cgitools::HtmlEscape(day.date) + "</td><td class=\"n\">" +
            std::to_string(day.visits) + "</td><td class=\"n\">" + std::to_string(day.visitors) +
            "</td></tr>\n";
  html += "</tbody>\n</table>\n</details>\n</figure>\n";
  return html;
}

std::string ProfileChart(std::string_view caption, std::string_view label_heading,
                         std::span<const int64_t> values, std::span<const std::string> labels,
                         size_t tick_every) {
  int64_t max = 0;
  for (int64_t value : values) max = std::max(max, value);
  std::string html = "<figure>\n<figcaption>" + cgitools::HtmlEscape(caption) + "</figcaption>\n";
  html += Scale(max);
  html += SvgOpen("chart profile", values.size(), caption);
  // labels must hold at least as many entries as values, since each bar reads labels[i].
  for (size_t i = 0; i < values.size(); ++i) {
    html += "<g><title>" + cgitools::HtmlEscape(labels[i]) + ": " + std::to_string(values[i]) +
            " visits</title>";
    html += Rect("b", static_cast<double>(i) * kSlot + 1, kSlot - 2, BarHeight(values[i], max));
    html += "</g>";
  }
  // The class carries the bar count, for example ticks24 for 24 values.
  html += "</svg>\n<div class=\"ticks ticks" + std::to_string(values.size()) + "\" aria-hidden=\"true\">";
  for (size_t i = 0; i < values.size(); ++i)
    html += "<span>" + (i % tick_every == 0 ? cgitools::HtmlEscape(labels[i].substr(0, 3)) : "") + "</span>";
  html += "</div>\n<details><summary>The figures as a table</summary>\n<table>\n<caption>" +
          cgitools::HtmlEscape(caption) + "</caption>\n<thead><tr><th scope=\"col\">" +
          cgitools::HtmlEscape(label_heading) +
          "</th><th scope=\"col\" class=\"n\">Visits</th></tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < values.size(); ++i)
    html += "<tr><td>" + cgitools::HtmlEscape(labels[i]) + "</td><td class=\"n\">" +
            std::to_string(values[i]) + "</td></tr>\n";
  html += "</tbody>\n</table>\n</details>\n</figure>\n";
  return html;
}

std::string ShareBar(double share) {
  // Shares outside 0 to 1 are held to the ends: 3 draws a full bar, and 0.25 draws a bar 25 of 100
  // wide.
  share = std::clamp(share, 0.0, 1.0);
  return "<svg class=\"bar\" viewBox=\"0 0 100 10\" preserveAspectRatio=\"none\" aria-hidden=\"true\">" +
         std::string("<rect class=\"b\" x=\"0\" y=\"0\" width=\"") + Number(share * 100) +
         "\" height=\"10\"/></svg>";
}

std::vector<std::string> HourLabels() {
  std::vector<std::string> labels;
  for (int hour = 0; hour < 24; ++hour) {
    char text[8];
    // %02d pads each hour to two digits, 00 to 23.
    std::snprintf(text, sizeof text, "%02d", hour);
    labels.emplace_back(text);
  }
  return labels;
}

std::vector<std::string> WeekdayLabels() {
  return {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
}

}  // namespace dashboard
