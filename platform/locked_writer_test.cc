#include "platform/locked_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using testsupport::TempDir;
using testsupport::ReadFile;

bool Replace(const std::string& path, const std::string& text) {
  std::optional<LockedFile> file = LockForReplace(path);
  return file && ReplaceLocked(*file, text);
}

TEST(LockedWriter, ReplacesAndAppendsRegularFiles) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
  EXPECT_TRUE(Replace(stat, "home=1\r\n"));
  std::optional<LockedFile> file = LockForReplace(stat);
  ASSERT_TRUE(file);
  std::string text;
  EXPECT_TRUE(ReadLocked(*file, text));
  EXPECT_EQ(text, "home=1\r\n");
  EXPECT_TRUE(ReplaceLocked(*file, "home=2\r\n"));
  EXPECT_TRUE(AppendLocked(log, "a\r\n"));
  EXPECT_TRUE(AppendLocked(log, "b\r\n"));
  EXPECT_EQ(ReadFile(stat), "home=2\r\n");
  EXPECT_EQ(ReadFile(log), "a\r\nb\r\n");
  EXPECT_EQ(fs::status(stat).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// A secret is made and kept readable by its owner only.
TEST(LockedWriter, KeepsTheModeAsked) {
  TempDir dir;
  const std::string key = dir.File("counter.key");
  for (int round = 0; round < 2; ++round) {
    std::optional<LockedFile> file = LockForReplace(key, 0600);
    ASSERT_TRUE(file);
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ReplaceLocked(*file, "secret"));
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// The step before the rename decides: when it fails, the old text stays
// and no temporary file is left behind.
TEST(LockedWriter, ADroppedReplaceLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt");
  ASSERT_TRUE(Replace(stat, "home=1\r\n"));
  std::optional<LockedFile> file = LockForReplace(stat);
  ASSERT_TRUE(file);
  std::string on_disk;
  FileStat told;
  EXPECT_FALSE(ReplaceLocked(*file, "home=2\r\n", [&](const FileStat& replacement) {
    on_disk = ReadFile(stat);
    told = replacement;
    return false;
  }));
  EXPECT_EQ(on_disk, "home=1\r\n");
  EXPECT_EQ(told.size, 8u);
  EXPECT_NE(told.inode, StatOf(file->file.fd)->inode);
  EXPECT_EQ(ReadFile(stat), "home=1\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// The identity told before the rename is the one the file has after it.
TEST(LockedWriter, TellsTheReplacementsIdentity) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt");
  std::optional<LockedFile> file = LockForReplace(stat);
  ASSERT_TRUE(file);
  FileStat told;
  ASSERT_TRUE(ReplaceLocked(*file, "home=2\r\n", [&](const FileStat& replacement) {
    told = replacement;
    return true;
  }));
  std::optional<LockedFile> again = LockForReplace(stat);
  ASSERT_TRUE(again);
  std::optional<FileStat> now = StatOf(again->file.fd);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->inode, told.inode);
  EXPECT_EQ(now->device, told.device);
  EXPECT_EQ(now->size, told.size);
}

// A held append goes on with the lock let go; reads and writes in place
// leave the file position alone and read short at the end; only a regular
// file is opened in place.
TEST(LockedWriter, HeldAppendAndWritesInPlace) {
  TempDir dir;
  const std::string log = dir.File("counter.log");
  Descriptor held = LockForAppend(log);
  ASSERT_GE(held.fd, 0);
  ASSERT_TRUE(AppendHeld(held, "one\r\n"));
  Close(held);
  EXPECT_TRUE(AppendLocked(log, "two\r\n"));
  EXPECT_EQ(ReadFile(log), "one\r\ntwo\r\n");

  Descriptor file = OpenInPlace(log);
  ASSERT_GE(file.fd, 0);
  ASSERT_TRUE(WriteAt(file.fd, 1, "NE"));
  std::string got;
  ASSERT_TRUE(ReadAt(file.fd, 5, 100, got));
  EXPECT_EQ(got, "two\r\n");
  ASSERT_TRUE(ReadAt(file.fd, 0, 3, got));
  EXPECT_EQ(got, "oNE");
  EXPECT_EQ(OpenInPlace(dir.File("missing")).fd, -1);
  fs::create_symlink(log, dir.File("link"));
  EXPECT_EQ(OpenInPlace(dir.File("link")).fd, -1);
}

// A file marked written shows any later write in its identity, even one
// of the same bytes at once (within the file system clock's tick); the
// mark only sets the modified time back, and a replaced file comes marked.
TEST(LockedWriter, AMarkedFileShowsTheNextWrite) {
  TempDir dir;
  const std::string path = dir.File("counter.txt");
  ASSERT_TRUE(Replace(path, "home=1\r\n"));
  Descriptor file = OpenInPlace(path);
  ASSERT_GE(file.fd, 0);
  const std::optional<FileStat> replaced = StatOf(file.fd);
  ASSERT_TRUE(WriteAt(file.fd, 5, "2"));
  const std::optional<FileStat> written = StatOf(file.fd);
  const std::optional<FileStat> marked = MarkWritten(file.fd);
  ASSERT_TRUE(replaced && written && marked);
  EXPECT_NE(*written, *replaced);
  EXPECT_LT(marked->modified_ns, written->modified_ns);
  EXPECT_EQ(marked->inode, written->inode);
  EXPECT_EQ(marked->size, written->size);
  ASSERT_TRUE(WriteAt(file.fd, 5, "2"));
  EXPECT_NE(*StatOf(file.fd), *marked);
  EXPECT_EQ(ReadFile(path), "home=2\r\n");
}

// What a writer killed between writing its temporary file and the rename
// left behind goes with the next replace; every other name stays, however
// many replaces follow: an owner's backups beside the file among them.
TEST(LockedWriter, ClearsOnlyItsOwnTemporaryFiles) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt");
  const std::vector<std::string> owners = {
      ".counter.txt.hc-tmp-short", ".counter.txt.hc-tmp-toolong", ".counter.txt.hc-tmp-ab-cd1",
      ".other.txt.hc-tmp-a1B2c3", "counter.log", "counter.txt.202612", "counter.txt.Zz9999",
      "counter.txt.a1B2c3", "counter.txt.backup", "counter.txt.hc-tmp-a1B2c3"};
  for (const std::string& name : owners) std::ofstream(dir.File(name)) << "x";
  for (const char* name : {".counter.txt.hc-tmp-a1B2c3", ".counter.txt.hc-tmp-Zz9999"})
    std::ofstream(dir.File(name)) << "x";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Replace(stat, "home=" + std::to_string(i) + "\r\n"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = owners;
  expected.push_back("counter.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  for (const std::string& name : owners) EXPECT_EQ(ReadFile(dir.File(name)), "x") << name;
}

// A link, a FIFO or a folder where a data file belongs is refused at once
// and left as it is; the link's target is not touched.
TEST(LockedWriter, RefusesAnythingButARegularFile) {
  TempDir dir;
  const std::string target = dir.File("target.txt");
  std::ofstream(target, std::ios::binary) << "secret\n";
  ::chmod(target.c_str(), 0600);
  fs::create_symlink(target, dir.File("link"));
  fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  fs::create_directory(dir.File("folder"));
  for (const char* name : {"link", "dangling", "fifo", "folder"}) {
    const std::string path = dir.File(name);
    EXPECT_FALSE(LockForReplace(path)) << name;
    EXPECT_FALSE(AppendLocked(path, "x\r\n")) << name;
  }
  EXPECT_EQ(ReadFile(target), "secret\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(dir.File("nowhere")));
  EXPECT_TRUE(fs::is_symlink(dir.File("link")));
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 5);
}

}  // namespace
}  // namespace platform
