/*
 * Writes the page a program shows for a request it cannot serve: either a template file with the
 * message put in, or the built-in page ending with the contact link. ShowErrorPage tries the
 * template first. When FillTemplate cannot read it, the toolkit is switched to the built-in page,
 * which the final check then writes, and later calls in the same run go straight there. In
 * kWithHeaderThenEnd mode the header comes first, and the call ends the run by throwing
 * platform::EndOfRun.
 */
#include "cgitools/error_page.h"

#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace cgitools {

namespace {

constexpr std::string_view kPlaceholder = "%%message%%";

// The template with the message in place of its first placeholder, as
// lines; false when the template cannot be read. A template held past the
// lock wait or unreadable is no failure of the run, only of the template:
// this is the one place the toolkit catches platform::Failure.
bool FillTemplate(const std::string& path, std::string_view message,
                  std::vector<std::string>* lines) {
  if (!platform::FileExists(path)) return false;
  try {
    std::string text;
    for (const std::string& line : platform::LoadLines(path)) text += line + "\r\n";
    // Searched in a lower-cased copy, so the placeholder matches in any case, as %%MESSAGE%%; only
    // the first one is replaced.
    size_t at = platform::LowerCase(text).find(kPlaceholder);
    if (at != std::string::npos) text.replace(at, kPlaceholder.size(), message);
    *lines = platform::SplitLines(text);
    return true;
  } catch (const platform::Failure&) {
    return false;
  }
}

std::string SubjectOf(std::string_view message) {
  std::string subject;
  // Only blanks become %20 in the mail subject; every other byte goes in as it is.
  for (char c : message) subject += c == ' ' ? std::string("%20") : std::string(1, c);
  return subject;
}

void WriteBuiltInPage(Toolkit& cgi, std::string_view message) {
  platform::Output& out = cgi.out();
  using platform::WriteLine;
  WriteLine(out, "<html><body bgcolor=\"#FFFFFF\" text=\"#000080\" link=\"#0000FF\" vlink=\"#800080\" ");
  WriteLine(out, "alink=\"#FF0000\"><br><br><center><table width=400 border=1><tr><td><center>");
  WriteLine(out, "<img vspace=20 src=\"../images/zandero.gif\" width=66 height=66 ");
  WriteLine(out, "border=1 alt=\"Zandero Logo\"><br><br><font face=Verdana,Arial,");
  WriteLine(out, "Helvetica,Helv size=+2 color=#000080>Sorry An Error Has Occured!");
  WriteLine(out, "</font></h1><br><font face=Verdana,Arial,Helvetica,Helv size=-1 ");
  WriteLine(out, "color=#000080>Error Message: ");
  WriteLine(out, message);
  WriteLine(out, "<br><br>Hit the back button of your browser and try again.<br>");
  std::string link(cgi.contact().before_subject);
  link += SubjectOf(message);
  link += cgi.contact().after_subject;
  WriteLine(out, link);
  WriteLine(out, "<br>&nbsp;<br></center></td></tr></table></center></body></html>");
}

}  // namespace

void ShowErrorPage(Toolkit& cgi, std::string_view message, ErrorPageMode mode) {
  platform::Output& out = cgi.out();
  if (mode == ErrorPageMode::kWithHeaderThenEnd) {
    platform::WriteLine(out, "Content-type: text/html");
    platform::WriteLine(out, "");
  }
  if (cgi.error_template() != "default") {
    std::vector<std::string> lines;
    if (FillTemplate(cgi.error_template(), message, &lines)) {
      for (const std::string& line : lines) platform::WriteLine(out, line);
    } else {
      // Sets the template to "default" for the rest of the run, which makes the check below write
      // the built-in page instead.
      cgi.UseBuiltInErrorPage();
    }
  }
  if (cgi.error_template() == "default") WriteBuiltInPage(cgi, message);
  if (mode == ErrorPageMode::kWithHeaderThenEnd) throw platform::EndOfRun{};
}

}  // namespace cgitools
