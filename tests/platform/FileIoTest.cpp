#include "platform/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> data;
  ReadWholeFile(path, 1 << 20, data);
  return data;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
  }
  if (dir != nullptr) closedir(dir);
  return names;
}

// A save replaces the bytes and nothing else: the file keeps the mode and
// owner the user gave it.
TEST_F(FileIoTest, AReplacedFileKeepsItsModeAndOwner) {
  const bool root = geteuid() == 0;
  for (const mode_t mode : {0600, 0640, 0664, 0200}) {
    const std::string path = JoinPath(m_folder, "user." + std::to_string(mode));
    ASSERT_TRUE(WriteWholeFile(path, std::vector<uint8_t>{1}));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(WriteWholeFile(path, std::vector<uint8_t>{2, 3})) << std::oct << mode;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(Bytes(path), (std::vector<uint8_t>{2, 3}));
  }
  const std::string fresh = JoinPath(m_folder, "fresh");
  ASSERT_TRUE(WriteWholeFile(fresh, std::vector<uint8_t>{1}));
  struct stat info {};
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u) << "a new file is an ordinary one";
}

// A file the user may not write is not replaced behind their back: the save
// fails with the cause, the file keeps its bytes and mode, nothing is left
// beside it. Anything but a regular file is refused the same way.
TEST_F(FileIoTest, ATargetTheUserMayNotWriteIsRefused) {
  const std::vector<uint8_t> old = {7, 7, 7};
  for (const mode_t mode : {0400, 0444, 0000}) {
    const std::string path = JoinPath(m_folder, "locked");
    ASSERT_TRUE(WriteWholeFile(path, old));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    int error = 0;
    EXPECT_FALSE(WriteWholeFile(path, std::vector<uint8_t>{1}.data(), 1, error)) << std::oct << mode;
    EXPECT_EQ(error, EACCES);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(Names(m_folder), std::set<std::string>{"locked"});
    unlink(path.c_str());
  }
  const std::string fifo = JoinPath(m_folder, "fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int error = 0;
  EXPECT_FALSE(WriteWholeFile(fifo, old.data(), old.size(), error));
  EXPECT_EQ(error, EISDIR);
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Write permission belongs to the file's owner: another user who may write
// the folder still may not replace it. Needs root to act as that user.
TEST_F(FileIoTest, AnotherUsersFileIsNotReplacedThroughAWritableFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch users";
  const std::string path = JoinPath(m_folder, "theirs");
  const std::vector<uint8_t> old = {4, 2};
  ASSERT_TRUE(WriteWholeFile(path, old));
  ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int error = 0;
    const bool wrote = WriteWholeFile(path, std::vector<uint8_t>{1}.data(), 1, error);
    _exit(!wrote && error == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Bytes(path), old);
  EXPECT_EQ(Names(m_folder), std::set<std::string>{"theirs"});
}

// A user file that is a symbolic link stays one: the save replaces the file
// it names, with the temporary beside that file, also through a chain of
// links or when the named file does not exist yet.
TEST_F(FileIoTest, ASaveThroughASymbolicLinkReplacesTheFileItNames) {
  const std::string data = JoinPath(m_folder, "data");
  ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
  const std::string links = JoinPath(m_folder, "links");
  ASSERT_EQ(mkdir(links.c_str(), 0755), 0);
  struct Case {
    const char* name;
    std::vector<std::string> chain;  // link texts, the first one at links/user
    const char* target;              // the file the chain ends at, under data/
    bool exists;
  };
  const std::vector<Case> cases = {
      {"absolute", {data + "/a.bin"}, "a.bin", true},
      {"relative", {"../data/b.bin"}, "b.bin", true},
      {"chain", {"second", "../data/c.bin"}, "c.bin", true},
      {"dangling", {"../data/d.bin"}, "d.bin", false},
  };
  for (const Case& c : cases) {
    const std::string target = JoinPath(data, c.target);
    if (c.exists) {
      ASSERT_TRUE(WriteWholeFile(target, std::vector<uint8_t>{9}));
      ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    }
    const std::string link = JoinPath(links, "user");
    ASSERT_EQ(symlink(c.chain[0].c_str(), link.c_str()), 0);
    if (c.chain.size() > 1) {
      ASSERT_EQ(symlink(c.chain[1].c_str(), JoinPath(links, c.chain[0]).c_str()), 0);
    }
    ASSERT_TRUE(WriteWholeFile(link, std::vector<uint8_t>{1, 2})) << c.name;
    ASSERT_TRUE(WriteWholeFile(link, std::vector<uint8_t>{1, 2, 3})) << c.name << ": later saves follow the link too";
    char text[256] = {};
    ASSERT_GT(readlink(link.c_str(), text, sizeof text - 1), 0) << c.name << ": the link stays a link";
    EXPECT_EQ(std::string(text), c.chain[0]) << c.name;
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{1, 2, 3})) << c.name;
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.exists ? 0600u : 0644u) << c.name;
    EXPECT_EQ(Names(data), std::set<std::string>{c.target}) << c.name;
    std::set<std::string> linkNames{"user"};
    if (c.chain.size() > 1) linkNames.insert(c.chain[0]);
    EXPECT_EQ(Names(links), linkNames) << c.name;
    unlink(target.c_str());
    for (const std::string& name : linkNames) unlink(JoinPath(links, name).c_str());
  }
  const std::string loop = JoinPath(links, "loop");
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  int error = 0;
  EXPECT_FALSE(WriteWholeFile(loop, std::vector<uint8_t>{1}.data(), 1, error));
  EXPECT_EQ(error, ELOOP);
}

// Every reader of the file layer checks before it opens, so a FIFO left at a
// data path is refused at once instead of blocking the host.
TEST_F(FileIoTest, ReadersRefuseAFifoWithoutBlocking) {
  const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> readers = {
      {"ReadWholeFile",
       [](const std::string& path) {
         std::vector<uint8_t> data;
         return ReadWholeFile(path, 1000, data);
       }},
      {"OpenRegularFile",
       [](const std::string& path) {
         int error = 0;
         const int fd = OpenRegularFile(path, error);
         if (fd >= 0) close(fd);
         return fd >= 0 || error != EISDIR;
       }},
      {"CRiffFile::Open", [](const std::string& path) { return CRiffFile().Open(path); }},
      {"CRegistryKey::Open",
       [](const std::string& path) {
         setenv("BELVANTINE_REGISTRY", path.c_str(), 1);
         const bool opened = CRegistryKey().Open("Software\\TALVEN\\Belvantine VST");
         unsetenv("BELVANTINE_REGISTRY");
         return opened;
       }},
  };
  int n = 0;
  for (const auto& [name, reader] : readers) {
    EXPECT_TRUE(fifotest::RefusedWithoutBlocking(JoinPath(m_folder, "fifo" + std::to_string(n++)), reader)) << name;
  }
}

// What a killed save leaves beside its target goes with the next save; a
// temporary another save holds, and every other file, stay.
TEST_F(FileIoTest, ASaveRemovesTheStaleTemporariesOfItsTarget) {
  const std::string path = JoinPath(m_folder, "UserPatch.bin");
  const std::string prefix = SaveTemporaryPrefix(path);
  const std::vector<uint8_t> bytes = {1, 2};
  for (const std::string& name :
       {prefix + "Ab12Cd", prefix + "Zz99Yy", path + ".backup",
        SaveTemporaryPrefix(JoinPath(m_folder, "UserRhythm.bin")) + "Ab12Cd", prefix + "toolong7"}) {
    ASSERT_TRUE(WriteWholeFile(name, bytes)) << name;
  }
  const int live = open((prefix + "Zz99Yy").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  close(live);
  std::set<std::string> names;
  DIR* dir = opendir(m_folder.c_str());
  while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
  closedir(dir);
  const std::set<std::string> expected = {".",
                                          "..",
                                          "UserPatch.bin",
                                          "UserPatch.bin.bvtmp-Zz99Yy",
                                          "UserPatch.bin.backup",
                                          "UserRhythm.bin.bvtmp-Ab12Cd",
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
