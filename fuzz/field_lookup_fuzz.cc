// Field lookup over arbitrary request data and names, in both variants.
#include <cstdint>
#include <string>
#include <string_view>

#include "cgitools/field_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the name, the rest the request data.
  size_t cut = input.find('\n');
  std::string_view name = input.substr(0, cut == std::string_view::npos ? 0 : cut);
  std::string_view request = cut == std::string_view::npos ? input : input.substr(cut + 1);
  std::string value;
  for (auto quoting : {cgitools::Quoting::Quoted, cgitools::Quoting::Plain}) {
    bool found = cgitools::GetFieldValue(request, name, value, quoting);
    if (!found && !value.empty()) __builtin_trap();
    if (value.size() > request.size()) __builtin_trap();
  }
  return 0;
}
