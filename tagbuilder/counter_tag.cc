#include "tagbuilder/counter_tag.h"

#include "cgitools/escape.h"
#include "cgitools/field_lookup.h"
#include "platform/text.h"

namespace tagbuilder {

namespace {

constexpr size_t kWrapLength = 60;

std::string QueryValue(std::string_view value) {
  return cgitools::QueryEncode(value, /*blank_as_plus=*/true);
}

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
std::string UntrimmedField(const Builder& b, std::string_view name, std::string_view fallback) {
  std::string value;
  if (!cgitools::GetFieldValue(b.RequestData, name, value, cgitools::Quoting::Plain))
    return std::string(fallback);
  return value;
}

}  // namespace

void AddTagField(Builder& b, std::string_view name, std::string& value) {
  std::string found;
  cgitools::GetFieldValue(b.RequestData, name, found, cgitools::Quoting::Plain);
  value = platform::Trim(found);
  if (!value.empty()) b.CounterTag.append("&").append(name).append(QueryValue(value));
}

void BuildCounterTag(Builder& b) {
  b.page = UntrimmedField(b, "page=", "sample");
  b.CounterTag = "page=" + QueryValue(b.page);
  b.style = UntrimmedField(b, "style=", "0");
  AddTagField(b, "charlength=", b.charlength);
  AddTagField(b, "leadingchar=", b.leadingchar);
  if (b.style == "0") {
    AddTagField(b, "bmp=", b.bmp);
    AddTagField(b, "face=", b.face);
    AddTagField(b, "ptsize=", b.ptsize);
    AddTagField(b, "textcolor=", b.textcolor);
    AddTagField(b, "bold=", b.bold);
    AddTagField(b, "align=", b.align);
    AddTagField(b, "bgcolor=", b.bgcolor);
    AddTagField(b, "border=", b.border);
  } else {
    b.CounterTag.append("&style=").append(QueryValue(b.style));
  }
  const std::string url = ScriptUrlDirectory(b.cgi.ScriptName) + "counter.exe?" + b.CounterTag;
  std::string shown = url;
  WrapAtAmpersands(shown);
  b.CounterTag = "<img src=\"" + url +
                 "\"><br><blockquote></center><font face=verdana,arial,helv,helvetica size=-1" +
                 " color=#800000>&lt;img src=" + shown + "&gt;</font></blockquote>";
}

void WrapAtAmpersands(std::string& text) {
  if (text.size() < kWrapLength) return;
  std::string result;
  std::string_view rest = text;
  do {
    // k counts characters: the piece is rest's first k of them.
    size_t k = kWrapLength;
    while (k > 1 && rest[k - 1] != '&') --k;
    if (k == 1) {
      size_t amp = rest.find('&');
      k = amp == std::string_view::npos ? rest.size() : amp + 1;
    }
    result.append(rest.substr(0, k));
    result += "<br>";
    rest.remove_prefix(k);
  } while (rest.size() >= kWrapLength);
  result.append(rest);
  text = std::move(result);
}

}  // namespace tagbuilder
