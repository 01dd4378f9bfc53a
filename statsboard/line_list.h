// The lines of a loaded data file, in file order.
#pragma once

#include <string>
#include <vector>

namespace statsboard {

using LineList = std::vector<std::string>;

}  // namespace statsboard
