#include "tagbuilder/counter_tag.h"

#include "cgitools/escape.h"
#include "cgitools/field_lookup.h"
#include "platform/text.h"

namespace tagbuilder {

namespace {

constexpr size_t kWrapLength = 60;
constexpr bool kBlankAsPlus = true;

// The directory of the builder's URL, with its "/"; empty without one.
// SCRIPT_NAME comes from the request's path, so it is encoded like the
// values: it stays inside the src attribute, and the only "&" characters
// that WrapAtAmpersands sees are the ones between the fields.
std::string ScriptUrlDirectory(const std::string& script_name) {
  size_t slash = script_name.rfind('/');
  if (slash == std::string::npos) return std::string();
  return cgitools::PathEncode(std::string_view(script_name).substr(0, slash + 1));
}

// The field's value as it came, also when empty; fallback when absent.
std::string UntrimmedField(std::string_view request, std::string_view name,
                           std::string_view fallback) {
  std::string value;
  if (!cgitools::GetFieldValue(request, name, value, cgitools::Quoting::Plain))
    return std::string(fallback);
  return value;
}

// The query's fields after "page=", each name with its "=" and its value,
// in their order; a value that stays out of the query is left out here.
struct QueryField {
  std::string_view name;
  const std::string* value;
};

std::vector<QueryField> QueryFields(const TagFields& f) {
  std::vector<QueryField> fields;
  auto add = [&fields](std::string_view name, const std::string& value) {
    if (!value.empty()) fields.push_back({name, &value});
  };
  add("charlength=", f.charlength);
  add("leadingchar=", f.leadingchar);
  if (f.style == "0") {
    add("bmp=", f.bmp);
    add("face=", f.face);
    add("ptsize=", f.ptsize);
    add("textcolor=", f.textcolor);
    add("bold=", f.bold);
    add("align=", f.align);
    add("bgcolor=", f.bgcolor);
    add("border=", f.border);
  } else {
    fields.push_back({"style=", &f.style});  // also when empty
  }
  return fields;
}

}  // namespace

std::string AddTagField(std::string_view request, std::string_view name) {
  std::string found;
  cgitools::GetFieldValue(request, name, found, cgitools::Quoting::Plain);
  return platform::Trim(found);
}

TagFields ReadTagFields(std::string_view request) {
  TagFields f;
  f.page = UntrimmedField(request, "page=", "sample");
  f.style = UntrimmedField(request, "style=", "0");
  f.charlength = AddTagField(request, "charlength=");
  f.leadingchar = AddTagField(request, "leadingchar=");
  if (f.style == "0") {
    f.bmp = AddTagField(request, "bmp=");
    f.face = AddTagField(request, "face=");
    f.ptsize = AddTagField(request, "ptsize=");
    f.textcolor = AddTagField(request, "textcolor=");
    f.bold = AddTagField(request, "bold=");
    f.align = AddTagField(request, "align=");
    f.bgcolor = AddTagField(request, "bgcolor=");
    f.border = AddTagField(request, "border=");
  }
  return f;
}

std::string MakeCounterUrl(const TagFields& fields, const std::string& script_name) {
  const std::string head = ScriptUrlDirectory(script_name) + "counter.exe?page=";
  const std::vector<QueryField> query = QueryFields(fields);
  // Made at its final size: the URL may be three times the request.
  size_t size = head.size() + cgitools::QueryEncodedSize(fields.page, kBlankAsPlus);
  for (const QueryField& field : query)
    size += 1 + field.name.size() + cgitools::QueryEncodedSize(*field.value, kBlankAsPlus);
  std::string url;
  url.reserve(size);
  url += head;
  cgitools::AppendQueryEncoded(url, fields.page, kBlankAsPlus);
  for (const QueryField& field : query) {
    url += '&';
    url += field.name;
    cgitools::AppendQueryEncoded(url, *field.value, kBlankAsPlus);
  }
  return url;
}

void WriteCounterTag(platform::Output& out, std::string_view counter_url) {
  platform::Write(out, "<img src=\"");
  platform::Write(out, counter_url);
  platform::Write(out,
                  "\"><br><blockquote></center><font face=verdana,arial,helv,helvetica size=-1"
                  " color=#800000>&lt;img src=");
  ForEachWrapPiece(counter_url, [&out](std::string_view piece, bool break_after) {
    platform::Write(out, piece);
    if (break_after) platform::Write(out, "<br>");
  });
  platform::Write(out, "&gt;</font></blockquote>");
}

void ForEachWrapPiece(std::string_view text,
                      const std::function<void(std::string_view piece, bool break_after)>& use) {
  std::string_view rest = text;
  while (rest.size() >= kWrapLength) {
    // k counts characters: the piece is rest's first k of them.
    size_t k = kWrapLength;
    while (k > 1 && rest[k - 1] != '&') --k;
    if (k == 1) {
      size_t amp = rest.find('&');
      k = amp == std::string_view::npos ? rest.size() : amp + 1;
    }
    use(rest.substr(0, k), true);
    rest.remove_prefix(k);
  }
  if (!rest.empty()) use(rest, false);
}

void WrapAtAmpersands(std::string& text) {
  std::string result;
  ForEachWrapPiece(text, [&result](std::string_view piece, bool break_after) {
    result.append(piece);
    if (break_after) result += "<br>";
  });
  text = std::move(result);
}

}  // namespace tagbuilder
