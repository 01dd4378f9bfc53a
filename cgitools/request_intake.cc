#include "cgitools/multipart.h"
#include "cgitools/toolkit.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/standard_input.h"
#include "platform/text.h"

namespace cgitools {

namespace {

constexpr size_t kIniValueLength = 1023;

// The messages of the error page for a request that cannot be taken in.
constexpr std::string_view kInputMissing = "Standard input handle missing!";
constexpr std::string_view kReadFailed = "Can not read posted data!";
constexpr std::string_view kTooLarge = "Posted data too large!";

std::string_view MessageOf(MultipartFailure failure) {
  switch (failure) {
    case MultipartFailure::TooManyFiles: return "Too many files posted!";
    case MultipartFailure::FileTooLarge: return "Posted file too large!";
    default: return "Mime encoding error!";
  }
}

// A count from counter.ini: a whole number from 0 up, or the default.
size_t ReadCount(const std::string& ini_path, std::string_view key, size_t default_value) {
  const std::string text = platform::ReadIniString(ini_path, "MAIN", key, "", kIniValueLength);
  const std::optional<int32_t> number = platform::StrToInt(text);
  return number && *number >= 0 ? static_cast<size_t>(*number) : default_value;
}

}  // namespace

std::string GetEnvVar(std::string_view name) { return platform::GetEnvironment(name); }

RequestLimits ReadRequestLimits(const std::string& ini_path) {
  RequestLimits limits;
  limits.max_post = ReadCount(ini_path, "maxpost", limits.max_post);
  limits.max_uploads = ReadCount(ini_path, "maxuploads", limits.max_uploads);
  limits.max_upload = ReadCount(ini_path, "maxupload", limits.max_upload);
  return limits;
}

bool ReadRequestData(Toolkit& cgi, std::string& data, std::string& error) {
  data.clear();
  std::string method = GetEnvVar("Request_Method");
  if (method == "GET") {
    data = GetEnvVar("Query_String");
    return true;
  }
  if (method != "POST") {
    data = "fromcmdline";
    return true;
  }

  std::string length_text = GetEnvVar("Content_Length");
  if (length_text.empty()) return true;
  std::optional<int32_t> length = platform::StrToInt(length_text);
  if (!length || *length < 0) return true;
  const size_t wanted = static_cast<size_t>(*length);

  // Refused before anything is read; and since no read asks for more than
  // the announced length, nothing past the bound is ever read.
  if (wanted > cgi.limits.max_post) {
    error = kTooLarge;
    return false;
  }
  if (!platform::InputOpen(cgi.input_fd)) {
    error = kInputMissing;
    return false;
  }
  std::string body;
  if (!platform::ReadInput(cgi.input_fd, wanted, body)) {
    error = kReadFailed;
    return false;
  }
  if (!IsMultipartRequest(GetEnvVar("CONTENT_TYPE"), cgi.boundary)) {
    data = std::move(body);
    return true;
  }
  Uploads uploads{cgi.temp_file_root, cgi.limits.max_uploads, cgi.limits.max_upload,
                  cgi.upload_file_name, {}};
  DecodedMultipart decoded = DecodeMultipart(cgi.boundary, body, uploads);
  cgi.upload_file_name = uploads.last_name;
  if (decoded.failure != MultipartFailure::None) {
    error = MessageOf(decoded.failure);
    return false;
  }
  data = std::move(decoded.data);
  return true;
}

std::string EnterScriptDir(Toolkit& cgi) {
  cgi.script_name = GetEnvVar("SCRIPT_NAME");
  platform::ChangeDirectory(platform::ExecutableDirectory());
  return platform::CurrentDirectory();
}

}  // namespace cgitools
