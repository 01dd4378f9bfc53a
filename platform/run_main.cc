/*
 * Runs a main body and turns each handled ending into an exit status. EndOfRun is a normal end. A
 * Failure, an allocation failure or another std::exception is reported as one line, to the page
 * and to standard error. The page is then flushed.
 */
#include "platform/run_main.h"

#include <exception>
#include <new>
#include <string>

#include "platform/failure.h"

namespace platform {

namespace {

constexpr std::string_view kFailureHead =
    "Status: 500 Internal Server Error\r\n"
    "Content-type: text/plain\r\n"
    "\r\n";

// Keeps the report on one line whatever the message holds.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

void ReportFailure(Output& out, const std::string& line) {
  // The 500 header goes first only when nothing has been buffered or handed over yet; otherwise
  // the line joins the page already begun.
  if (!AnythingWritten(out)) Write(out, kFailureHead);
  WriteLine(out, line);
  WriteError(line + "\n");
}

}  // namespace

int RunMain(Output& out, const std::function<void()>& body) {
  int status = 0;
  try {
    body();
  } catch (const EndOfRun&) {
    status = 0;
  } catch (const Failure& f) {
    ReportFailure(out, OneLine(f.kind + ": " + f.what()));
    status = 1;
  } catch (const std::bad_alloc&) {
    ReportFailure(out, "EOutOfMemory: Out of memory");
    status = 1;
  } catch (const std::exception& e) {
    ReportFailure(out, OneLine(std::string("Exception: ") + e.what()));
    status = 1;
  }
  Flush(out);
  return status;
}

}  // namespace platform
