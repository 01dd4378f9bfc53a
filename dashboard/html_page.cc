/*
 * Holds the one style sheet of every dashboard page and writes a page in three calls:
 * WriteHtmlHeader for the CGI headers, WritePageHead for the document head and navigation, and
 * WritePageFoot to close the document. The Content-Security-Policy header is computed from the
 * same kPageStyle that WritePageHead embeds, so the allowed hash follows any edit of the style.
 */
#include "dashboard/html_page.h"

#include <string>

#include "dashboard/html_csp.h"

namespace dashboard {

// One column that fits a phone, wider boxes side by side on a wide screen;
// tables break long names instead of widening the page.
const std::string_view kPageStyle = R"(
*{box-sizing:border-box}
body{margin:0;font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;color:#1a1a2e;background:#f4f5f8}
header,main,footer{max-width:72rem;margin:0 auto;padding:0 1rem}
header{padding-top:1rem}
h1{font-size:1.5rem;margin:.2rem 0}
h2{font-size:1.15rem;margin:0 0 .6rem}
a{color:#1747a6}
nav ul{list-style:none;margin:.4rem 0;padding:0;display:flex;flex-wrap:wrap;gap:.3rem .9rem}
.presets a,.presets strong{display:inline-block;padding:.15rem .55rem;border:1px solid #b8c0d6;border-radius:1rem;background:#fff;text-decoration:none}
.presets strong{background:#1747a6;color:#fff;border-color:#1747a6;font-weight:600}
section{background:#fff;border:1px solid #dde1ea;border-radius:.5rem;padding:1rem;margin:1rem 0;min-width:0}
.grid{display:grid;gap:0 1rem;grid-template-columns:minmax(0,1fr)}
@media (min-width:60rem){.grid{grid-template-columns:minmax(0,1fr) minmax(0,1fr)}}
.period{font-size:1.05rem;font-weight:600;margin:.3rem 0}
form{display:flex;flex-wrap:wrap;gap:.5rem 1rem;align-items:end;margin:.6rem 0}
label{display:flex;flex-direction:column;font-size:.9rem}
input,button{font:inherit;padding:.25rem .4rem}
button{background:#1747a6;color:#fff;border:0;border-radius:.3rem;padding:.35rem 1rem}
.step{display:flex;justify-content:space-between;gap:1rem;flex-wrap:wrap}
.message{border-left:.3rem solid #b3261e;background:#fdf0ef;padding:.6rem .9rem}
.totals{display:grid;gap:.8rem;grid-template-columns:repeat(auto-fit,minmax(11rem,1fr));margin:0}
.totals div{border:1px solid #dde1ea;border-radius:.4rem;padding:.6rem .8rem}
.totals dt{font-size:.9rem}
.totals dd{margin:0}
.figure{font-size:1.8rem;font-weight:700}
.up{color:#146c2e}
.down{color:#a4161a}
.same{color:#4a4a5a}
.note{font-size:.9rem;color:#4a4a5a}
figure{margin:0}
figcaption{font-weight:600;margin-bottom:.3rem}
svg.chart{display:block;width:100%;height:10rem;background:#fafbfd;border-bottom:1px solid #8a91a6}
svg.profile{height:6rem}
svg .v{fill:#4a78c8}
svg .u{fill:#16306b}
svg .b{fill:#4a78c8}
.scale{display:flex;justify-content:space-between;font-size:.8rem;color:#4a4a5a}
.top{justify-content:flex-end}
.ticks{display:grid;font-size:.75rem;color:#4a4a5a;text-align:center}
.ticks7{grid-template-columns:repeat(7,1fr)}
.ticks24{grid-template-columns:repeat(24,1fr)}
.legend{font-size:.85rem;margin:.3rem 0}
.key{display:inline-block;width:.9rem;height:.6rem;margin:0 .3rem 0 .6rem}
.key.v{background:#4a78c8}
.key.u{background:#16306b}
details{margin-top:.4rem}
summary{cursor:pointer;color:#1747a6}
table{width:100%;border-collapse:collapse;table-layout:fixed;font-size:.95rem}
th,td{text-align:left;padding:.3rem .4rem;border-bottom:1px solid #e6e8ef;overflow-wrap:anywhere;vertical-align:top}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
th{overflow-wrap:normal}
th.n{width:4.6rem}
.share{width:24%;padding-left:.6rem}
th.when{width:6.6rem}
th.visitor{width:50%}
.nowrap{white-space:nowrap}
@media (min-width:40rem){th.when{width:11rem}}
svg.bar{display:block;width:100%;height:.7rem}
.address{display:block;font-size:.85rem}
footer{font-size:.85rem;color:#4a4a5a;padding-bottom:2rem}
@media (max-width:30rem){header,main,footer{padding:0 .5rem}section{padding:.75rem}th,td{padding:.3rem .2rem}th.n{width:4.3rem}}
)";

// Must come before any page text. The headers are written one per line and ended by an empty line.
void WriteHtmlHeader(platform::Output& out, std::string_view status) {
  // A CGI response with no Status line is taken as 200 OK, so a status line is written only when
  // one is given.
  if (!status.empty()) platform::WriteLine(out, "Status: " + std::string(status));
  platform::WriteLine(out, "Content-type: text/html; charset=utf-8");
  // The policy hashes kPageStyle anew on every call.
  platform::WriteLine(out, "Content-Security-Policy: " + ContentSecurityPolicy(kPageStyle));
  // Keeps browsers from treating the response as any type other than the declared HTML.
  platform::WriteLine(out, "X-Content-Type-Options: nosniff");
  // The empty line ends the headers; whatever is written next is the body.
  platform::WriteLine(out, "");
}

void WritePageHead(platform::Output& out, std::string_view title) {
  platform::Write(out,
                  "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  platform::Write(out, title);
  // Nothing may stand between <style> and the style text, or between the text and </style>. The
  // policy's hash covers the block's exact text, including the raw string's leading and trailing
  // newlines, and any extra byte would make the browser drop the whole style.
  platform::Write(out, " · Site dashboard</title>\n<style>");
  platform::Write(out, kPageStyle);
  // The navigation links are relative, so they resolve against the directory of the current page's
  // address.
  platform::Write(out,
                  "</style>\n</head>\n<body>\n<header>\n<h1>Site dashboard</h1>\n"
                  "<nav aria-label=\"Views\"><ul>"
                  "<li><a href=\"dashboard\">Overview</a></li>"
                  "<li><a href=\"dashboard?view=visits\">Visits</a></li>"
                  "<li><a href=\"statsboard\">Counter statistics</a></li>"
                  "<li><a href=\"statsboard?reqtype=viewlog\">Whole visit log</a></li>"
                  "<li><a href=\"statsboard?reqtype=daystat\">Today's counts</a></li>"
                  "</ul></nav>\n</header>\n<main>\n");
}

// Closes the main, body and html elements that WritePageHead opened, so it must follow that call
// once per page.
void WritePageFoot(platform::Output& out) {
  platform::Write(out,
                  "</main>\n<footer><p>Figures from the hit counter's visit log: a visit is one "
                  "line of the log, a visitor one address. Dates are the server's local dates.</p>"
                  "</footer>\n</body>\n</html>\n");
}

}  // namespace dashboard
