#include "platform/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

class FileIoTest : public ::testing::Test {
 protected:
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
  ASSERT_EQ(chmod(sub.c_str(), 0555), 0);
  // Root may write anywhere; the check only means something for other users.
  const bool canStillWrite = access(sub.c_str(), W_OK) == 0;
  const bool wrote = WriteWholeFile(path, std::vector<uint8_t>{1});
  if (!canStillWrite) {
    EXPECT_FALSE(wrote);
  }
  chmod(sub.c_str(), 0755);
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile(path, 16, read));
  if (!canStillWrite) {
    EXPECT_EQ(read, old);
  }
  EXPECT_FALSE(WriteWholeFile(JoinPath(m_folder, "missing/dir/file"), old));
}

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
