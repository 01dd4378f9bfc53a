// The CGI toolkit's module state and request intake.
//
// Both programs hold one Toolkit for the run. What differs between them is
// data they pass in: the contact link of the error page here, and whether
// field values may be quoted at each field lookup.
//
// A request body has bounds, read from counter.ini before the request: at
// most max_post bytes (an announced length over it is refused before
// anything is read), and from a multipart body at most max_uploads files of
// at most max_upload bytes each.
#pragma once

#include <cstddef>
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

struct Toolkit {
  ContactLink contact;
  RequestLimits limits;
  std::string error_template = "default";
  std::string script_name;
  std::string temp_file_root;
  std::string boundary;
  std::string upload_file_name;
  int input_fd = 0;                    // where a POST body is read from
  platform::Output* out = nullptr;     // where pages go
};

// A toolkit for a program whose error page ends with contact.
inline Toolkit NewToolkit(ContactLink contact) {
  Toolkit cgi;
  cgi.contact = contact;
  return cgi;
}

// The value of an environment variable, name matched ignoring case; empty
// when unset.
std::string GetEnvVar(std::string_view name);

// The limits of counter.ini at ini_path, keys "maxpost", "maxuploads" and
// "maxupload" of section MAIN. A key that is absent or not a whole number
// from 0 up keeps its default.
RequestLimits ReadRequestLimits(const std::string& ini_path);

// Sets data to the request as one text: the query string of a GET, the body
// of a POST (a multipart body decoded into fields, its files saved), or
// "fromcmdline" for any other method. Returns false, with the message for
// the error page in error, when the body is over the bound, cannot be read
// or cannot be decoded; the caller shows the page.
bool ReadRequestData(Toolkit& cgi, std::string& data, std::string& error);

// Stores SCRIPT_NAME, makes the program's directory current and returns the
// current directory.
std::string EnterScriptDir(Toolkit& cgi);

}  // namespace cgitools
