#include "dashboard/export_csv.h"

#include "dashboard/text_encoding.h"

namespace dashboard {

namespace {

// A text cell from the log (a page reference, a visitor's address). One
// that a spreadsheet would take for a formula (it begins with "=", "+",
// "-", "@", a tab or CR) gets a "'" in front, so that opening the file
// runs nothing; the figures the dashboard writes itself never come here.
std::string CsvField(std::string_view bytes) {
  std::string text = ToUtf8(bytes);
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) text.insert(0, "'");
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string DaysCsv(const std::vector<DayFigures>& days) {
  std::string csv = "date,visits,visitors\r\n";
  for (const DayFigures& day : days)
    csv += day.date + "," + std::to_string(day.visits) + "," + std::to_string(day.visitors) + "\r\n";
  return csv;
}

}  // namespace

std::string OverviewCsv(const Overview& overview) { return DaysCsv(overview.days); }

std::string PageStoryCsv(const PageStory& story) { return DaysCsv(story.days); }

std::string VisitCsvRow(const Visit& visit) {
  return visit.date + "," + visit.time + "," + CsvField(visit.ref) + "," + CsvField(visit.address) + "\r\n";
}

std::string VisitListCsv(const VisitList& list) {
  std::string csv = kVisitCsvHeader;
  for (const Visit& visit : list.visits) csv += VisitCsvRow(visit);
  return csv;
}

}  // namespace dashboard
