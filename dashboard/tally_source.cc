#include "dashboard/tally_source.h"

#include <algorithm>

#include "dashboard/log_scan.h"
#include "dashboard/summary_file.h"
#include "dashboard/visit_line.h"
#include "platform/directory.h"
#include "platform/file_range.h"
#include "platform/text_file.h"

namespace dashboard {

namespace {

uint64_t CheckHashBefore(const platform::LineStream& log, long long offset) {
  long long from = std::max<long long>(0, offset - static_cast<long long>(kCheckBytes));
  return CheckHash(platform::ReadRange(log, from, static_cast<size_t>(offset - from)));
}

// Whether the summary in text was made from this log as it still is.
bool ReadTrustedSummary(std::string_view text, const platform::LineStream& log, SummaryIndex* index) {
  if (!ReadSummaryIndex(text, index)) return false;
  const SummaryHeader& header = index->header;
  platform::FileIdentity identity = platform::IdentityOf(log);
  return header.log.device == identity.device && header.log.inode == identity.inode &&
         header.offset <= log.size && CheckHashBefore(log, header.offset) == header.check;
}

DayDetail DetailOf(Day day, Day pages_from, bool page_hours) {
  return day < pages_from ? DayDetail::kVisitors : page_hours ? DayDetail::kPageHours : DayDetail::kPages;
}

// The days from `from` to `to`, with their pages from pages_from on; false
// when one of those was kept without its pages.
bool DecodeDays(const SummaryIndex& index, Day from, Day to, Day pages_from, bool page_hours,
                std::vector<DayTally>* days) {
  for (const DayRecord& record : index.days) {
    if (record.day < from || record.day > to) continue;
    DayTally tally;
    const DayDetail detail = DetailOf(record.day, pages_from, page_hours);
    if (!DecodeDayRecord(index, record, detail, &tally) || (detail != DayDetail::kVisitors && !tally.pages_counted))
      return false;
    days->push_back(std::move(tally));
  }
  return true;
}

// The days of needed as the request wants them: their pages from
// pages_from on, with hours when page_hours.
void Want(TallyCounter& counter, DayRange needed, Day pages_from, bool page_hours) {
  counter.wanted = needed;
  counter.wanted_pages_from = pages_from;
  counter.wanted_page_hours = page_hours;
}

// Writes the days from first_day on.
void WriteSummary(const std::string& path, const platform::LineStream& log, long long offset, Day first_day,
                  Day pages_from, const std::vector<DayCode>& days, const VisitorIds& ids) {
  SummaryHeader header{platform::IdentityOf(log), offset, CheckHashBefore(log, offset), first_day, pages_from};
  SummaryText text;
  if (EncodeSummary(header, days, ids, &text)) platform::ReplaceFile(path, text.pieces);
}

}  // namespace

Tallies CountLogTallies(const std::string& log_path, DayRange needed, Day pages_from, bool page_hours) {
  Tallies tallies;
  if (!platform::FileExists(log_path)) return tallies;
  TallyCounter counter;
  LineDayCache days;
  auto start_counting = [&] {
    tallies.ids = VisitorIds{};
    counter = TallyCounter{};
    counter.ids = &tallies.ids;
    counter.needed = needed;
    counter.pages_from = pages_from;
    counter.write_codes = false;
    Want(counter, needed, pages_from, page_hours);
    days = LineDayCache{};
  };
  start_counting();
  platform::LineStream log = platform::OpenLineStream(log_path);
  ForEachLineFromDay(
      log, 0, needed.first,
      [&](std::string_view line, long long) {
        std::optional<Day> day = LineDay(days, line);
        if (!day || !needed.Holds(*day)) return;
        if (std::optional<VisitLine> visit = ParseVisitLine(line, *day)) CountVisit(counter, *visit);
      },
      [](long long) {}, start_counting);
  tallies.days = FinishTallies(counter).wanted;
  return tallies;
}

Tallies CollectTallies(const Sources& sources, DayRange needed, Day pages_from, bool page_hours) {
  if (!sources.use_summary || !platform::FileExists(sources.log_path))
    return CountLogTallies(sources.log_path, needed, pages_from, page_hours);
  const Day today = Today(sources.now);
  platform::LineStream log = platform::OpenLineStream(sources.log_path);
  const std::string summary_path = SummaryPath(sources.log_path);

  // What the summary gives: its days in the needed range, counted up to
  // its offset.
  platform::MappedFile text;
  SummaryIndex index;
  bool valid = platform::MapFile(summary_path, &text) && ReadTrustedSummary(text.View(), log, &index);
  Tallies tallies;
  std::vector<DayTally> summary_days;
  bool used = valid && needed.first >= index.header.first_day &&
              DecodeDays(index, needed.first, needed.last, pages_from, page_hours, &summary_days);
  if (used) {
    tallies.ids = IdsOfTable(index);
  } else {
    summary_days.clear();
  }
  const long long start = used ? index.header.offset : 0;
  // The next summary keeps at most the last kSummaryDays days: from the
  // first this summary holds whole, or, counted afresh, from the first the
  // request needs, so that a first run counts no more than it must, and
  // from the first a trusted summary held, so that requests for different
  // periods do not each count afresh in turn. The same for the first day
  // counted with its pages: the days before it that a request needs only
  // for their visitors are counted without them.
  Day first = needed.first, with_pages = pages_from;
  if (used) {
    first = index.header.first_day;
    with_pages = index.header.pages_from;
  } else if (valid) {
    first = std::min(first, index.header.first_day);
    with_pages = std::min(with_pages, index.header.pages_from);
  }
  const Day keep_from = std::max<Day>(first, today - kSummaryDays);
  with_pages = std::max(with_pages, keep_from);

  // The lines after it: those before the first line of today or later
  // belong to closed days and go into the next summary; from that line on
  // they are read live every time.
  TallyCounter closed, live;
  long long cut = start;
  bool in_live_part = false;
  LineDayCache days;
  auto start_counting = [&] {
    closed = live = TallyCounter{};
    closed.ids = live.ids = &tallies.ids;
    closed.needed = live.needed = needed;
    Want(closed, needed, pages_from, page_hours);
    Want(live, needed, pages_from, page_hours);
    live.write_codes = false;
    closed.keep_from = keep_from;
    // (A late line of a day this request wants with pages is counted with
    // them, whatever the summary holds from.)
    closed.pages_from = std::min(with_pages, pages_from);
    cut = start;
    in_live_part = false;
    days = LineDayCache{};
  };
  start_counting();
  // Lines before the first day that is needed, kept or live only move the
  // cut, when they come before the live part.
  const Day scan_from = std::min({needed.first, keep_from, today});
  ForEachLineFromDay(
      log, start, scan_from,
      [&](std::string_view line, long long end) {
        std::optional<Day> day = LineDay(days, line);
        // A line of today or later ends the closed part, visit or not.
        if (!in_live_part && day && *day >= today) in_live_part = true;
        if (!in_live_part) cut = end;
        if (!day || (!needed.Holds(*day) && (in_live_part || *day < keep_from))) return;
        if (std::optional<VisitLine> visit = ParseVisitLine(line, *day)) CountVisit(in_live_part ? live : closed, *visit);
      },
      [&](long long end) {
        if (!in_live_part) cut = end;
      },
      // Read again from the start (only a count from the start is read in
      // two parts), with ids of its own.
      [&] {
        tallies.ids = VisitorIds{};
        start_counting();
      });
  CountedDays closed_days = FinishTallies(closed);
  tallies.days = JoinTallies(JoinTallies(std::move(summary_days), std::move(closed_days.wanted)),
                             FinishTallies(live).wanted);

  if ((cut > start || !valid) && platform::DirectoryWritable(platform::DirectoryOf(sources.log_path))) {
    // The summary's records are codes in this request's ids already.
    std::vector<DayCode> kept, joined;
    if (used)
      for (const DayRecord& record : index.days)
        if (record.day >= keep_from) kept.push_back({record.day, std::string(record.bytes)});
    if (JoinDayCodes(std::move(kept), std::move(closed_days.codes), tallies.ids.hashes.size(), &joined))
      WriteSummary(summary_path, log, cut, keep_from, with_pages, joined, tallies.ids);
  }
  return tallies;
}

}  // namespace dashboard
