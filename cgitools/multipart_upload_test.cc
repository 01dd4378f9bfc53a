// File parts of a multipart body: what is saved, under which name, and what
// is never touched.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>

#include "cgitools/field_lookup.h"
#include "cgitools/multipart.h"
#include "platform/failure.h"
#include "tests/support/temp_dir.h"

namespace cgitools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMimeError = "<Mime encoding error!>";

std::string FilePart(const std::string& file_name, const std::string& content) {
  return "--AaB03x\r\n"
         "Content-Disposition: form-data; name=\"upload\"; filename=\"" + file_name + "\"\r\n"
         "Content-Type: application/octet-stream\r\n"
         "\r\n" + content + "\r\n";
}

const std::string kClosing = "--AaB03x--\r\n";

// Content that looks like line ends and delimiters without being the next
// delimiter line: every byte value, runs of "-", a boundary cut short, and
// a last byte "-".
std::string AwkwardContent() {
  std::string content;
  for (int i = 0; i < 256; ++i) content += static_cast<char>(i);
  content += "\r\n\r\n--\r\n---\r\n--AaB03\r\n--XaB03\n--AaB03x\r--AaB03x-------";
  return content;
}

// Uploads below a fresh folder with "temp" in it, as the builder's
// program directory plus "/", with bounds far above what a test saves
// unless the test sets its own.
struct Upload : ::testing::Test {
  Uploads uploads;
  testsupport::TempDir folder;
  const std::string root = folder.path;
  void SetUp() override {
    fs::create_directory(root + "/temp");
    uploads = {root + "/", 100000, 1 << 20, {}, {}};
  }

  // The request data, or the message in angle brackets.
  std::string Decode(const std::string& body) {
    std::string data, err;
    if (!DecodeMultipart("aB03x", body, uploads, &data, &err)) return "<" + err + ">";  // boundary=AaB03x
    return data;
  }

  std::string Saved(const char* number) { return testsupport::ReadFile(root + "/temp/~cgifile." + number); }
  size_t FilesInTemp() {
    return static_cast<size_t>(std::distance(fs::directory_iterator(root + "/temp"), {}));
  }
};

TEST_F(Upload, ContentIsSavedByteForByteUnderTheFirstFreeName) {
  const std::string content = AwkwardContent();
  EXPECT_EQ(Decode(FilePart("C:\\Docs\\Photo.JPG", content) + kClosing),
            "filename=c:\\docs\\photo.jpg&");
  EXPECT_EQ(Saved("001"), content);
  EXPECT_EQ(uploads.last_name, root + "//temp/~cgifile.001");
  EXPECT_EQ(FilesInTemp(), 1u);
}

TEST_F(Upload, EachFileGetsTheNextFreeNumberAndExistingFilesStay) {
  std::ofstream(root + "/temp/~cgifile.001") << "saved by an earlier run";
  fs::create_directory(root + "/temp/~cgifile.003");
  const std::string body = FilePart("a.txt", "first") + FilePart("B.bin", "second") +
                           "--AaB03x\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n"
                           "x\r\n" + kClosing;
  const std::string data = Decode(body);
  EXPECT_EQ(data, "filename=a.txt&filename=b.bin&name=x&");
  EXPECT_EQ(Saved("001"), "saved by an earlier run");
  EXPECT_EQ(Saved("002"), "first");
  EXPECT_EQ(Saved("004"), "second");
  EXPECT_EQ(uploads.last_name, root + "//temp/~cgifile.004");
  // The file entry comes first, and "name=" is found inside "filename=".
  std::string value;
  EXPECT_TRUE(GetFieldValue(data, "name=", value, Quoting::Plain));
  EXPECT_EQ(value, "a.txt");
}

TEST_F(Upload, EmptyFileInputGivesAnEmptyEntryAndAnEmptyFile) {
  EXPECT_EQ(Decode(FilePart("", "") + kClosing), "filename=&");
  EXPECT_TRUE(fs::is_regular_file(root + "/temp/~cgifile.001"));
  EXPECT_EQ(Saved("001"), "");
}

// A part is a file part when "filename" appears anywhere after "name=", and a
// key that is missing cuts as many characters as it has: a text field named
// like a file field has its value saved, and a header line without "name="
// loses its first five characters to the entry name.
TEST_F(Upload, HeaderLinesAreReadByTheirKeysAlone) {
  struct Case {
    const char* header;
    std::string data;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"Content-Disposition: form-data; name=\"v\"", "v=x&", {}},
      {"Content-Disposition: form-data; name=\"FileName\"", "filename=&", {"x"}},
      {"Content-Disposition: form-data; name=\"MyFilename\"", "filename=e&", {"x"}},
      {"Content-Disposition: form-data", "nt-disposition: form-data=x&", {}},
  };
  for (const Case& c : cases) {
    fs::remove_all(root + "/temp");
    fs::create_directory(root + "/temp");
    const std::string body = "--AaB03x\r\n" + std::string(c.header) + "\r\n\r\nx\r\n" + kClosing;
    EXPECT_EQ(Decode(body), c.data) << c.header;
    std::vector<std::string> files;
    for (const char* number : {"001", "002"})
      if (fs::exists(root + "/temp/~cgifile." + number)) files.push_back(Saved(number));
    EXPECT_EQ(files, c.files) << c.header;
  }
}

TEST_F(Upload, NoDelimiterAfterTheContentSavesNothing) {
  const std::string bodies[] = {
      FilePart("a.txt", "content"),  // the body just ends
      "--AaB03x\nContent-Disposition: form-data; name=\"f\"; filename=\"a\"\n\n"
      "content\n--AaB03x--\n",  // LF before the delimiter
  };
  for (const std::string& body : bodies) {
    EXPECT_EQ(Decode(body), kMimeError) << body;
    EXPECT_EQ(FilesInTemp(), 0u) << body;
  }
}

// Content with no delimiter line anywhere behind it: the first search finds
// nothing and says from where, and a later part that starts behind that
// place saves nothing without being searched again. A body of many such
// parts, each with a content line that holds the boundary so that decoding
// goes on, therefore decodes in one pass over it instead of one per part.
TEST_F(Upload, ContentWithoutDelimiterBehindItIsSearchedOnce) {
  const std::string part =
      "Content-Disposition: form-data; name=\"f\"; filename=\"a\"\n\naB03x\n";
  size_t position = 0, no_end_from = std::string_view::npos;
  const std::string two = part + part;
  std::string err;
  EXPECT_TRUE(SaveFilePart("aB03x", two, position, uploads, no_end_from, &err));
  EXPECT_EQ(no_end_from, part.find("aB03x"));
  EXPECT_EQ(position, no_end_from);
  position = part.size();
  EXPECT_TRUE(SaveFilePart("aB03x", two, position, uploads, no_end_from, &err));
  EXPECT_EQ(position, part.size() + part.find("aB03x"));
  EXPECT_EQ(no_end_from, part.find("aB03x"));
  EXPECT_EQ(FilesInTemp(), 0u);

  // The last content line is the closing delimiter line itself: a line read
  // as a part's header line is lower-cased and no longer holds the boundary.
  constexpr int kParts = 100000;
  std::string body = "--AaB03x\n", data;
  for (int i = 0; i < kParts; ++i) {
    body += part;
    data += "filename=a&";
  }
  body.replace(body.size() - 6, 6, "--AaB03x--\n");
  EXPECT_EQ(Decode(body), data);
  EXPECT_EQ(FilesInTemp(), 0u);
}

// A body cut short at any length does not fit the layout; only a body that
// still holds the whole closing line gives request data.
TEST_F(Upload, EveryTruncationEndsWithTheErrorPageOrTheWholeData) {
  const std::string body =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n\r\ny\r\n" +
      FilePart("f.txt", "con\r\n--tent") + kClosing;
  const std::string whole = "a=x y&filename=f.txt&";
  for (size_t length = 0; length <= body.size(); ++length) {
    const bool closed = length >= body.size() - 2;
    EXPECT_EQ(Decode(body.substr(0, length)), closed ? whole : kMimeError) << length;
  }
}

TEST_F(Upload, NamesCountInUpperCaseHexadecimal) {
  const std::pair<int, std::string> cases[] = {{9, "00A"}, {0xFE, "0FF"}, {0xFFF, "1000"}};
  int made = 0;
  for (const auto& [taken, name] : cases) {
    for (; made < taken; ++made) {
      char number[16];
      std::snprintf(number, sizeof number, "%03X", made + 1);
      std::ofstream(root + "/temp/~cgifile." + number);
    }
    EXPECT_EQ(NewUploadFileName(uploads), root + "//temp/~cgifile." + name);
    EXPECT_EQ(uploads.last_name, root + "//temp/~cgifile." + name);
  }
}

// Within a run the search for a free name goes on from the name chosen
// last, so the parts of one body take consecutive numbers without every
// earlier name being tested again for each part, and a name freed below it
// during the run is not gone back to. A new run, or another temp_file_root,
// starts at 001 again.
TEST_F(Upload, NameSearchGoesOnFromTheNameChosenLast) {
  constexpr int kParts = 3000;
  std::string body, data;
  for (int i = 0; i < kParts; ++i) {
    body += FilePart("a", std::to_string(i));
    data += "filename=a&";
  }
  EXPECT_EQ(Decode(body + kClosing), data);
  EXPECT_EQ(FilesInTemp(), static_cast<size_t>(kParts));
  EXPECT_EQ(Saved("001"), "0");
  EXPECT_EQ(Saved("BB8"), "2999");

  fs::remove(root + "/temp/~cgifile.002");
  EXPECT_EQ(NewUploadFileName(uploads), root + "//temp/~cgifile.BB9");
  EXPECT_EQ(NewUploadFileName(uploads), root + "//temp/~cgifile.BB9");
  Uploads next_run{uploads.root, 20, 1024, {}, {}};
  EXPECT_EQ(NewUploadFileName(next_run), root + "//temp/~cgifile.002");
  uploads.root = root + "/temp/../";
  EXPECT_EQ(NewUploadFileName(uploads), root + "/temp/..//temp/~cgifile.002");
}

// A body may save at most max_files files of at most max_file_size bytes
// each. One that breaks either bound fails before that file is saved, and
// the files it saved before are removed: nothing of it stays. Files of
// earlier runs stay, and a body within the bounds saves all its files.
TEST_F(Upload, BoundsOnFilesLeaveNothingOfABodyThatBreaksThem) {
  std::ofstream(root + "/temp/~cgifile.001") << "saved by an earlier run";
  uploads.max_files = 2;
  uploads.max_file_size = 5;
  const std::string field =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"v\"\r\n\r\nx\r\n";
  const struct {
    const char* what;
    std::string body;
    std::string data;
  } cases[] = {
      {"three files", FilePart("a", "1") + field + FilePart("b", "") + FilePart("c", "3") + kClosing,
       "<Too many files posted!>"},
      {"a file over the size", FilePart("a", "12345") + FilePart("b", "123456") + kClosing,
       "<Posted file too large!>"},
      {"the first file over the size", FilePart("a", "123456") + kClosing, "<Posted file too large!>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.body), c.data) << c.what;
    EXPECT_EQ(FilesInTemp(), 1u) << c.what;
    EXPECT_TRUE(uploads.saved.empty()) << c.what;
  }
  EXPECT_EQ(Saved("001"), "saved by an earlier run");

  // At both bounds.
  EXPECT_EQ(Decode(FilePart("a", "12345") + field + FilePart("b", "") + kClosing),
            "filename=a&v=x&filename=b&");
  EXPECT_EQ(FilesInTemp(), 3u);
  EXPECT_EQ(uploads.saved.size(), 2u);
  uploads.max_files = 0;
  EXPECT_EQ(Decode(field + kClosing), "v=x&");
  EXPECT_EQ(Decode(FilePart("a", "") + kClosing), "<Too many files posted!>");
  EXPECT_EQ(FilesInTemp(), 3u);
}

TEST_F(Upload, MissingTempFolderIsAnUnhandledFailure) {
  fs::remove(root + "/temp");
  try {
    Decode(FilePart("a.txt", "content") + kClosing);
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.kind, "EFCreateError");
  }
}

// Runs that save at the same moment never share a file: each saved content
// is found whole under the name its run reported.
TEST_F(Upload, ConcurrentSavesNeverOverwriteEachOther) {
  constexpr int kThreads = 6, kSaves = 50;
  std::vector<std::vector<std::pair<std::string, std::string>>> saved(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Uploads own = uploads;
      for (int i = 0; i < kSaves; ++i) {
        std::string content = "run " + std::to_string(t) + " save " + std::to_string(i);
        std::string body = "\r\n" + content + "\r\n--AaB03x--\r\n";
        size_t position = 0, no_end_from = std::string_view::npos;
        std::string err;
        EXPECT_TRUE(SaveFilePart("aB03x", body, position, own, no_end_from, &err));
        saved[t].emplace_back(own.last_name, content);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> names;
  for (const auto& run : saved)
    for (const auto& [name, content] : run) {
      names.insert(name);
      EXPECT_EQ(testsupport::ReadFile(name), content);
    }
  EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kSaves));
  EXPECT_EQ(FilesInTemp(), static_cast<size_t>(kThreads * kSaves));
}

}  // namespace
}  // namespace cgitools
