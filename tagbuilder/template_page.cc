#include "tagbuilder/template_page.h"

#include "cgitools/error_page.h"
#include "cgitools/escape.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "tagbuilder/counter_tag.h"

namespace tagbuilder {

namespace {

enum class Fill { Face, Bold, Align, Value, Tag };

// The placeholder names in the order they are tried (no name begins
// another), and what each is replaced by: an option list, a request value
// (escaped), or the counter tag, which is the builder's own markup.
struct Placeholder {
  std::string_view name;
  Fill fill;
  TagField TagFields::*value = nullptr;
};

const Placeholder kPlaceholders[] = {
    {"face", Fill::Face},
    {"page", Fill::Value, &TagFields::page},
    {"style", Fill::Value, &TagFields::style},
    {"bmp", Fill::Value, &TagFields::bmp},
    {"ptsize", Fill::Value, &TagFields::ptsize},
    {"textcolor", Fill::Value, &TagFields::textcolor},
    {"bold", Fill::Bold},
    {"align", Fill::Align},
    {"bgcolor", Fill::Value, &TagFields::bgcolor},
    {"border", Fill::Value, &TagFields::border},
    {"leadingchar", Fill::Value, &TagFields::leadingchar},
    {"charlength", Fill::Value, &TagFields::charlength},
    {"html", Fill::Tag},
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

void WriteFill(platform::Output& out, const PageValues& values, const Placeholder& placeholder) {
  const TagFields& f = values.fields;
  switch (placeholder.fill) {
    case Fill::Face: platform::Write(out, FaceOptions(values.fonts, FieldText(f.face))); break;
    case Fill::Bold: platform::Write(out, BoldOptions(FieldText(f.bold))); break;
    case Fill::Align: platform::Write(out, AlignOptions(FieldText(f.align))); break;
    case Fill::Value: cgitools::WriteHtmlEscaped(out, FieldText(f.*placeholder.value)); break;
    case Fill::Tag: WriteCounterTag(out, f, values.script_name); break;
  }
}

}  // namespace

std::string FaceOptions(const std::vector<std::string>& fonts, std::string_view face) {
  std::string list;
  for (const std::string& entry : fonts) {
    list += platform::EqualsIgnoringAsciiCase(entry, face) ? "<option selected>" : "<option>";
    list += cgitools::HtmlEscape(entry);
    list += "\r\n";
  }
  return list;
}

std::string_view BoldOptions(std::string_view bold) {
  return platform::EqualsIgnoringAsciiCase(bold, "off") ? "<option>on<option selected>off"
                                                        : "<option selected>on<option>off";
}

std::string_view AlignOptions(std::string_view align) {
  if (platform::EqualsIgnoringAsciiCase(align, "left"))
    return "<option>right<option>center<option selected>left";
  if (platform::EqualsIgnoringAsciiCase(align, "center"))
    return "<option>right<option selected>center<option>left";
  return "<option selected>right<option>center<option>left";
}

void ExpandTemplateLine(platform::Output& out, const PageValues& values, std::string_view line) {
  size_t written = 0;  // the line up to here is out already
  for (size_t at = line.find(kMark); at != std::string_view::npos; at = line.find(kMark, written)) {
    platform::Write(out, line.substr(written, at - written));
    const Placeholder* placeholder = NameAt(line, at);
    written = at + kMark.size() + (placeholder ? placeholder->name.size() : 0);
    if (placeholder) WriteFill(out, values, *placeholder);
  }
  platform::WriteLine(out, line.substr(written));
}

void WriteTemplatePage(cgitools::Toolkit& cgi, const std::string& template_path,
                       const PageValues& values) {
  if (!platform::FileExists(template_path))
    cgitools::ShowErrorPage(cgi, template_path + " Could not be found!",
                            cgitools::ErrorPageMode::kWithHeaderThenEnd);
  const std::vector<std::string> lines = platform::LoadLines(template_path, /*nul_ends_text=*/true);
  platform::WriteLine(cgi.out(), "Content-type: text/html");
  platform::WriteLine(cgi.out(), "");
  for (const std::string& line : lines) ExpandTemplateLine(cgi.out(), values, line);
}

}  // namespace tagbuilder
