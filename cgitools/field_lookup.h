// Finding one field in the request data.
//
// The lookup does not parse the request: it finds the name (given with its
// "=") as plain text, ignoring ASCII case, anywhere in the data, and decodes
// the value that follows it up to "&". The viewer also accepts a value in
// single or double quotes, which then runs to the matching quote: the
// caller says which. A lookup makes no copy of the data, so looking up many
// fields in a large request costs a pass over it each and no memory.
//
// Fields may overlap: a name can stand inside another field's value, so a
// crafted request can make every field's value nearly the whole request. A
// caller that keeps many values of a large request therefore keeps where
// each stands (FindFieldValue) and decodes one at a time where it is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cgitools {

enum class Quoting { Quoted, Plain };

// The value of the hexadecimal-looking window as the decoder reads it:
// leading blanks skipped, then letters and digits, a letter counting its low
// four bits plus 9.
unsigned HexValue(std::string_view window);

// Where the value of name stands in data, still encoded: from behind the
// name (and an opening quote) to where decoding stops, each escape whole.
// Nothing when name does not occur.
std::optional<std::string_view> FindFieldValue(std::string_view data, std::string_view name,
                                               Quoting quoting);

// Appends the decoded text of a value that FindFieldValue found.
void AppendDecodedValue(std::string& value, std::string_view encoded);

// Empties value, then fills it with the decoded value when name occurs in
// data. Returns whether it occurs.
bool GetFieldValue(std::string_view data, std::string_view name, std::string& value,
                   Quoting quoting);

}  // namespace cgitools
