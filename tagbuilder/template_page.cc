#include "tagbuilder/template_page.h"

#include "cgitools/error_page.h"
#include "cgitools/escape.h"
#include "platform/output.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace tagbuilder {

namespace {

using OptionList = void (*)(const Builder&, std::string&, size_t);

// The placeholder names in the order they are tried (no name begins
// another). Each is replaced by an option list or by a builder text; the
// request's values are escaped, CounterTag is the builder's own markup.
struct Placeholder {
  std::string_view name;
  OptionList options;
  std::string Builder::*text;
  bool escape;
};

const Placeholder kPlaceholders[] = {
    {"face", FaceOptions, nullptr, false},
    {"page", nullptr, &Builder::page, true},
    {"style", nullptr, &Builder::style, true},
    {"bmp", nullptr, &Builder::bmp, true},
    {"ptsize", nullptr, &Builder::ptsize, true},
    {"textcolor", nullptr, &Builder::textcolor, true},
    {"bold", BoldOptions, nullptr, false},
    {"align", AlignOptions, nullptr, false},
    {"bgcolor", nullptr, &Builder::bgcolor, true},
    {"border", nullptr, &Builder::border, true},
    {"leadingchar", nullptr, &Builder::leadingchar, true},
    {"charlength", nullptr, &Builder::charlength, true},
    {"html", nullptr, &Builder::CounterTag, false},
};

constexpr std::string_view kMark = "%%";

// The placeholder whose name follows the "%%" at position, if any.
const Placeholder* NameAt(std::string_view line, size_t position) {
  std::string_view after = line.substr(position + kMark.size());
  for (const Placeholder& placeholder : kPlaceholders)
    if (platform::EqualsIgnoringAsciiCase(after.substr(0, placeholder.name.size()), placeholder.name))
      return &placeholder;
  return nullptr;
}

}  // namespace

void ReplaceAt(std::string& text, size_t position, size_t count, std::string_view replacement) {
  text.erase(position, count);
  if (!replacement.empty()) text.insert(position, replacement);
}

void FaceOptions(const Builder& b, std::string& text, size_t position) {
  const std::string selected = platform::LowerCase(b.face);
  std::string list;
  for (const std::string& entry : b.FontList) {
    list += platform::LowerCase(entry) == selected ? "<option selected>" : "<option>";
    list += cgitools::HtmlEscape(entry);
    list += "\r\n";
  }
  ReplaceAt(text, position, 6, list);
}

void BoldOptions(const Builder& b, std::string& text, size_t position) {
  ReplaceAt(text, position, 6,
            platform::EqualsIgnoringAsciiCase(b.bold, "off") ? "<option>on<option selected>off"
                                                             : "<option selected>on<option>off");
}

void AlignOptions(const Builder& b, std::string& text, size_t position) {
  std::string_view list = "<option selected>right<option>center<option>left";
  if (platform::EqualsIgnoringAsciiCase(b.align, "left"))
    list = "<option>right<option>center<option selected>left";
  else if (platform::EqualsIgnoringAsciiCase(b.align, "center"))
    list = "<option>right<option selected>center<option>left";
  ReplaceAt(text, position, 7, list);
}

std::string ExpandTemplateLine(const Builder& b, std::string line) {
  for (size_t at = line.find(kMark); at != std::string::npos;) {
    const Placeholder* placeholder = NameAt(line, at);
    const size_t removed = kMark.size() + (placeholder ? placeholder->name.size() : 0);
    const size_t before = line.size();
    if (!placeholder)
      ReplaceAt(line, at, removed, {});
    else if (placeholder->options)
      placeholder->options(b, line, at);
    else if (placeholder->escape)
      ReplaceAt(line, at, removed, cgitools::HtmlEscape(b.*placeholder->text));
    else
      ReplaceAt(line, at, removed, b.*placeholder->text);
    // Go on behind the inserted text.
    at = line.find(kMark, at + (line.size() + removed - before));
  }
  platform::WriteLine(*b.cgi.Out, line);
  return line;
}

void WriteTemplatePage(Builder& b) {
  if (!platform::FileExists(b.BuildFilePath))
    cgitools::ShowErrorPage(b.cgi, b.BuildFilePath + " Could not be found!", true, true);
  const std::vector<std::string> lines = platform::LoadLines(b.BuildFilePath, /*nul_ends_text=*/true);
  platform::WriteLine(*b.cgi.Out, "Content-type: text/html");
  platform::WriteLine(*b.cgi.Out, "");
  for (const std::string& line : lines) ExpandTemplateLine(b, line);
}

}  // namespace tagbuilder
