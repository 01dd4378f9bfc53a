// Decode times of large multipart bodies: a body that is one 10 MB line, a
// field whose value is one 10 MB line, and a 50 MB file upload (saved to a
// temp folder under /tmp, removed after each run). Reports min, average and
// max over a few runs after one warm-up run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <stdlib.h>
#include <string>

#include "cgitools/multipart.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;
constexpr size_t kMB = 1024 * 1024;

void Report(const char* what, const std::function<void()>& run) {
  run();  // warm-up
  double min = 1e300, max = 0, sum = 0;
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    min = std::min(min, ms);
    max = std::max(max, ms);
    sum += ms;
  }
  std::printf("%-36s %9.1f %9.1f %9.1f\n", what, min, sum / kRuns, max);
}

// Decodes body; a body that does not fit counts as decoded here.
void Decode(cgitools::Uploads& uploads, const std::string& body) {
  uploads.saved.clear();
  std::string data, err;
  cgitools::DecodeMultipart("aB03x", body, uploads, &data, &err);  // from boundary=AaB03x
}

}  // namespace

int main() {
  char folder[] = "/tmp/multipart_bench_XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  fs::create_directory(std::string(folder) + "/temp");

  // Bounds far above the bodies here: this measures the decoding.
  cgitools::Uploads uploads{std::string(folder) + "/", 100, 100 * kMB, {}, {}};

  const std::string one_line = "--AaB03x" + std::string(10 * kMB, 'x');
  const std::string long_value =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"v\"\r\n\r\n" +
      std::string(10 * kMB, 'x') + "\r\n--AaB03x--\r\n";
  std::string content(50 * kMB, '\0');
  std::mt19937 random(1);
  for (char& c : content) c = static_cast<char>(random());
  const std::string upload =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"f\"; filename=\"big.bin\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n" + content + "\r\n--AaB03x--\r\n";

  std::printf("%-36s %9s %9s %9s\n", "multipart decode, ms", "min", "avg", "max");
  Report("10 MB body that is one line", [&] { Decode(uploads, one_line); });
  Report("10 MB field value on one line", [&] { Decode(uploads, long_value); });
  Report("50 MB file upload, saved", [&] {
    Decode(uploads, upload);
    fs::remove(uploads.last_name);
  });
  fs::remove_all(folder);
  return 0;
}
