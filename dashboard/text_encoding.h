// Text from the data files as UTF-8.
//
// The counter's files carry no character set: page references, page
// addresses and visitor addresses may be UTF-8 or Latin-1. Every page and
// export of the dashboard writes UTF-8, by one rule: a valid UTF-8 sequence
// is kept as it is, and any other byte is read as the Latin-1 character of
// the same code. ASCII text, valid UTF-8 and plain Latin-1 text therefore
// all come out as their writer meant them.
#pragma once

#include <string>
#include <string_view>

namespace dashboard {

std::string ToUtf8(std::string_view bytes);

}  // namespace dashboard
