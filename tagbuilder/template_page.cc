/*
 * Expands the builder's form template into the CGI response. WriteTemplatePage checks that the
 * template is a file, writes the header, and passes each loaded line to ExpandTemplateLine.
 * ExpandTemplateLine copies the text between "%%" marks and asks NameAt which name, if any,
 * follows each mark. WriteFill then writes the matched value: escaped text, an option list built
 * by FaceOptions, BoldOptions or AlignOptions, or the raw counter tag. The only state shared along
 * this path is the Output and the read-only PageValues.
 */
#include "tagbuilder/template_page.h"

#include <optional>

#include "cgitools/error_page.h"
#include "cgitools/escape.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "tagbuilder/counter_tag.h"

namespace tagbuilder {

namespace {

// The placeholders are the counter options' names, each filled as its row
// says (a request value, escaped, or an option list), and "html", the
// counter tag, which is the builder's own markup. No name begins another,
// so the order they are tried in does not matter.
constexpr std::string_view kTagName = "html";

// The name is kept so that the caller can skip exactly its length in the line; a null option marks
// the tag placeholder.
struct Placeholder {
  std::string_view name;
  const counter_options::OptionRow* option;  // nothing for the tag
};

constexpr std::string_view kMark = "%%";

// The placeholder whose name follows the "%%" at position, if any.
std::optional<Placeholder> NameAt(std::string_view line, size_t position) {
  // A mark found by find lies inside the line, so position plus 2 is at most the line's size and
  // substr never throws; for "end%%" after is empty and no name matches.
  std::string_view after = line.substr(position + kMark.size());
  auto names = [&after](std::string_view name) {
    // A name that the line end cuts short compares a shorter piece and fails, so "%%pag" is not
    // the page placeholder.
    return platform::EqualsIgnoringAsciiCase(after.substr(0, name.size()), name);
  };
  // Only a prefix is compared, so "%%pages" matches page and leaves "s" to be written as text.
  for (const counter_options::OptionRow& option : counter_options::kOptions)
    if (names(option.name)) return Placeholder{option.name, &option};
  if (names(kTagName)) return Placeholder{kTagName, nullptr};
  return std::nullopt;
}

void WriteFill(platform::Output& out, const PageValues& values, const Placeholder& placeholder) {
  const TagFields& f = values.fields;
  if (!placeholder.option) {
    // The tag is the builder's own markup and goes out unescaped; every request value inside it is
    // encoded by WriteCounterTag.
    WriteCounterTag(out, f, values.script_name);
    return;
  }
  // FieldText gives the decoded value, trimmed when the field is flagged that way, and the option
  // lists compare against this text.
  const std::string value = FieldText(f[placeholder.option->option]);
  switch (placeholder.option->fill) {
    case counter_options::FormFill::kFaceList: platform::Write(out, FaceOptions(values.fonts, value)); break;
    case counter_options::FormFill::kOnOffList: platform::Write(out, BoldOptions(value)); break;
    case counter_options::FormFill::kAlignList: platform::Write(out, AlignOptions(value)); break;
    // Escaping keeps a value such as "\"><script>" inside the form's attribute or text.
    case counter_options::FormFill::kValue: cgitools::WriteHtmlEscaped(out, value); break;
  }
}

}  // namespace

std::string FaceOptions(const std::vector<std::string>& fonts, std::string_view face) {
  std::string list;
  for (const std::string& entry : fonts) {
    // The whole name is compared, so "Times" does not select "Times New Roman"; with no fonts the
    // list is empty.
    list += platform::EqualsIgnoringAsciiCase(entry, face) ? "<option selected>" : "<option>";
    list += cgitools::HtmlEscape(entry);
    list += "\r\n";
  }
  return list;
}

std::string_view BoldOptions(std::string_view bold) {
  // Only "off" (any ASCII case) selects off; an empty value, "on" or "off " all select on.
  return platform::EqualsIgnoringAsciiCase(bold, "off") ? "<option>on<option selected>off"
                                                        : "<option selected>on<option>off";
}

std::string_view AlignOptions(std::string_view align) {
  if (platform::EqualsIgnoringAsciiCase(align, "left"))
    return "<option>right<option>center<option selected>left";
  if (platform::EqualsIgnoringAsciiCase(align, "center"))
    return "<option>right<option selected>center<option>left";
  // Anything other than left or center, such as "centre" or an empty value, selects right.
  return "<option selected>right<option>center<option>left";
}

void ExpandTemplateLine(platform::Output& out, const PageValues& values, std::string_view line) {
  size_t written = 0;  // the line up to here is out already
  // Searching from written, which is already past the mark and its name, means inserted text is
  // never scanned. For "%%%%page", the mark at 0 has no name, so written becomes 2, and the next
  // mark at 2 is followed by page.
  for (size_t at = line.find(kMark); at != std::string_view::npos; at = line.find(kMark, written)) {
    platform::Write(out, line.substr(written, at - written));
    const std::optional<Placeholder> placeholder = NameAt(line, at);
    // An unmatched mark advances only past its two characters, so "50%% off" becomes "50 off".
    written = at + kMark.size() + (placeholder ? placeholder->name.size() : 0);
    if (placeholder) WriteFill(out, values, *placeholder);
  }
  // The rest of the line goes out even when it is empty, so an empty template line still gives a
  // CR LF.
  platform::WriteLine(out, line.substr(written));
}

void WriteTemplatePage(cgitools::Toolkit& cgi, const std::string& template_path,
                       const PageValues& values) {
  // ShowErrorPage in this mode writes its own header and ends the run by throwing, so the header
  // below is never written after it.
  if (!platform::FileExists(template_path))
    cgitools::ShowErrorPage(cgi, template_path + " Could not be found!",
                            cgitools::ErrorPageMode::kWithHeaderThenEnd);
  // Text after a NUL byte is dropped, and CR, LF and CR LF all end a line.
  const std::vector<std::string> lines = platform::LoadLines(template_path, /*nul_ends_text=*/true);
  // The empty line ends the CGI header, and each template line follows it.
  platform::WriteLine(cgi.out(), "Content-type: text/html");
  platform::WriteLine(cgi.out(), "");
  for (const std::string& line : lines) ExpandTemplateLine(cgi.out(), values, line);
}

}  // namespace tagbuilder
