#include "cgitools/error_page.h"
#include "cgitools/multipart.h"
#include "cgitools/toolkit.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/standard_input.h"
#include "platform/text.h"

namespace cgitools {

namespace {

// The toolkit's profile reader keeps at most this many characters.
constexpr size_t kIniValueLength = 1023;

// The messages of the error page for a request that cannot be taken in.
constexpr std::string_view kInputMissing = "Standard input handle missing!";
constexpr std::string_view kReadFailed = "Can not read posted data!";
constexpr std::string_view kTooLarge = "Posted data too large!";

// The value of an environment variable, name matched ignoring case; empty
// when unset.
std::string GetEnvVar(std::string_view name) { return platform::GetEnvironment(name); }

// A count from counter.ini: a whole number from 0 up, or the default.
size_t ReadCount(std::string_view ini, std::string_view key, size_t default_value) {
  const std::string text = platform::FindIniString(ini, "MAIN", key, "", kIniValueLength);
  const std::optional<int32_t> number = platform::StrToInt(text);
  return number && *number >= 0 ? static_cast<size_t>(*number) : default_value;
}

RequestLimits ReadRequestLimits(const std::string& ini_path, const RequestLimits& defaults) {
  const std::string ini = platform::ReadIniText(ini_path);
  RequestLimits limits;
  limits.max_post = ReadCount(ini, "maxpost", defaults.max_post);
  limits.max_uploads = ReadCount(ini, "maxuploads", defaults.max_uploads);
  limits.max_upload = ReadCount(ini, "maxupload", defaults.max_upload);
  return limits;
}

}  // namespace

Toolkit::Toolkit(const IntakeSettings& settings, platform::Output& out, int input_fd)
    : contact_(settings.contact),
      limits_(settings.limits),
      uploads_(settings.uploads),
      error_template_(settings.error_template),
      out_(out),
      input_fd_(input_fd) {}

Request Toolkit::TakeRequest(const BeforeRequestData& before_data) {
  return TakeRequestIn(platform::ExecutableDirectory(), before_data);
}

Request Toolkit::TakeRequestIn(const std::string& program_dir, const BeforeRequestData& before_data) {
  Request request;
  request.script_name = GetEnvVar("SCRIPT_NAME");
  // A directory that cannot be entered leaves the current one, which is
  // then the program directory.
  platform::ChangeDirectory(program_dir);
  request.program_dir = platform::CurrentDirectory() + "/";
  limits_ = ReadRequestLimits(request.program_dir + "counter.ini", limits_);
  if (before_data) before_data(request);
  const std::string upload_root = uploads_ == UploadFolder::kBelowProgramDirectory ? request.program_dir : "";
  std::string err;
  if (!ReadRequestData(upload_root, &request.data, &err))
    ShowErrorPage(*this, err, ErrorPageMode::kWithHeaderThenEnd);
  return request;
}

bool Toolkit::ReadRequestData(const std::string& upload_root, std::string* data, std::string* err) {
  data->clear();
  std::string method = GetEnvVar("Request_Method");
  if (method == "GET") {
    *data = GetEnvVar("Query_String");
    return true;
  }
  if (method != "POST") {
    *data = "fromcmdline";
    return true;
  }

  std::string length_text = GetEnvVar("Content_Length");
  if (length_text.empty()) return true;
  std::optional<int32_t> length = platform::StrToInt(length_text);
  if (!length || *length < 0) return true;
  const size_t wanted = static_cast<size_t>(*length);

  // Refused before anything is read; and since no read asks for more than
  // the announced length, nothing past the bound is ever read.
  if (wanted > limits_.max_post) {
    *err = kTooLarge;
    return false;
  }
  if (!platform::InputOpen(input_fd_)) {
    *err = kInputMissing;
    return false;
  }
  std::string body;
  if (!platform::ReadInput(input_fd_, wanted, &body)) {
    *err = kReadFailed;
    return false;
  }
  std::string boundary;
  if (!IsMultipartRequest(GetEnvVar("CONTENT_TYPE"), boundary)) {
    *data = std::move(body);
    return true;
  }
  Uploads uploads{upload_root, limits_.max_uploads, limits_.max_upload, upload_file_name_, {}};
  const bool decoded = DecodeMultipart(boundary, body, uploads, data, err);
  upload_file_name_ = uploads.last_name;
  return decoded;
}

}  // namespace cgitools
