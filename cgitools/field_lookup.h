// Finding one field in the request data.
//
// The lookup does not parse the request: it finds the name (given with its
// "=") as plain text, ignoring ASCII case, anywhere in the data, and decodes
// the value that follows it up to "&". The viewer also accepts a value in
// single or double quotes, which then runs to the matching quote: the
// caller says which. A lookup makes no copy of the data, so looking up many
// fields in a large request costs a pass over it each and no memory.
#pragma once

#include <string>
#include <string_view>

namespace cgitools {

enum class Quoting { Quoted, Plain };

// The value of the hexadecimal-looking window as the decoder reads it:
// leading blanks skipped, then letters and digits, a letter counting its low
// four bits plus 9.
unsigned HexValue(std::string_view window);

// Empties value, then fills it with the decoded value when name occurs in
// data. Returns whether it occurs.
bool GetFieldValue(std::string_view data, std::string_view name, std::string& value,
                   Quoting quoting);

}  // namespace cgitools
