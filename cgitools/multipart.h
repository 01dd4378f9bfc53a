// Multipart form bodies (multipart/form-data).
//
// The decoder turns an upload form's body into request data: each ordinary
// field becomes its lower-cased name, "=", its value and "&"; each file field
// becomes "filename=", the client's file name (lower-cased) and "&", and its
// content is saved to a new file TempFileRoot + "/temp/~cgifile." + a
// hexadecimal number. Nothing is escaped.
//
// The body is read line by line with ReadBodyLine; only file content is cut
// out by a byte search, which finds the CR LF before the next delimiter
// line. A body that does not fit the layout ends the run with the error
// page "Mime encoding error!".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cgitools/toolkit.h"

namespace cgitools {

// Whether CONTENT_TYPE names a multipart form. Sets Boundary to the text
// after "boundary=" less its first character (the delimiter lines hold it
// as a substring), or empties it when there is no "boundary=" in any case.
// Only the test for the key ignores case; the cut is made in the variable's
// own text.
bool IsMultipartRequest(Toolkit& cgi);

// The request data of a multipart body. Ends the run with the error page
// when the body does not fit the layout; a body that ends inside a value
// does not fit it either.
std::string DecodeMultipart(Toolkit& cgi, std::string_view body);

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
void SaveFilePart(Toolkit& cgi, std::string_view body, size_t& position);

// The same for the file parts of one body in turn. no_end_from carries from
// one part to the next the place from which a search found no delimiter line
// (npos until then): nothing lies behind it, so a later part that starts
// there is not searched again, and a body of many file parts without a
// delimiter line after them costs one search instead of one per part.
void SaveFilePart(Toolkit& cgi, std::string_view body, size_t& position, size_t& no_end_from);

// The first upload file name under which nothing exists yet; also kept in
// UploadFileName. The search starts at the name this run chose last, since
// the names before it were taken already.
std::string NewUploadFileName(Toolkit& cgi);

}  // namespace cgitools
