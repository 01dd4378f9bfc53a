#include "tagbuilder/counter_tag.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cgitools/escape.h"
#include "cgitools/field_lookup.h"

namespace tagbuilder {

namespace {

constexpr size_t kWrapLength = 60;
constexpr bool kBlankAsPlus = true;
// How much of a value is encoded at a time on its way to the page.
constexpr size_t kEncodeChunk = 64 * 1024;

// The directory of the builder's URL, with its "/"; empty without one.
// SCRIPT_NAME comes from the request's path, so it is encoded like the
// values: it stays inside the src attribute, and the only "&" characters
// that WrapAtAmpersands sees are the ones between the fields.
std::string ScriptUrlDirectory(std::string_view script_name) {
  size_t slash = script_name.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  return cgitools::PathEncode(script_name.substr(0, slash + 1));
}

// The field's place in request, also when empty; fallback when absent.
TagField UntrimmedField(std::string_view request, std::string_view name,
                        std::string_view fallback) {
  const std::optional<std::string_view> encoded =
      cgitools::FindFieldValue(request, name, cgitools::Quoting::Plain);
  return {encoded.value_or(fallback), false};
}

// The field's place in request, used trimmed; empty when absent.
TagField TrimmedField(std::string_view request, std::string_view name) {
  return {cgitools::FindFieldValue(request, name, cgitools::Quoting::Plain).value_or(""), true};
}

bool IsStyleZero(const TagFields& f) { return FieldText(f.style) == "0"; }

void WriteQueryEncoded(std::string_view text,
                       const std::function<void(std::string_view piece)>& write) {
  std::string chunk;
  for (size_t at = 0; at < text.size(); at += kEncodeChunk) {
    chunk.clear();
    cgitools::AppendQueryEncoded(chunk, text.substr(at, kEncodeChunk), kBlankAsPlus);
    write(chunk);
  }
}

// "&", the name and the encoded value; nothing for an empty value unless
// it is written also when empty.
void WriteQueryField(std::string_view name, const TagField& field, bool also_empty,
                     const std::function<void(std::string_view piece)>& write) {
  const std::string value = FieldText(field);
  if (value.empty() && !also_empty) return;
  write("&");
  write(name);
  WriteQueryEncoded(value, write);
}

}  // namespace

std::string FieldText(const TagField& field) {
  std::string text;
  cgitools::AppendDecodedValue(text, field.encoded);
  if (!field.trimmed) return text;
  // Trimmed in place: the value may be nearly the whole request.
  auto kept = [](char c) { return static_cast<unsigned char>(c) > 32; };
  text.erase(std::find_if(text.rbegin(), text.rend(), kept).base(), text.end());
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), kept));
  return text;
}

TagFields ReadTagFields(std::string_view request) {
  TagFields f;
  f.page = UntrimmedField(request, "page=", "sample");
  f.style = UntrimmedField(request, "style=", "0");
  f.charlength = TrimmedField(request, "charlength=");
  f.leadingchar = TrimmedField(request, "leadingchar=");
  if (IsStyleZero(f)) {
    f.bmp = TrimmedField(request, "bmp=");
    f.face = TrimmedField(request, "face=");
    f.ptsize = TrimmedField(request, "ptsize=");
    f.textcolor = TrimmedField(request, "textcolor=");
    f.bold = TrimmedField(request, "bold=");
    f.align = TrimmedField(request, "align=");
    f.bgcolor = TrimmedField(request, "bgcolor=");
    f.border = TrimmedField(request, "border=");
  }
  return f;
}

void ForEachCounterUrlPiece(const TagFields& f, std::string_view script_name,
                            const std::function<void(std::string_view piece)>& write) {
  write(ScriptUrlDirectory(script_name));
  write("counter.exe?page=");
  WriteQueryEncoded(FieldText(f.page), write);
  WriteQueryField("charlength=", f.charlength, false, write);
  WriteQueryField("leadingchar=", f.leadingchar, false, write);
  if (!IsStyleZero(f)) {
    WriteQueryField("style=", f.style, true, write);
    return;
  }
  const std::pair<std::string_view, const TagField*> font_fields[] = {
      {"bmp=", &f.bmp},   {"face=", &f.face},   {"ptsize=", &f.ptsize},   {"textcolor=", &f.textcolor},
      {"bold=", &f.bold}, {"align=", &f.align}, {"bgcolor=", &f.bgcolor}, {"border=", &f.border},
  };
  for (const auto& [name, field] : font_fields) WriteQueryField(name, *field, false, write);
}

void WriteCounterTag(platform::Output& out, const TagFields& fields, std::string_view script_name) {
  auto to_page = [&out](std::string_view piece) { platform::Write(out, piece); };
  platform::Write(out, "<img src=\"");
  ForEachCounterUrlPiece(fields, script_name, to_page);
  platform::Write(out,
                  "\"><br><blockquote></center><font face=verdana,arial,helv,helvetica size=-1"
                  " color=#800000>&lt;img src=");
  AmpersandWrap wrap;
  wrap.write = to_page;
  ForEachCounterUrlPiece(fields, script_name,
                         [&wrap](std::string_view piece) { FeedWrap(wrap, piece); });
  FinishWrap(wrap);
  platform::Write(out, "&gt;</font></blockquote>");
}

void FeedWrap(AmpersandWrap& wrap, std::string_view text) {
  while (!text.empty()) {
    if (wrap.to_ampersand) {
      const size_t amp = text.find('&');
      if (amp == std::string_view::npos) {
        wrap.write(text);
        return;
      }
      wrap.write(text.substr(0, amp + 1));
      wrap.write("<br>");
      text.remove_prefix(amp + 1);
      wrap.to_ampersand = false;
      continue;
    }
    const size_t take = std::min(kWrapLength - wrap.pending.size(), text.size());
    wrap.pending.append(text.substr(0, take));
    text.remove_prefix(take);
    if (wrap.pending.size() < kWrapLength) return;
    // The rest holds 60 characters or more, and pending is its first 60:
    // the piece ends at the last "&" among characters 2 to 60 ...
    size_t k = kWrapLength;
    while (k > 1 && wrap.pending[k - 1] != '&') --k;
    if (k == 1 && wrap.pending[0] != '&') {
      // ... or else runs to the first "&" wherever it stands, or the end.
      wrap.write(wrap.pending);
      wrap.pending.clear();
      wrap.to_ampersand = true;
      continue;
    }
    wrap.write(std::string_view(wrap.pending).substr(0, k));
    wrap.write("<br>");
    wrap.pending.erase(0, k);
  }
}

void FinishWrap(AmpersandWrap& wrap) {
  // A piece that runs to the end still gets its "<br>"; a rest shorter
  // than 60 characters stands as it is.
  if (wrap.to_ampersand) wrap.write("<br>");
  else wrap.write(wrap.pending);
  wrap.pending.clear();
  wrap.to_ampersand = false;
}

void WrapAtAmpersands(std::string& text) {
  std::string result;
  AmpersandWrap wrap;
  wrap.write = [&result](std::string_view piece) { result.append(piece); };
  FeedWrap(wrap, text);
  FinishWrap(wrap);
  text = std::move(result);
}

}  // namespace tagbuilder
