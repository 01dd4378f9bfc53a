// Writes a deterministic visit log with its counter file and page-reference
// file, for benchmarks and load tests.
//
//   loggen DIR [lines] [pages] [visitors] [days] [recent_percent] [seed] [non_ascii]
//
// The log runs from `days` days ago up to now in time order. recent_percent
// of the visits fall on yesterday and today (half each, today only up to the
// current time of day). About one line in a thousand is repeated exactly and
// one in a thousand is repeated with its page reference in capitals, as
// counters write after a double click or a differently written link.
// non_ascii puts the page "caf\xE9" (Latin-1) in some lines: "one" in a
// single line of today, a number N in one line of every N.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Stamp(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
  return text;
}

std::time_t StartOfDay(std::time_t t, int days_back) {
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_mday -= days_back;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: loggen DIR [lines] [pages] [visitors] [days] [recent_percent] [seed] [non_ascii]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long lines = argc > 2 ? std::atol(argv[2]) : 100000;
  const int pages = argc > 3 ? std::atoi(argv[3]) : 200;
  const int visitors = argc > 4 ? std::atoi(argv[4]) : 5000;
  const int days = argc > 5 ? std::max(2, std::atoi(argv[5])) : 60;
  // May be a fraction, so that yesterday and today can hold one day's share.
  const double recent_percent = argc > 6 ? std::atof(argv[6]) : 20;
  std::mt19937_64 random(argc > 7 ? std::strtoull(argv[7], nullptr, 10) : 1);
  const std::string non_ascii = argc > 8 ? argv[8] : "";

  const std::time_t now = std::time(nullptr);
  const std::time_t first = StartOfDay(now, days);
  const std::time_t yesterday = StartOfDay(now, 1);
  const long recent = static_cast<long>(lines * recent_percent / 100);
  const long older = lines - recent;
  // The line that gets the non-ASCII page: one in the middle of today's
  // visits, or every non_ascii_every-th line.
  const long non_ascii_line = non_ascii == "one" ? older + recent * 3 / 4 : -1;
  const long non_ascii_every = non_ascii == "one" ? 0 : std::atol(non_ascii.c_str());

  std::vector<std::string> page_names, addresses;
  for (int p = 0; p < pages; ++p) page_names.push_back("page" + std::to_string(p));
  for (int v = 0; v < visitors; ++v)
    addresses.push_back(std::to_string(10 + v / 65536 % 200) + "." + std::to_string(v / 256 % 256) +
                        "." + std::to_string(v % 256) + "." + std::to_string(1 + v % 250));
  std::vector<long> counts(pages, 0);
  // A few pages draw most visits, as on a real site.
  std::vector<double> weights;
  for (int p = 0; p < pages; ++p) weights.push_back(1.0 / (1 + p));
  std::discrete_distribution<int> pick_page(weights.begin(), weights.end());
  std::uniform_int_distribution<int> pick_visitor(0, visitors - 1);

  FILE* log = std::fopen((dir + "/counter.log").c_str(), "wb");
  if (!log) { std::perror("counter.log"); return 1; }
  std::vector<char> buffer(1 << 20);
  std::setvbuf(log, buffer.data(), _IOFBF, buffer.size());
  std::string last;
  for (long i = 0; i < lines; ++i) {
    std::time_t t = i < older ? first + static_cast<std::time_t>((yesterday - first) * (double(i) / std::max(1L, older)))
                              : yesterday + static_cast<std::time_t>((now - yesterday) * (double(i - older) / std::max(1L, recent)));
    int page = pick_page(random);
    const bool accented = i == non_ascii_line || (non_ascii_every > 0 && i % non_ascii_every == non_ascii_every / 2);
    std::string line = Stamp(t) + " " + (accented ? std::string("caf\xE9") : page_names[page]) + ";" +
                       addresses[pick_visitor(random)] + ";";
    if (i % 1000 == 999 && !last.empty()) {
      line = last;  // an exact repeat
    } else if (i % 1000 == 499 && !last.empty()) {
      line = last;
      for (size_t c = 15; c < line.size() && line[c] != ';'; ++c) line[c] = std::toupper(line[c]);
    } else {
      ++counts[page];
    }
    std::fputs(line.c_str(), log);
    std::fputs("\r\n", log);
    last = line;
  }
  std::fclose(log);

  FILE* counter = std::fopen((dir + "/counter.txt").c_str(), "wb");
  FILE* refs = std::fopen((dir + "/PageRefs.txt").c_str(), "wb");
  if (!counter || !refs) { std::perror("counter.txt"); return 1; }
  for (int p = 0; p < pages; ++p) {
    std::fprintf(counter, "%s=%ld\r\n", page_names[p].c_str(), counts[p]);
    std::fprintf(refs, "%s=/site/%s.htm\r\n", page_names[p].c_str(), page_names[p].c_str());
  }
  std::fclose(counter);
  std::fclose(refs);
  return 0;
}
