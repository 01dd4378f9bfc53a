#include "cgitools/multipart.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string.h>

#include "platform/text.h"
#include "platform/upload_file.h"

namespace cgitools {

namespace {

constexpr std::string_view kBoundaryKey = "boundary=";
constexpr std::string_view kDispositionKey = "content-disposition";
constexpr std::string_view kNameKey = "name=";
constexpr std::string_view kFileMark = "filename";
constexpr std::string_view kFileNameKey = "filename=";
constexpr std::string_view kUploadFolder = "/temp/~cgifile.";
constexpr size_t kWindowStep = 256;

// Whether key occurs in text; an empty key never does. The boundary comes
// from the client and may be kilobytes long; memmem's search stays linear in
// the line where a plain one may compare most of the boundary at every byte.
bool Contains(std::string_view text, std::string_view key) {
  return !key.empty() && ::memmem(text.data(), text.size(), key.data(), key.size()) != nullptr;
}

// Removes everything up to and including key and one character more (the
// opening quote of a name, the first character of the boundary). When key
// does not occur, removes as many characters as key has.
std::string CutAfterKey(std::string_view text, std::string_view key) {
  size_t at = text.find(key);
  size_t drop = (at == std::string_view::npos ? 0 : at + 1) + key.size();
  return std::string(text.substr(std::min(drop, text.size())));
}

// Drops a double quote at the start, then one at the end.
std::string Unquote(std::string text) {
  if (text.starts_with('"')) text.erase(0, 1);
  if (text.ends_with('"')) text.pop_back();
  return text;
}

// n in upper-case hexadecimal, at least three digits.
std::string HexNumber(uint64_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%03llX", static_cast<unsigned long long>(n));
  return text;
}

// Where the search for a free upload name starts: at the number of the name
// this run chose last, when it has one under the same stem, else at 1. The
// names below it were taken when they were tested, so a body of many file
// parts does not test them all again for every part, which made the time
// grow with the square of the parts; a name below it that another process
// frees during the run is left for later runs.
uint64_t FirstNumberToTest(std::string_view last, std::string_view stem) {
  if (!last.starts_with(stem)) return 1;
  const std::string_view digits = last.substr(stem.size());
  if (digits.size() < 3 || digits.size() > 15) return 1;
  uint64_t n = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') n = n * 16 + static_cast<uint64_t>(c - '0');
    else if (c >= 'A' && c <= 'F') n = n * 16 + static_cast<uint64_t>(c - 'A' + 10);
    else return 1;
  }
  return n == 0 ? 1 : n;
}

// The first place from start where the body holds CR LF "--", one byte of
// any value and the boundary: the line end before the next delimiter line,
// whose first boundary character the stored boundary lacks.
size_t FindContentEnd(std::string_view body, size_t start, std::string_view boundary) {
  constexpr std::string_view kLead = "\r\n--";
  for (size_t at = body.find(kLead, start); at != std::string_view::npos;
       at = body.find(kLead, at + 1)) {
    size_t after = at + kLead.size() + 1;
    if (after <= body.size() && body.substr(after).starts_with(boundary)) return at;
  }
  return std::string_view::npos;
}

// The value lines from line on up to the next line that holds the boundary,
// joined without separator, an empty line as one space. A body that ends
// inside the value ends it, and line is then the empty text of the body's
// end, which no delimiter test accepts.
std::string ReadValue(std::string_view body, size_t& position, std::string& line,
                      std::string_view boundary) {
  std::string value;
  while (!Contains(line, boundary)) {
    if (line.empty()) value += ' ';
    else if (value.empty()) value.swap(line);  // a long one-line value is not copied again
    else value += line;
    if (position == body.size()) {
      line.clear();
      break;
    }
    line = ReadBodyLine(body, position);
  }
  return value;
}

}  // namespace

bool IsMultipartRequest(std::string_view content_type, std::string& boundary) {
  boundary.clear();
  const std::string lower = platform::LowerCase(content_type);
  if (!Contains(lower, "multipart/form")) return false;
  // The test ignores case, but the cut looks for the key in the type's own
  // text: a "BOUNDARY=" in capitals is not found there, and the cut then
  // drops only as many characters as the key has.
  if (Contains(lower, kBoundaryKey)) boundary = CutAfterKey(content_type, kBoundaryKey);
  return true;
}

std::string ReadBodyLine(std::string_view body, size_t& position) {
  position = std::min(position, body.size());
  const std::string_view rest = body.substr(position);
  const size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) {
    position = body.size();
    return std::string(rest);
  }
  // The window grows until it holds the first LF; a two-byte line end holds
  // a LF too, so none starts before the one in front of it.
  const size_t window = std::min(rest.size(), (lf / kWindowStep + 1) * kWindowStep);
  for (size_t i = lf == 0 ? 0 : lf - 1; i + 1 < window; ++i) {
    if ((rest[i] == '\r' && rest[i + 1] == '\n') || (rest[i] == '\n' && rest[i + 1] == '\r')) {
      position += i + 2;
      return std::string(rest.substr(0, i));
    }
  }
  position += lf + 1;
  return std::string(rest.substr(0, lf));
}

std::string NewUploadFileName(Uploads& uploads) {
  const std::string stem = uploads.root + std::string(kUploadFolder);
  for (uint64_t n = FirstNumberToTest(uploads.last_name, stem);; ++n) {
    std::string name = stem + HexNumber(n);
    if (!platform::NameTaken(name)) {
      uploads.last_name = name;
      return name;
    }
  }
}

bool SaveFilePart(std::string_view boundary, std::string_view body, size_t& position,
                  Uploads& uploads, size_t& no_end_from, std::string* err) {
  while (!ReadBodyLine(body, position).empty()) {
  }
  const size_t start = position;
  if (start >= no_end_from) return true;
  const size_t end = FindContentEnd(body, start, boundary);
  if (end == std::string_view::npos) {
    no_end_from = start;
    return true;
  }
  const std::string_view content = body.substr(start, end - start);
  if (uploads.saved.size() >= uploads.max_files) {
    *err = kTooManyFiles;
    return false;
  }
  if (content.size() > uploads.max_file_size) {
    *err = kFileTooLarge;
    return false;
  }
  // The file is created only under a free name; a name that another run
  // took after the test is taken by the next test too, which moves on.
  std::string name;
  do name = NewUploadFileName(uploads);
  while (!platform::SaveNewFile(name, content));
  uploads.saved.push_back(std::move(name));
  position = end + 2;
  return true;
}

bool DecodeMultipart(std::string_view boundary, std::string_view body, Uploads& uploads,
                     std::string* decoded, std::string* err) {
  const std::string closing = std::string(boundary) + "--";
  std::string data;
  uploads.saved.clear();
  size_t position = 0;
  size_t no_end_from = std::string_view::npos;
  std::string line = ReadBodyLine(body, position);
  while (!Contains(line, closing)) {
    if (!Contains(line, boundary)) {
      *err = kMimeEncodingError;
      return false;
    }
    line = platform::LowerCase(ReadBodyLine(body, position));
    if (!line.starts_with(kDispositionKey)) continue;
    std::string rest = CutAfterKey(line, kNameKey);
    if (Contains(rest, kFileMark)) {
      data += std::string(kFileNameKey) + Unquote(CutAfterKey(rest, kFileNameKey)) + "&";
      if (!SaveFilePart(boundary, body, position, uploads, no_end_from, err)) {
        for (const std::string& name : uploads.saved) platform::RemoveSavedFile(name);
        uploads.saved.clear();
        return false;
      }
      line = ReadBodyLine(body, position);
      continue;
    }
    data += Unquote(std::move(rest)) + "=";
    line = ReadBodyLine(body, position);
    if (line.empty()) line = ReadBodyLine(body, position);
    data += ReadValue(body, position, line, boundary);
    data += '&';
  }
  *decoded = std::move(data);
  return true;
}

}  // namespace cgitools
