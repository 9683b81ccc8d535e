// What the close of the last instance does to the user files: it writes only
// those whose content this process changed since it loaded them, keeps what
// the user gave each file (mode, read-only mark), and says so when a file may
// not be replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controller/SynthController.h"
#include "engine/SynthEngine.h"
#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "soundlib/PatchLibrary.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

using namespace plugintest;

enum UserFile { kPatch, kRhythm, kChorus, kReverb, kOption, kUserFiles };
const char* const kFileNames[kUserFiles] = {"user.patch", "user.rhythm", "user.chorus", "user.reverb", "user.option"};

int RecordBox(void* context, const char* text, const char*, uint32_t) {
  static_cast<std::vector<std::string>*>(context)->push_back(text);
  return IDOK;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> data;
  ReadWholeFile(path, 1 << 20, data);
  return data;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A save replaces the file, so the same inode means it was not written.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Edits that reach one user file each; `tag` tells the processes apart.
void Change(CSynthPlugin& plugin, UserFile file, const char* tag) {
  uint8_t name[12] = {};
  std::memcpy(name, tag, std::min<size_t>(std::strlen(tag), 12));
  CPatchLibrary& library = *CSynthController::GetPatchLibrary();
  switch (file) {
    case kPatch: library.UserPatches().GetRecord(7)->Common().SetName(tag); break;
    case kRhythm: library.UserRhythmSets().GetRecord(3)->Common().SetName(tag); break;
    case kChorus: plugin.GetEngine().GetPresetBanks().StoreChorus(9, name); break;
    case kReverb: plugin.GetEngine().GetPresetBanks().StoreReverb(9, name); break;
    case kOption: plugin.GetModel().SetToneRemain(plugin.GetModel().GetToneRemain() == 0 ? 1 : 0, kNotifyAll); break;
    default: break;
  }
}

std::string ChorusName(int slot) {
  uint8_t name[13] = {};
  CEffectPresetBank::GetChorusName(slot, name);
  return reinterpret_cast<const char*>(name);
}

std::string UserPatchName(uint32_t index) {
  char name[13] = {};
  CSynthController::GetPatchLibrary()->UserPatches().GetRecord(index)->Common().GetName(name);
  return name;
}

class UserFilesAtCloseTest : public PluginDataSetTest<UserFilesAtCloseTest> {
 public:
  static constexpr const char* kFolderPattern = "/tmp/belv-userfiles-XXXXXX";

 protected:
  // Every test starts without user files and without an instance.
  void SetUp() override {
    m_previousRegistry = PointRegistryAt(s_folder + "/belvantine.reg");
    for (const char* name : kFileNames) unlink(PathOf(name).c_str());
  }
  void TearDown() override {
    for (const char* name : kFileNames) {
      chmod(PathOf(name).c_str(), 0644);
      unlink(PathOf(name).c_str());
    }
    RestoreRegistry(m_previousRegistry);
  }

  static std::string PathOf(const std::string& name) { return s_folder + "/" + name; }
  static std::unique_ptr<CSynthPlugin> Open() {
    auto instance = std::make_unique<CSynthPlugin>(&QuietHost, 1);
    return instance->InitFailed() ? nullptr : std::move(instance);
  }
  // One instance opened and closed: every user file is there afterwards.
  static void WriteAllFiles() {
    auto instance = Open();
    ASSERT_NE(instance, nullptr);
    instance.reset();
    for (const char* name : kFileNames) ASSERT_TRUE(FileExists(PathOf(name))) << name;
  }
};

// Each user file in turn is read-only and the others private (0600): the
// changed files are saved and stay private, the read-only one keeps its
// bytes and mode, and the close says which file it could not save.
TEST_F(UserFilesAtCloseTest, AReadOnlyFileIsKeptAndReportedAndTheOthersKeepTheirMode) {
  for (int locked = 0; locked < kUserFiles; ++locked) {
    ASSERT_NO_FATAL_FAILURE(WriteAllFiles());
    std::vector<std::vector<uint8_t>> before;
    for (int f = 0; f < kUserFiles; ++f) {
      ASSERT_EQ(chmod(PathOf(kFileNames[f]).c_str(), f == locked ? 0400 : 0600), 0);
      before.push_back(Bytes(PathOf(kFileNames[f])));
    }
    std::vector<std::string> boxes;
    SetMessageBoxHandler(&RecordBox, &boxes);
    auto instance = Open();
    ASSERT_NE(instance, nullptr);
    for (int f = 0; f < kUserFiles; ++f) Change(*instance, static_cast<UserFile>(f), "Edited");
    instance.reset();
    SetMessageBoxHandler(nullptr, nullptr);
    const std::string lockedPath = PathOf(kFileNames[locked]);
    EXPECT_EQ(boxes, std::vector<std::string>{"can not save file [" + lockedPath + "]"}) << kFileNames[locked];
    for (int f = 0; f < kUserFiles; ++f) {
      const std::string path = PathOf(kFileNames[f]);
      EXPECT_EQ(ModeOf(path), f == locked ? 0400u : 0600u) << kFileNames[f];
      if (f == locked) {
        EXPECT_EQ(Bytes(path), before[f]) << kFileNames[f] << " is not replaced";
      } else {
        EXPECT_NE(Bytes(path), before[f]) << kFileNames[f] << " is saved";
      }
    }
    for (const char* name : kFileNames) {
      chmod(PathOf(name).c_str(), 0644);
      unlink(PathOf(name).c_str());
    }
  }
}

// A user file that is a symbolic link into another folder stays a link: the
// close saves into the file it names.
TEST_F(UserFilesAtCloseTest, AUserFileThatIsALinkStaysALink) {
  ASSERT_NO_FATAL_FAILURE(WriteAllFiles());
  const std::string elsewhere = PathOf("kept");
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
  const std::string target = elsewhere + "/chorus.bank";
  ASSERT_EQ(rename(PathOf("user.chorus").c_str(), target.c_str()), 0);
  ASSERT_EQ(symlink("kept/chorus.bank", PathOf("user.chorus").c_str()), 0);
  auto instance = Open();
  ASSERT_NE(instance, nullptr);
  Change(*instance, kChorus, "Linked");
  instance.reset();
  struct stat info {};
  ASSERT_EQ(lstat(PathOf("user.chorus").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  instance = Open();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(ChorusName(9), "Linked");
  instance.reset();
  unlink(PathOf("user.chorus").c_str());
  std::system(("rm -rf '" + elsewhere + "'").c_str());
}

// Two host processes, both started before either closes, each change one
// user file (or both the same one): each close writes only what that
// process changed, so both changes survive whichever closes first; on one
// file the last to close wins. Files nobody changed keep their bytes.
TEST_F(UserFilesAtCloseTest, TwoProcessesKeepEachOthersChangesInEitherClosingOrder) {
  struct Case {
    bool childClosesFirst;
    UserFile childFile;
  };
  for (const Case c : {Case{true, kChorus}, Case{false, kChorus}, Case{true, kPatch}, Case{false, kPatch}}) {
    const std::string label = std::string(c.childClosesFirst ? "child first, " : "parent first, ") +
                              (c.childFile == kChorus ? "different files" : "the same file");
    ASSERT_NO_FATAL_FAILURE(WriteAllFiles());
    std::vector<std::vector<uint8_t>> before;
    std::vector<ino_t> inodes;
    for (const char* name : kFileNames) {
      before.push_back(Bytes(PathOf(name)));
      inodes.push_back(InodeOf(PathOf(name)));
    }

    int loaded[2];
    int close[2];
    ASSERT_EQ(pipe(loaded), 0);
    ASSERT_EQ(pipe(close), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto instance = Open();
      char signal = instance != nullptr ? 'L' : 'F';
      if (write(loaded[1], &signal, 1) != 1 || instance == nullptr) _exit(2);
      if (read(close[0], &signal, 1) != 1) _exit(3);
      Change(*instance, c.childFile, "FromChild");
      instance.reset();
      _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(loaded[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'L');
    auto instance = Open();
    ASSERT_NE(instance, nullptr);
    Change(*instance, kPatch, "FromParent");
    int status = 0;
    const auto closeChild = [&] {
      ASSERT_EQ(write(close[1], "C", 1), 1);
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    };
    if (c.childClosesFirst) {
      ASSERT_NO_FATAL_FAILURE(closeChild());
    }
    instance.reset();
    if (!c.childClosesFirst) {
      ASSERT_NO_FATAL_FAILURE(closeChild());
    }
    for (int fd : {loaded[0], loaded[1], close[0], close[1]}) ::close(fd);

    const std::vector<UserFile> changed =
        c.childFile == kChorus ? std::vector<UserFile>{kChorus, kPatch} : std::vector<UserFile>{kPatch};
    for (int f = 0; f < kUserFiles; ++f) {
      const bool wasChanged = std::find(changed.begin(), changed.end(), f) != changed.end();
      if (!wasChanged) {
        EXPECT_EQ(Bytes(PathOf(kFileNames[f])), before[f]) << label << ": " << kFileNames[f];
        EXPECT_EQ(InodeOf(PathOf(kFileNames[f])), inodes[f]) << label << ": " << kFileNames[f] << " is not rewritten";
      }
    }
    instance = Open();
    ASSERT_NE(instance, nullptr);
    if (c.childFile == kChorus) {
      EXPECT_EQ(ChorusName(9), "FromChild") << label;
      EXPECT_EQ(UserPatchName(7), "FromParent  ") << label;
    } else {
      EXPECT_EQ(UserPatchName(7), c.childClosesFirst ? "FromParent  " : "FromChild   ") << label;
    }
    instance.reset();
    for (const char* name : kFileNames) unlink(PathOf(name).c_str());
  }
}

}  // namespace
