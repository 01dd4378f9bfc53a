// The counter run as a web server runs it, from an image tag's URL.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sys/stat.h>

#include "tests/support/cgi_site.h"
#include "tests/support/fastcgi_client.h"

namespace {

using testsupport::ReadFile;
using testsupport::Site;

// Every answer, counted or not, starts with this header and the opening of the SVG element.
const std::string kHeader = "Content-type: image/svg+xml\r\nCache-Control: no-store\r\n\r\n<svg ";

// The count the image shows is the text of its title element; an empty string means there is no
// title.
std::string Shown(const std::string& page) {
  std::smatch m;
  return std::regex_search(page, m, std::regex("<title>([^<]*)</title>")) ? std::string(m[1]) : "";
}

// Every visit from here comes from one IPv4 address.
testsupport::CgiResult Visit(const Site& site, const std::string& query) {
  return site.Run({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}, {"REMOTE_ADDR", "192.0.2.7"}});
}

TEST(CounterProgram, CountsTheVisitAndAnswersAnImageOfTheCount) {
  Site site(COUNTER_BIN);
  site.Put("counter.txt", "home=41\r\nnews=2\r\n");
  // With charlength=6 the count 42 is padded to six digits, giving "000042".
  auto result = Visit(site, "page=home&charlength=6&face=DejaVu+Sans&bold=off");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page.rfind(kHeader, 0), 0u) << result.page;
  EXPECT_EQ(Shown(result.page), "000042");
  // Only the visited page's line changes, and the other pages keep their places.
  EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=42\r\nnews=2\r\n");
  std::string log = ReadFile(site.Path("counter.log"));
  // The log line keeps the page and the address between semicolons, after a 14-digit time.
  EXPECT_TRUE(std::regex_match(log, std::regex("[0-9]{14} home;192\\.0\\.2\\.7;\r\n"))) << log;
  // The first 8 characters of that time must match testsupport's DayKey(0).
  EXPECT_EQ(log.substr(0, 8), testsupport::DayKey(0));
}

TEST(CounterProgram, FindsItsFilesThroughCounterIniLikeTheViewer) {
  Site site(COUNTER_BIN);
  // Paths are relative to the site directory, and spaces around "=" are accepted.
  site.Put("counter.ini", "[MAIN]\r\nstatfile=data/hits.txt\r\nlogfile = data/visits.log\r\n");
  site.Put("data/hits.txt", "");
  Visit(site, "page=about");
  EXPECT_EQ(Shown(Visit(site, "page=about").page), "2");
  EXPECT_EQ(ReadFile(site.Path("data/hits.txt")), "about=2\r\n");
  std::string log = ReadFile(site.Path("data/visits.log"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  // No default counter.txt appears when counter.ini names another file.
  EXPECT_FALSE(std::ifstream(site.Path("counter.txt")));
}

// A request that cannot be counted still gets a whole image, and the files
// stay as they were.
TEST(CounterProgram, UncountableRequestsGetAQuestionMarkAndChangeNothing) {
  Site site(COUNTER_BIN);
  site.Put("counter.txt", "home=1\r\n");
  site.Put("counter.log", "");
  // These cover no page at all, a page holding "=" or ";" or CR LF (which would break the file
  // formats), and the name in upper case.
  for (const char* query : {"", "face=Arial", "page=a%3Db", "page=a%3Bb", "page=x%0D%0Ahome=999",
                            "PAGE=home"}) {
    auto result = Visit(site, query);
    EXPECT_EQ(result.status, 0) << query;
    EXPECT_EQ(result.page.rfind(kHeader, 0), 0u) << query;
    EXPECT_EQ(Shown(result.page), "?") << query;
  }
  EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=1\r\n");
  EXPECT_EQ(ReadFile(site.Path("counter.log")), "");
}

// An empty or blank page reference names no page: nothing is created.
TEST(CounterProgram, BlankPageReferencesAreRefused) {
  Site site(COUNTER_BIN);
  // A blank page is refused even when a later page=home follows it.
  for (const char* query : {"page=", "page=+", "page=%20%20%20", "page=&page=home"}) {
    auto result = Visit(site, query);
    EXPECT_EQ(result.status, 0) << query;
    EXPECT_EQ(Shown(result.page), "?") << query;
  }
  // Neither file is created by a refused visit.
  EXPECT_FALSE(std::filesystem::exists(site.Path("counter.txt")));
  EXPECT_FALSE(std::filesystem::exists(site.Path("counter.log")));
}

// Past maxpages pages, only a page that the page-reference file lists gets
// a counter; pages already counted go on counting.
TEST(CounterProgram, NewPagesBeyondTheBoundNeedAListing) {
  Site site(COUNTER_BIN);
  // With maxpages=2, home is page one and news becomes page two; any further page needs a
  // PageRefs.txt entry.
  site.Put("counter.ini", "[MAIN]\r\nmaxpages=2\r\n");
  site.Put("PageRefs.txt", "listed=/listed.htm\r\n");
  site.Put("counter.txt", "home=5\r\n");
  site.Put("counter.log", "");
  EXPECT_EQ(Shown(Visit(site, "page=news").page), "1");
  EXPECT_EQ(Shown(Visit(site, "page=spam123").page), "?");
  EXPECT_EQ(Shown(Visit(site, "page=listed").page), "1");
  EXPECT_EQ(Shown(Visit(site, "page=home").page), "6");
  // New pages are appended in the order they were first counted.
  EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=6\r\nnews=1\r\nlisted=1\r\n");
  std::string log = ReadFile(site.Path("counter.log"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  // The refused page leaves no log line.
  EXPECT_EQ(log.find("spam123"), std::string::npos) << log;
}

// A link, a FIFO or a folder in place of the counter file or the log is
// refused without waiting and without touching what a link points at; a
// visit whose log line cannot be written is not counted.
TEST(CounterProgram, DataFilesMustBeRegularFiles) {
  namespace fs = std::filesystem;
  // Each file gets each kind of replacement in a fresh site, so the cases do not affect one
  // another.
  for (const char* file : {"counter.txt", "counter.log"}) {
    for (const char* kind : {"link", "fifo", "folder"}) {
      Site site(COUNTER_BIN);
      site.Put("counter.txt", "home=1\r\n");
      site.Put("counter.log", "");
      site.Put("secret.txt", "secret\n");
      fs::remove(site.Path(file));
      // The link points at secret.txt, whose contents must survive the visit.
      if (kind == std::string("link")) fs::create_symlink(site.Path("secret.txt"), site.Path(file));
      if (kind == std::string("fifo")) {
        // Opening a FIFO for writing would block until a reader came, so a visit that returns
        // shows the FIFO was refused without waiting.
        ASSERT_EQ(::mkfifo(site.Path(file).c_str(), 0644), 0);
      }
      if (kind == std::string("folder")) fs::create_directory(site.Path(file));
      auto result = Visit(site, "page=home");
      EXPECT_EQ(result.status, 0) << file << " " << kind;
      EXPECT_EQ(Shown(result.page), "?") << file << " " << kind;
      EXPECT_EQ(ReadFile(site.Path("secret.txt")), "secret\n") << file << " " << kind;
      // A bad log leaves the count as it was, and a bad counter file leaves the log empty.
      if (file == std::string("counter.log")) EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=1\r\n") << kind;
      else EXPECT_EQ(ReadFile(site.Path("counter.log")), "") << kind;
    }
  }
}

// Requests that the owner does not want counted get the image with the
// page's current count and change no file; each rule can be turned off.
TEST(CounterProgram, WhatCounts) {
  const std::string kBrowser = "Mozilla/5.0 (X11; Linux x86_64; rv:120.0) Gecko/20100101 Firefox/120.0";
  const std::string kGooglebot = "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)";
  const std::string kBuilder = "http://example.org/cgi-bin/tagbuilder?page=home&style=0";
  const struct {
    const char* what;
    std::string ini;
    // Each case's environment entries replace those of the base browser request built below.
    std::map<std::string, std::string> env;  // over a browser's GET of page=home from 192.0.2.7
    std::string query;
    std::string shown;
    bool counted;
  } cases[] = {
      {"a browser's view", "", {}, "page=home", "42", true},
      {"a HEAD request", "", {{"REQUEST_METHOD", "HEAD"}}, "page=home", "41", false},
      {"a HEAD request for a new page", "", {{"REQUEST_METHOD", "HEAD"}}, "page=new", "0", false},
      {"the builder's sample", "", {{"HTTP_REFERER", kBuilder}}, "page=home", "41", false},
      {"the builder's sample, rule off", "ignorebuilder=off\r\n", {{"HTTP_REFERER", kBuilder}}, "page=home", "42", true},
      {"a page beside the builder", "", {{"HTTP_REFERER", "http://example.org/cgi-bin/other"}}, "page=home", "42", true},
      {"an excluded IPv4 network", "ignoreaddresses=10.0.0.1, 192.0.2.0/24\r\n", {}, "page=home", "41", false},
      {"an excluded IPv6 network", "ignoreaddresses=2001:db8::/32\r\n", {{"REMOTE_ADDR", "2001:db8:7::1"}}, "page=home", "41", false},
      {"an address outside them", "ignoreaddresses=2001:db8::/32 192.0.3.0/24\r\n", {}, "page=home", "42", true},
      {"a crawler", "", {{"HTTP_USER_AGENT", kGooglebot}}, "page=home", "41", false},
      {"a crawler, rule off", "ignorecrawlers=off\r\n", {{"HTTP_USER_AGENT", kGooglebot}}, "page=home", "42", true},
      {"an unlisted new page, listed only", "listedpagesonly=on\r\n", {}, "page=new", "?", false},
      {"a listed new page, listed only", "listedpagesonly=on\r\n", {}, "page=listed", "1", true},
      {"a counted page, listed only", "listedpagesonly=on\r\n", {}, "page=home", "42", true},
  };
  for (const auto& c : cases) {
    Site site(COUNTER_BIN);
    // The crawler rule reads its list of user agents from this file.
    std::filesystem::copy_file(CRAWLER_FILE, site.Path("crawlers.txt"));
    site.Put("counter.ini", "[MAIN]\r\n" + c.ini);
    site.Put("PageRefs.txt", "listed=/listed.htm\r\n");
    site.Put("counter.txt", "home=41\r\n");
    site.Put("counter.log", "");
    std::map<std::string, std::string> env = {{"REQUEST_METHOD", "GET"},
                                              {"SCRIPT_NAME", "/cgi-bin/counter.exe"},
                                              {"QUERY_STRING", c.query},
                                              {"REMOTE_ADDR", "192.0.2.7"},
                                              {"HTTP_USER_AGENT", kBrowser},
                                              {"HTTP_REFERER", "http://example.org/index.htm"}};
    // Assignment through operator[] lets a case's entry replace the base value.
    for (const auto& [name, value] : c.env) env[name] = value;
    auto result = site.Run(env);
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(result.page.rfind(kHeader, 0), 0u) << c.what;
    EXPECT_EQ(Shown(result.page), c.shown) << c.what;
    const std::string log = ReadFile(site.Path("counter.log"));
    if (c.counted) {
      EXPECT_NE(ReadFile(site.Path("counter.txt")), "home=41\r\n") << c.what;
      // Removing "page=" leaves the page name, which starts the log entry before the address.
      std::string entry = c.query.substr(5);  // "page=" cut off
      entry.append(";").append(env["REMOTE_ADDR"]).append(";\r\n");
      EXPECT_NE(log.find(entry), std::string::npos) << c.what << log;
    } else {
      EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=41\r\n") << c.what;
      // An uncounted request writes no log line at all.
      EXPECT_EQ(log, "") << c.what;
    }
  }
}

// Started as a FastCGI application, one process answers request after
// request with the bytes it would write as CGI, each request with its own
// parameters.
TEST(CounterProgram, RunsUnchangedAsAFastCgiResponder) {
  // One site is answered by a fresh CGI process per request, the other by a single FastCGI
  // process, and both start from the same count.
  Site cgi(COUNTER_BIN), fastcgi(COUNTER_BIN);
  for (const Site* site : {&cgi, &fastcgi}) site->Put("counter.txt", "home=41\r\n");
  testsupport::FastCgiApp app(fastcgi.program);
  const std::map<std::string, std::string> requests[] = {
      {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "page=home&charlength=6"}, {"REMOTE_ADDR", "192.0.2.7"}},
      {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "page=news&style=2"}, {"REMOTE_ADDR", "2001:db8::7"}},
      {{"REQUEST_METHOD", "HEAD"}, {"QUERY_STRING", "page=home"}, {"REMOTE_ADDR", "192.0.2.8"}},
      {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "page=home"}, {"REMOTE_ADDR", "192.0.2.9"}},
  };
  // Each FastCGI answer must be byte for byte the CGI answer to the same environment.
  for (const auto& env : requests) EXPECT_EQ(app.Request(env), cgi.Run(env).page) << env.at("QUERY_STRING");
  // home goes 41, 42, unchanged on HEAD, then 43; news starts at 1.
  EXPECT_EQ(ReadFile(fastcgi.Path("counter.txt")), "home=43\r\nnews=1\r\n");
  EXPECT_EQ(ReadFile(fastcgi.Path("counter.txt")), ReadFile(cgi.Path("counter.txt")));
  std::string log = ReadFile(fastcgi.Path("counter.log"));
  // Three log lines in request order; the HEAD request is missing from them.
  EXPECT_TRUE(std::regex_match(log, std::regex("[0-9]{14} home;192\\.0\\.2\\.7;\r\n[0-9]{14} news;2001:db8::7;\r\n"
                                                "[0-9]{14} home;192\\.0\\.2\\.9;\r\n")))
      << log;
}

// Hits killed at random moments: the counter file is always whole and its
// count never goes back; the log holds only whole lines, is never behind
// the count, and is ahead of it by at most the hits that were killed.
TEST(CounterProgram, AHitKilledAtAnyMomentLeavesWholeFilesThatNeverGoBack) {
  Site site(COUNTER_BIN);
  std::string pages;
  // 3000 other pages make each rewrite of the file long enough for a kill to land in the middle of
  // it.
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    pages.append("p").append(n).append("=").append(n).append("\r\n");
  }
  site.Put("counter.txt", "home=0\r\n" + pages);
  site.Put("counter.log", "");
  // The environment is built before fork, in mutable arrays, because execve takes non-const char
  // pointers.
  char query[] = "QUERY_STRING=page=home", method[] = "REQUEST_METHOD=GET", address[] = "REMOTE_ADDR=192.0.2.7";
  char* envp[] = {query, method, address, nullptr};
  // A fixed seed makes the kill delays the same on every run.
  std::mt19937 random(15);
  int64_t last = 0, logged = 0;
  int killed = 0;
  for (int i = 0; i < 120; ++i) {
    pid_t pid = ::fork();
    // The child sends its output to /dev/null and runs the counter; 127 reports a failed exec.
    if (pid == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      char* argv[] = {site.program.data(), nullptr};
      ::execve(site.program.c_str(), argv, envp);
      ::_exit(127);
    }
    // A delay of 0 to 5999 microseconds lets the kill land before, during or after the hit.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only children ended by the signal count as killed; a hit that finished first is a whole hit.
    killed += WIFSIGNALED(status);

    const std::string text = ReadFile(site.Path("counter.txt"));
    const size_t first_end = text.find("\r\n");
    ASSERT_EQ(text.rfind("home=", 0), 0u) << "after hit " << i;
    ASSERT_NE(first_end, std::string::npos) << "after hit " << i;
    // Every line after home must be the original page list, byte for byte.
    ASSERT_EQ(text.substr(first_end + 2), pages) << "after hit " << i;
    // The count is the text from after "home=" (5 characters) up to the first CR LF.
    const int64_t count = std::stoll(text.substr(5, first_end - 5));
    EXPECT_GE(count, last) << "after hit " << i;
    last = count;

    const std::string log = ReadFile(site.Path("counter.log"));
    const std::string visit = " home;192.0.2.7;\r\n";
    // Every log line has the same length: 14 time digits plus 18 characters, 32 bytes in all, so a
    // partial line breaks the modulus.
    const size_t line_size = 14 + visit.size();
    ASSERT_EQ(log.size() % line_size, 0u) << "after hit " << i;
    for (size_t at = 0; at < log.size(); at += line_size)
      ASSERT_EQ(log.substr(at + 14, visit.size()), visit) << "after hit " << i;
    logged = static_cast<int64_t>(log.size() / line_size);
    // The log is written before the count, so it may lead by the killed hits but never trail.
    EXPECT_GE(logged, count) << "after hit " << i;
    EXPECT_LE(logged - count, killed) << "after hit " << i;
  }
  EXPECT_GT(killed, 0);
  // The next whole hit counts the visits that killed ones logged but did
  // not count, and clears what they left beside the file; the image's
  // glyph cache is kept there too, and is no file of the count.
  EXPECT_EQ(Shown(Visit(site, "page=home").page), std::to_string(logged + 1));
  EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=" + std::to_string(logged + 1) + "\r\n" + pages);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(site.dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("glyphs-", 0) != 0) left.push_back(name);
  }
  // Exactly four names other than glyph cache entries may remain in the site directory once the
  // leftovers are cleared.
  EXPECT_EQ(left.size(), 4u) << ::testing::PrintToString(left);
}

// Sixteen visitors at once, 320 visits to a file of 100,000 pages: none
// waits so long that it is not counted, and each visitor's own answers
// rise.
TEST(CounterProgram, ConcurrentVisitsToALargeFileAreAllCounted) {
  Site site(COUNTER_BIN);
  std::string pages;
  // 100,000 pages make each rewrite slow, so the sixteen visitors contend for the file.
  for (int i = 0; i < 100000; ++i) pages += "p" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  site.Put("counter.txt", pages);
  site.Put("counter.log", "");
  constexpr int kVisitors = 16, kVisits = 20;
  std::vector<std::thread> visitors;
  std::vector<std::vector<std::string>> shown(kVisitors);
  for (int v = 0; v < kVisitors; ++v)
    visitors.emplace_back([&, v] {
      // Each thread writes only to its own shown entry, so the threads share no container they
      // change.
      for (int i = 0; i < kVisits; ++i) shown[v].push_back(Shown(Visit(site, "page=p7").page));
    });
  for (std::thread& visitor : visitors) visitor.join();
  for (const std::vector<std::string>& answers : shown)
    for (size_t i = 0; i < answers.size(); ++i) {
      ASSERT_NE(answers[i], "?");
      // Each visitor's answers rise strictly; none may repeat a count or go back.
      if (i > 0) EXPECT_LT(std::stoi(answers[i - 1]), std::stoi(answers[i]));
    }
  std::string expected = pages;
  // Searching for "\np7=7\r" avoids lines such as p70; the + 1 skips the LF, and the 4 characters
  // "p7=7" become "p7=327" (7 + 16 × 20).
  expected.replace(expected.find("\np7=7\r") + 1, 4, "p7=" + std::to_string(7 + kVisitors * kVisits));
  EXPECT_EQ(ReadFile(site.Path("counter.txt")), expected);
  const std::string log = ReadFile(site.Path("counter.log"));
  // One log line per visit: 320 in all.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), kVisitors * kVisits);
}

TEST(CounterProgram, HostileOptionsStillGiveAWellFormedImage) {
  Site site(COUNTER_BIN);
  // The leading character "<" with charlength 3 pads the count 1 to "<<1", which the title must
  // show escaped as "&lt;&lt;1".
  auto result = Visit(site, "page=home&face=%22%3E%3Cscript%3E&textcolor=red%22+onload%3D%22x"
                            "&leadingchar=%3C&charlength=3&align=%3C%2Ftext%3E");
  EXPECT_EQ(result.page.find("<script"), std::string::npos) << result.page;
  // No request value may put an attribute or an element of its own into the image.
  EXPECT_EQ(result.page.find("onload"), std::string::npos) << result.page;
  EXPECT_EQ(Shown(result.page), "&lt;&lt;1");
}

}  // namespace
