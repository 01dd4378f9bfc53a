#include "tagbuilder/counter_tag.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cgitools/escape.h"
#include "cgitools/field_lookup.h"

namespace tagbuilder {

using namespace counter_options;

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

// The option's place in request, also when empty; the builder's default
// when absent.
TagField FieldOf(std::string_view request, const OptionRow& option) {
  const std::string name = std::string(option.name) + "=";
  const std::optional<std::string_view> encoded =
      cgitools::FindFieldValue(request, name, cgitools::Quoting::Plain);
  return {encoded.value_or(option.form_default), option.trimmed};
}

bool IsStyleZero(const TagFields& f) { return FieldText(f[kStyle]) == "0"; }

void WriteQueryEncoded(std::string_view text,
                       const std::function<void(std::string_view piece)>& write) {
  std::string chunk;
  for (size_t at = 0; at < text.size(); at += kEncodeChunk) {
    chunk.clear();
    cgitools::AppendQueryEncoded(chunk, text.substr(at, kEncodeChunk), kBlankAsPlus);
    write(chunk);
  }
}

// "&", the name, "=" and the encoded value.
void WriteQueryField(std::string_view name, const std::string& value,
                     const std::function<void(std::string_view piece)>& write) {
  write("&");
  write(name);
  write("=");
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
  // Style comes before the font options in the table, so it is known when
  // they are read.
  bool style_zero = false;
  for (const OptionRow& option : kOptions) {
    if (option.in_tag == InTag::kFont && !style_zero) continue;
    f[option.option] = FieldOf(request, option);
    if (option.option == kStyle) style_zero = IsStyleZero(f);
  }
  return f;
}

void ForEachCounterUrlPiece(const TagFields& f, std::string_view script_name,
                            const std::function<void(std::string_view piece)>& write) {
  write(ScriptUrlDirectory(script_name));
  write("counter.exe?");
  const bool style_zero = IsStyleZero(f);
  for (const OptionRow& option : kOptions) {
    const std::string value = FieldText(f[option.option]);
    switch (option.in_tag) {
      case InTag::kAlways:
        write(option.name);
        write("=");
        WriteQueryEncoded(value, write);
        break;
      case InTag::kWhenSet:
        if (!value.empty()) WriteQueryField(option.name, value, write);
        break;
      case InTag::kInPlaceOfFont:
        if (!style_zero) WriteQueryField(option.name, value, write);
        break;
      case InTag::kFont:
        if (style_zero && !value.empty()) WriteQueryField(option.name, value, write);
        break;
    }
  }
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
