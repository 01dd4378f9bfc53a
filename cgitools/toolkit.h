// The CGI toolkit's state for one run, and the one request intake.
//
// Every page program starts its request with one call, TakeRequest: it
// enters the program directory, reads the bounds of counter.ini there,
// reads the request data and, when the request cannot be taken in, writes
// the error page and ends the run. What differs between the programs is
// data in IntakeSettings: the error page's contact link, the bounds'
// defaults, where a multipart body's files are saved. The toolkit keeps
// the rest (the bounds in force, the error template, the last upload
// name) to itself.
//
// A request body has bounds, read from counter.ini (section MAIN) before
// the request: at most "maxpost" bytes (an announced length over it is
// refused before anything is read), and from a multipart body at most
// "maxuploads" files of at most "maxupload" bytes each. A key that is
// absent or not a whole number from 0 up keeps the program's default.
//
// How the toolkit fails: a step that can fail returns false with the
// error page's message through `std::string* err`, and TakeRequest shows
// that page. The toolkit throws only the end of the run after an error
// page (platform::EndOfRun); a platform::Failure, such as an upload file
// that cannot be created, passes through to the program's main.
//
// Test seam: TakeRequestIn takes the program directory, and the toolkit
// takes the descriptor a POST body is read from; pages go to any Output.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/output.h"

namespace cgitools {

// The error page's contact link, written as one line: before_subject, the
// message with each blank as "%20", after_subject. Either part may hold
// CR LF to break the link over lines.
struct ContactLink {
  std::string_view before_subject;
  std::string_view after_subject;
};

struct RequestLimits {
  size_t max_post = 8 * 1024 * 1024;    // bytes of a POST body
  size_t max_uploads = 20;              // files saved from one body
  size_t max_upload = 2 * 1024 * 1024;  // bytes of one saved file
};

// Where a multipart body's files are saved: "temp" below the program
// directory, or the folder "temp" at the root of the file system.
enum class UploadFolder { kBelowProgramDirectory, kAtFileSystemRoot };

// What a program tells the toolkit about itself.
struct IntakeSettings {
  ContactLink contact;
  UploadFolder uploads = UploadFolder::kAtFileSystemRoot;
  RequestLimits limits;  // the defaults, where counter.ini sets no bound
  // The error page's template file, or "default" for the built-in page.
  std::string_view error_template = "default";
};

// What the intake learnt about the request.
struct Request {
  std::string program_dir;  // the program directory and "/"; also the current directory
  std::string script_name;  // SCRIPT_NAME, the program's own URL path
  std::string data;         // the request data, still encoded
};

// What a program writes or loads after the program directory is entered
// and before the request is read: a page head written there comes before
// the error page, and a failure there ends the run before the request is
// looked at.
using BeforeRequestData = std::function<void(const Request& begun)>;

class Toolkit {
 public:
  // Pages go to out; a POST body is read from input_fd.
  Toolkit(const IntakeSettings& settings, platform::Output& out, int input_fd = 0);

  // The intake: makes the program's own directory current, reads the
  // bounds from counter.ini there, runs before_data if given, and reads
  // the request data: the query string of a GET, the body of a POST (a
  // multipart body decoded into fields, its files saved), or "fromcmdline"
  // for any other method. A body that is over the bound, cannot be read or
  // cannot be decoded gives the error page with its header, and the run
  // ends (platform::EndOfRun).
  Request TakeRequest(const BeforeRequestData& before_data = nullptr);
  // The same with the program directory given.
  Request TakeRequestIn(const std::string& program_dir,
                        const BeforeRequestData& before_data = nullptr);

  platform::Output& out() const { return out_; }
  const ContactLink& contact() const { return contact_; }
  // The bounds in force: the defaults until TakeRequest has read counter.ini.
  const RequestLimits& limits() const { return limits_; }
  // The error page's template; "default" once a template could not be used.
  const std::string& error_template() const { return error_template_; }
  void UseBuiltInErrorPage() { error_template_ = "default"; }

 private:
  bool ReadRequestData(const std::string& upload_root, std::string* data, std::string* err);

  ContactLink contact_;
  RequestLimits limits_;
  UploadFolder uploads_;
  std::string error_template_;
  platform::Output& out_;
  int input_fd_;
  std::string upload_file_name_;  // the upload name chosen last, where the next search starts
};

}  // namespace cgitools
