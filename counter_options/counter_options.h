// The counter's options: the one list of the names that a counter URL
// carries, what the builder does with each and what the counter accepts.
//
// The builder reads each option from its form's request, writes the
// counter tag's query in the table's order (page first, the two digit
// options, then style, or the font options when style is "0") and fills the
// form template's placeholder of the same name; the counter reads the same
// names from its query and draws with each value its check accepts, the
// row's default in place of any other. Every value comes from a URL anyone
// can write, which is why each has a check.
//
// A name is matched exactly in a query and ignoring ASCII case after a
// template's "%%"; no name begins another, so the first letters after "%%"
// name at most one option.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace counter_options {

// The options, in the order of the table and of the counter tag's query.
enum Option : uint8_t {
  kPage,
  kCharlength,
  kLeadingchar,
  kStyle,
  kBmp,
  kFace,
  kPtsize,
  kTextcolor,
  kBold,
  kAlign,
  kBgcolor,
  kBorder,
};
inline constexpr size_t kOptionCount = 12;

// When the builder's tag carries an option.
enum class InTag {
  kAlways,        // first, right after "?", also when empty (page)
  kWhenSet,       // when not empty
  kInPlaceOfFont, // when style is not "0", also when empty (style)
  kFont,          // when style is "0" and the value is not empty
};

// What the form template's placeholder of the option shows.
enum class FormFill {
  kValue,      // the value, HTML-escaped
  kFaceList,   // the installed faces, the chosen one selected
  kOnOffList,  // on and off, the chosen one selected
  kAlignList,  // right, center and left, the chosen one selected
};

// What the counter accepts for an option; it uses the row's default in
// place of anything else.
enum class Check {
  kPage,       // checked against what the counter files can hold (counter/request.h)
  kNumber,     // a whole number of at most 9 digits in [low, high]
  kFirstChar,  // the first character, when it is printable ASCII
  kStyle,      // "1", "2" or "3", a fixed look
  kPicture,    // a picture name the counter can draw (counter/image_background.h)
  kFontName,   // up to 64 letters, digits, blanks, ".", "-" and "_"
  kColour,     // "#rgb" or "#rrggbb" ("#" may be left out) or up to 20 letters; lower case
  kOnOff,      // "on" or "off", ignoring ASCII case
  kAlign,      // "left", "center" or "right", ignoring ASCII case
};

struct OptionRow {
  Option option;
  std::string_view name;  // in the query, the form's request and the template
  InTag in_tag;
  bool trimmed;                   // the builder uses the value without blanks around it
  std::string_view form_default;  // the builder's value when its request lacks the option
  FormFill fill;
  Check check;
  int low, high;                     // the range of a kNumber
  std::string_view counter_default;  // what the counter uses in place of a value it refuses
};

inline constexpr OptionRow kOptions[kOptionCount] = {
    // option, name, in the tag, trimmed, builder's default, form, check, range, counter's default
    {kPage, "page", InTag::kAlways, false, "sample", FormFill::kValue, Check::kPage, 0, 0, ""},
    {kCharlength, "charlength", InTag::kWhenSet, true, "", FormFill::kValue, Check::kNumber, 0, 20, "0"},
    {kLeadingchar, "leadingchar", InTag::kWhenSet, true, "", FormFill::kValue, Check::kFirstChar, 0, 0, "0"},
    {kStyle, "style", InTag::kInPlaceOfFont, false, "0", FormFill::kValue, Check::kStyle, 0, 0, "0"},
    {kBmp, "bmp", InTag::kFont, true, "", FormFill::kValue, Check::kPicture, 0, 0, ""},
    {kFace, "face", InTag::kFont, true, "", FormFill::kFaceList, Check::kFontName, 0, 0, "DejaVu Sans"},
    {kPtsize, "ptsize", InTag::kFont, true, "", FormFill::kValue, Check::kNumber, 6, 72, "16"},
    {kTextcolor, "textcolor", InTag::kFont, true, "", FormFill::kValue, Check::kColour, 0, 0, "#000000"},
    {kBold, "bold", InTag::kFont, true, "", FormFill::kOnOffList, Check::kOnOff, 0, 0, "off"},
    {kAlign, "align", InTag::kFont, true, "", FormFill::kAlignList, Check::kAlign, 0, 0, "right"},
    {kBgcolor, "bgcolor", InTag::kFont, true, "", FormFill::kValue, Check::kColour, 0, 0, "#ffffff"},
    {kBorder, "border", InTag::kFont, true, "", FormFill::kValue, Check::kNumber, 0, 10, "0"},
};

// One value per option, looked up by the option.
template <typename T>
struct OptionValues {
  std::array<T, kOptionCount> values{};
  T& operator[](Option option) { return values[option]; }
  const T& operator[](Option option) const { return values[option]; }
};

// The row of the option named exactly name, or nothing.
const OptionRow* FindOption(std::string_view name);

// The value the counter uses for option: value as its check accepts and
// normalises it, else the row's default. A page and a picture name come
// back as they are: the counter checks them where it uses them.
std::string CounterValue(Option option, std::string_view value);

// The same for a kNumber option, as a number.
int CounterNumber(Option option, std::string_view value);

}  // namespace counter_options
