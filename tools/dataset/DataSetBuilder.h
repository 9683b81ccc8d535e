#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dataset/WaveSetBuilder.h"

// What the builder writes.
struct DataSetOptions {
  enum class Form { kFiles, kArchive, kBoth };
  std::string outFolder;
  bool full = true;            // full size, or a small set for tests
  Form form = Form::kArchive;  // which files; the registry names the archive unless kFiles
  std::string registryPath;    // default: belvantine.reg in the output folder
  bool userFiles = false;      // also the user patch and rhythm files, seeded from the presets
};

// Builds a complete installed data set from nothing: the wave sets (ROM
// images, WPF and SPF tables), the preset patch and rhythm banks, the base data
// file holding all of them, the registry file that points at one form, and
// the templates' demo recordings, made through the plug-in on that set (so no
// instance may run in the process while it builds).
class CDataSetBuilder {
 public:
  static constexpr int kWaveSets = 2;  // 0 pitched instruments, 1 drums and effects

  explicit CDataSetBuilder(const DataSetOptions& options) : m_options(options) {}
  // False, with a line on standard error, when anything fails.
  bool Build();

  // File names inside the output folder.
  static std::string RomFileName(int set, uint32_t page);
  static std::string WpfFileName(int set);
  static std::string SpfFileName(int set);
  static constexpr const char* kPatchFileName = "preset.patch";
  static constexpr const char* kRhythmFileName = "preset.rhythm";
  static constexpr const char* kArchiveFileName = "belvantine.dat";
  static constexpr const char* kUserPatchFileName = "user.patch";
  static constexpr const char* kUserRhythmFileName = "user.rhythm";
  static constexpr const char* kUserChorusFileName = "user.chorus";
  static constexpr const char* kUserReverbFileName = "user.reverb";
  static constexpr const char* kUserOptionFileName = "user.option";
  // The folder the registry names as "InstallPath": the demo recordings.
  static constexpr const char* kPreviewFolderName = "preview";

 private:
  bool BuildWaveSets();
  bool WriteSeparateFiles(const std::string& folder);
  bool WriteArchive(const std::string& filesFolder);
  bool WriteUserFiles();
  // Data paths relative to the registry file; the user files in `userFolder`.
  bool WriteRegistry(const std::string& registryPath, const std::string& userFolder);
  bool WriteDemoRecordings();
  std::string RegistryRelative(const std::string& fileInOut, const std::string& registryPath) const;
  bool Fail(const std::string& what) const;

  DataSetOptions m_options;
  WaveSetContent m_sets[kWaveSets];
  std::vector<uint8_t> m_patchBank;
  std::vector<uint8_t> m_rhythmBank;
};
