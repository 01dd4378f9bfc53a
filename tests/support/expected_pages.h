// The expected pages and the data fixtures that the program tests share
// with the end-to-end tests, as files under tests/: expected/PROGRAM/NAME
// holds a page body as the server sends it after the CGI header, with
// lines ending in LF (CR LF on the page); fixture/SET/ holds a site's data
// files. In both, @TODAY@, @YESTERDAY@ and @DAYBEFORE@ stand for the run's
// local dates as yyyymmdd, and @TODAY_SLASHED@ and the like as yyyy/mm/dd.
#pragma once

#include <string>

#include "tests/support/cgi_site.h"

namespace testsupport {

// The CGI header of an HTML page.
inline const std::string kHtmlHeader = "Content-type: text/html\r\n\r\n";

// The text with the date marks filled in.
std::string FillDates(std::string text);

// The expected page body tests/expected/NAME, dates filled in, lines
// ending in CR LF.
std::string ExpectedPage(const std::string& name);

// What every page of the viewer starts with: the CGI header and the page
// head of tests/expected/statsboard/head.html.
std::string ViewerHead();

// Puts the data file tests/fixture/SET/FILE into the site as as (FILE by
// default), dates filled in, bytes otherwise unchanged.
void PutFixture(const Site& site, const std::string& set, const std::string& file,
                const std::string& as = "");

}  // namespace testsupport
