// Multipart form bodies (multipart/form-data).
//
// The decoder turns an upload form's body into request data: each ordinary
// field becomes its lower-cased name, "=", its value and "&"; each file field
// becomes "filename=", the client's file name (lower-cased) and "&", and its
// content is saved to a new file root + "/temp/~cgifile." + a hexadecimal
// number. Nothing is escaped.
//
// The body is read line by line with ReadBodyLine; only file content is cut
// out by a byte search, which finds the CR LF before the next delimiter
// line. The decoder writes no page: it returns false with the error page's
// message, and the intake shows the page. A body that does not fit the layout fails as a layout
// failure; files saved before it stay. A body with more files than the
// rules allow, or a larger one, fails before that file is saved, and the
// files this body saved are removed again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cgitools {

// Where one body's files go, how many and how large they may be, and the
// names this body saved them under.
struct Uploads {
  std::string root;  // the text before "/temp/~cgifile."
  size_t max_files = 20;
  size_t max_file_size = 2 * 1024 * 1024;
  std::string last_name;           // the name chosen last (upload_file_name)
  std::vector<std::string> saved;  // this body's files, in the order saved
};

// The error page's messages for a body that fails: one that does not fit
// the layout, and one that breaks a bound on files.
inline constexpr std::string_view kMimeEncodingError = "Mime encoding error!";
inline constexpr std::string_view kTooManyFiles = "Too many files posted!";
inline constexpr std::string_view kFileTooLarge = "Posted file too large!";

// Whether content_type names a multipart form. Sets boundary to the text
// after "boundary=" less its first character (the delimiter lines hold it
// as a substring), or empties it when there is no "boundary=" in any case.
// Only the test for the key ignores case; the cut is made in the type's
// own text.
bool IsMultipartRequest(std::string_view content_type, std::string& boundary);

// Sets data to the request data of a multipart body. Returns false, data
// untouched and the message in err, when the body fails; a body that ends
// inside a value does not fit the layout either. uploads.saved starts
// empty; the name search goes on from uploads.last_name.
bool DecodeMultipart(std::string_view boundary, std::string_view body, Uploads& uploads,
                     std::string* data, std::string* err);

// The line at position, without its line end; advances position past the
// line end, or to the end of the body for a last line without one. At the
// end of the body the line is empty.
//
// Line ends are found in a window that grows from position in steps of 256
// bytes until it holds a LF (or reaches the end): within that window the
// first CR LF or LF CR ends the line, even behind a lone LF; without one the
// first LF does. A lone CR stays in the line.
std::string ReadBodyLine(std::string_view body, size_t& position);

// Called on the line after a file part's header line: skips the rest of the
// headers, saves the bytes up to the CR LF before the next delimiter line
// to a new upload file, and moves position to that delimiter line. Saves
// nothing and leaves position on the content when no delimiter line follows.
// Saves nothing either, and returns false with the message in err, when
// the file is one more than uploads allows or larger than it allows.
//
// no_end_from carries from one part to the next the place from which a
// search found no delimiter line (npos at first): nothing lies behind it,
// so a later part that starts there is not searched again, and a body of
// many file parts without a delimiter line after them costs one search
// instead of one per part.
bool SaveFilePart(std::string_view boundary, std::string_view body, size_t& position,
                  Uploads& uploads, size_t& no_end_from, std::string* err);

// The first upload file name under uploads.root under which nothing exists
// yet; also kept in last_name. The search starts at last_name's number,
// since the names before it were taken already.
std::string NewUploadFileName(Uploads& uploads);

}  // namespace cgitools
