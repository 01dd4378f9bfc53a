// The multipart decoder over arbitrary bodies: the first line is the
// boundary as the content type gives it, the rest the body. Uploads go to a
// temporary folder that is emptied after each input and removed at exit,
// under bounds small enough for inputs to reach them.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "cgitools/multipart.h"

namespace {

namespace fs = std::filesystem;

// The line rule written the slow and obvious way: grow the window by 256
// bytes until it holds a LF, then take the first CR LF or LF CR in it, or
// else the first LF.
std::string ReferenceLine(std::string_view body, size_t& position) {
  std::string_view rest = body.substr(position);
  size_t window = 0;
  do window = std::min(rest.size(), window + 256);
  while (window < rest.size() && rest.substr(0, window).find('\n') == std::string_view::npos);
  std::string_view in = rest.substr(0, window);
  for (size_t i = 0; i + 1 < in.size(); ++i) {
    if ((in[i] == '\r' && in[i + 1] == '\n') || (in[i] == '\n' && in[i + 1] == '\r')) {
      position += i + 2;
      return std::string(rest.substr(0, i));
    }
  }
  size_t lf = in.find('\n');
  if (lf == std::string_view::npos) {
    position = body.size();
    return std::string(rest);
  }
  position += lf + 1;
  return std::string(rest.substr(0, lf));
}

struct UploadRoot {
  std::string root;
  UploadRoot() {
    char name[] = "/tmp/multipart_fuzz_XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    root = name;
    fs::create_directory(root + "/temp");
  }
  ~UploadRoot() { fs::remove_all(root); }
  // Whether every saved file holds bytes of the body as they stand there,
  // within the bound on their size, and they are count files; then removes
  // them all.
  bool SavedOnlyFrom(std::string_view body, size_t count, size_t max_size) const {
    bool from_body = true;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(root + "/temp")) {
      ++files;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      from_body = from_body && body.find(content) != std::string_view::npos &&
                  content.size() <= max_size;
      fs::remove_all(entry.path());
    }
    return from_body && files == count;
  }
};

const UploadRoot& Root() {
  static UploadRoot root;
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  if (cut == std::string_view::npos) return 0;
  std::string boundary(input.substr(0, cut));
  std::string_view body = input.substr(cut + 1);
  if (boundary.find('\0') != std::string::npos) return 0;

  for (size_t position = 0, expected = 0; position < body.size();) {
    if (cgitools::ReadBodyLine(body, position) != ReferenceLine(body, expected) || position != expected)
      __builtin_trap();
  }

  const UploadRoot& root = Root();
  std::string stored;
  if (!cgitools::IsMultipartRequest("multipart/form-data; boundary=" + boundary, stored))
    __builtin_trap();
  cgitools::Uploads uploads{root.root + "/", 3, 64, {}, {}};
  std::string request_data, err;
  const bool decoded = cgitools::DecodeMultipart(stored, body, uploads, &request_data, &err);
  // A failed body brings no data, and one that broke a bound leaves no file.
  if (!decoded && !request_data.empty()) __builtin_trap();
  const bool bound_broken = !decoded && (err == cgitools::kTooManyFiles || err == cgitools::kFileTooLarge);
  if (bound_broken && !uploads.saved.empty()) __builtin_trap();
  if (!root.SavedOnlyFrom(body, uploads.saved.size(), uploads.max_file_size)) __builtin_trap();
  return 0;
}
