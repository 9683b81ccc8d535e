/*
 * Runs the file layer against real files in a fresh folder under /tmp, then its path helpers on
 * plain strings. Saves are checked by what they leave on disk: the bytes read back, the old
 * content after a refused write, and the exact set of names in the folder. Reads are checked for a
 * size limit and for turning away folders, missing files and FIFOs. The tests with files share
 * only the fixture's folder path, which is made before each test and removed after it.
 */
#include "platform/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "platform/Registry.h"
#include "platform/RiffFile.h"
#include "tests/support/FifoCheck.h"

namespace {

class FileIoTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and not
  // a literal.
  void SetUp() override {
    char pattern[] = "/tmp/belv-fileio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + m_folder).c_str()); }
  std::string m_folder;
};

TEST_F(FileIoTest, WriteThenReadBack) {
  const std::string path = JoinPath(m_folder, "a.bin");
  const std::vector<uint8_t> bytes = {1, 2, 3, 250};
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(path, 16, read));
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(RegularFileSize(path), 4);
}

TEST_F(FileIoTest, ReadRefusesOversizeMissingAndFolders) {
  const std::string path = JoinPath(m_folder, "a.bin");
  ASSERT_TRUE(WriteWholeFile(path, std::vector<uint8_t>(100, 7)));
  // The stale 9 shows that a refused read empties the vector. The file holds 100 bytes, so a limit
  // of 99 is too small by exactly one.
  std::vector<uint8_t> read{9};
  EXPECT_FALSE(ReadWholeFile(path, 99, read));
  EXPECT_TRUE(read.empty());
  EXPECT_FALSE(ReadWholeFile(JoinPath(m_folder, "none"), 1000, read));
  EXPECT_FALSE(ReadWholeFile(m_folder, 1000, read));
}

TEST_F(FileIoTest, FailedWriteLeavesTheOldFileWhole) {
  const std::string sub = JoinPath(m_folder, "ro");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  const std::string path = JoinPath(sub, "user.bin");
  const std::vector<uint8_t> old = {5, 5, 5};
  ASSERT_TRUE(WriteWholeFile(path, old));
  // Mode 0555 stops entries from being created, renamed or removed in the folder, so a save that
  // needs a temporary beside its target can't begin.
  ASSERT_EQ(chmod(sub.c_str(), 0555), 0);
  // Root may write anywhere; the check only means something for other users.
  const bool canStillWrite = access(sub.c_str(), W_OK) == 0;
  const bool wrote = WriteWholeFile(path, std::vector<uint8_t>{1});
  if (!canStillWrite) {
    EXPECT_FALSE(wrote);
  }
  // Write permission comes back before the next ASSERT can leave the test, because TearDown can't
  // delete the file from a read-only folder.
  chmod(sub.c_str(), 0755);
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(path, 16, read));
  if (!canStillWrite) {
    EXPECT_EQ(read, old);
  }
  // A save doesn't create the parent folders of its target.
  EXPECT_FALSE(WriteWholeFile(JoinPath(m_folder, "missing/dir/file"), old));
}

// Every reader of the file layer checks before it opens, so a FIFO left at a
// data path is refused at once instead of blocking the host.
TEST_F(FileIoTest, ReadersRefuseAFifoWithoutBlocking) {
  // Each reader is wrapped to take a path and return true when it let the FIFO through.
  const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> readers = {
      {"ReadWholeFile", [](const std::string& path) {
         std::vector<uint8_t> data;
         return ReadWholeFile(path, 1000, data);
       }},
      {"OpenRegularFile", [](const std::string& path) {
         int error = 0;
         const int fd = OpenRegularFile(path, error);
         if (fd >= 0) close(fd);
         // A refusal with an error other than EISDIR also returns true, so the error code is
         // tested along with the refusal.
         return fd >= 0 || error != EISDIR;
       }},
      {"CRiffFile::Open", [](const std::string& path) { return CRiffFile().Open(path); }},
      {"CRegistryKey::Open", [](const std::string& path) {
         // Open takes a key name and no path, so the FIFO reaches it through the environment
         // variable, which is unset again before later tests could see it.
         setenv("BELVANTINE_REGISTRY", path.c_str(), 1);
         const bool opened = CRegistryKey().Open("Software\\TALVEN\\Belvantine VST");
         unsetenv("BELVANTINE_REGISTRY");
         return opened;
       }},
  };
  int n = 0;
  for (const auto& [name, reader] : readers) {
    // The counter gives every reader its own FIFO name: fifo0, fifo1 and so on.
    EXPECT_TRUE(fifotest::RefusedWithoutBlocking(JoinPath(m_folder, "fifo" + std::to_string(n++)), reader)) << name;
  }
}

// What a killed save leaves beside its target goes with the next save; a
// temporary another save holds, and every other file, stay.
TEST_F(FileIoTest, ASaveRemovesTheStaleTemporariesOfItsTarget) {
  const std::string path = JoinPath(m_folder, "UserPatch.bin");
  const std::string prefix = SaveTemporaryPrefix(path);
  const std::vector<uint8_t> bytes = {1, 2};
  // Only the first two names have the target's prefix and a six-character ending. The others
  // differ in one respect each: no prefix, another target's prefix, or an ending of eight
  // characters.
  for (const std::string& name : {prefix + "Ab12Cd", prefix + "Zz99Yy", path + ".backup",
                                  SaveTemporaryPrefix(JoinPath(m_folder, "UserRhythm.bin")) + "Ab12Cd",
                                  prefix + "toolong7"}) {
    ASSERT_TRUE(WriteWholeFile(name, bytes)) << name;
  }
  // A flock lock belongs to the open file, not to the process, so the save meets this lock even
  // though it runs in the same process. The descriptor must stay open until the save is done, as
  // closing it gives up the lock.
  const int live = open((prefix + "Zz99Yy").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  close(live);
  std::set<std::string> names;
  DIR* dir = opendir(m_folder.c_str());
  while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
  closedir(dir);
  // Only the unlocked Ab12Cd temporary of this target is gone, and the save left no temporary of
  // its own. readdir also reports the two dot entries.
  const std::set<std::string> expected = {".", "..", "UserPatch.bin", "UserPatch.bin.bvtmp-Zz99Yy",
                                          "UserPatch.bin.backup", "UserRhythm.bin.bvtmp-Ab12Cd",
                                          "UserPatch.bin.bvtmp-toolong7"};
  EXPECT_EQ(names, expected);
}

// The root keeps its slash as a folder, an absolute second part replaces the first, and an empty
// folder adds no slash.
TEST(PathTest, FolderAndJoin) {
  EXPECT_EQ(FolderOf("/a/b/c.reg"), "/a/b");
  EXPECT_EQ(FolderOf("c.reg"), "");
  EXPECT_EQ(FolderOf("/c.reg"), "/");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a", "/abs"), "/abs");
  EXPECT_EQ(JoinPath("", "b"), "b");
}

}  // namespace
