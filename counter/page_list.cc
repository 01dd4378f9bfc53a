#include "counter/page_list.h"

#include "platform/failure.h"
#include "platform/text_file.h"

namespace counter {

bool IsListedPage(const std::string& path, std::string_view page) {
  if (!platform::FileExists(path)) return false;
  try {
    for (const std::string& line : platform::LoadLines(path))
      if (std::string_view(line).substr(0, line.find('=')) == page) return true;
  } catch (const platform::Failure&) {
    // Held by a writer past the lock wait, or unreadable: no page is listed.
  }
  return false;
}

}  // namespace counter
