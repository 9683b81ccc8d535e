/*
 * Builds a complete data set in the output folder, in a fixed order, because later stages use what
 * earlier ones left. The wave sets and the two preset banks are made in memory first; from there
 * they go out as separate files, and the archive is packed from those files, not from memory. The
 * registry file follows, and the demo recordings come last because they are played on the finished
 * set. The file writer, the archive and the registry each work out the page list again from m_sets
 * and the naming functions, so their loops must agree. A stage that fails prints a line and ends
 * the build there.
 */
#include "tools/dataset/DataSetBuilder.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "controller/PartParamsTable.h"
#include "platform/FileIo.h"
#include "soundlib/DataArchive.h"
#include "soundlib/PatchLibrary.h"
#include "tools/dataset/DemoRecorder.h"
#include "tools/dataset/HelpDocument.h"
#include "tools/dataset/InstrumentWaves.h"
#include "tools/dataset/PresetBuilder.h"
#include "tools/dataset/RegistryFileWriter.h"

namespace fs = std::filesystem;

namespace {

// The registry's key for the plug-in and for the shared processor choice.
constexpr const char* kPluginKey = "Software\\TALVEN\\Belvantine VST";
constexpr const char* kCommonKey = "Software\\TALVEN\\JXCommon";

}  // namespace

// Page 3 of set 1 gives "rom/wave1-03.rom". The subfolder is part of the name, so it has to exist
// before the first page is written. A page above 99 simply takes more digits, and 40 bytes hold
// even the widest int and uint32_t.
std::string CDataSetBuilder::RomFileName(int set, uint32_t page) {
  char name[40];
  std::snprintf(name, sizeof name, "rom/wave%d-%02u.rom", set, page);
  return name;
}

std::string CDataSetBuilder::WpfFileName(int set) { return "wave" + std::to_string(set) + ".wpf"; }

std::string CDataSetBuilder::SpfFileName(int set) { return "wave" + std::to_string(set) + ".spf"; }

// The result is false in every case, so a caller can report and leave in one return statement.
bool CDataSetBuilder::Fail(const std::string& what) const {
  std::fprintf(stderr, "belvantine-dataset: %s\n", what.c_str());
  return false;
}

bool CDataSetBuilder::BuildWaveSets() {
  // Full size: a split every four semitones and long loops; small: one per octave.
  const int step = m_options.full ? 4 : 12;
  const double lengthScale = m_options.full ? 1.0 : 0.25;
  // Each of the two threads touches only its own element here and in m_sets, so no lock is needed;
  // the other thread's element may be read only after the join.
  bool ok[kWaveSets] = {};
  auto build = [&](int set) {
    CWaveSetBuilder builder(step, lengthScale);
    const int count = set == 0 ? static_cast<int>(kPitchedWaveCount) : static_cast<int>(kDrumWaveCount);
    ok[set] = true;
    for (int w = 0; w < count && ok[set]; ++w) {
      // The seed depends on the set and the wave alone, not on thread timing: wave 0 gets 1 in set
      // 0 and 1001 in set 1. The two ranges stay apart as long as set 0 has at most 1000 waves.
      const uint32_t seed = static_cast<uint32_t>(1000 * set + w + 1);
      ok[set] = set == 0 ? builder.AddInstrument(PitchedWaveSpec(w), seed)
                         : builder.AddInstrument(DrumWaveSpec(w), seed, CPresetBuilder::HighestDrumSource(w));
    }
    // This runs after a failed wave too, but the content is then not used, since BuildWaveSets
    // returns false.
    m_sets[set] = builder.Finish();
  };
  // The lambda holds references to this function's locals, so the thread must end before the
  // function returns.
  std::thread drums(build, 1);
  build(0);
  drums.join();
  if (!ok[0] || !ok[1]) return Fail("a wave could not be encoded");
  return true;
}

bool CDataSetBuilder::WriteSeparateFiles(const std::string& folder) {
  std::error_code error;
  // Creating the inner folder creates the outer one as well; folders that already exist are no
  // error.
  fs::create_directories(fs::path(folder) / "rom", error);
  if (error) return Fail("can not create " + folder);
  for (int set = 0; set < kWaveSets; ++set) {
    const WaveSetContent& content = m_sets[set];
    // Each write takes a full page, so the image must be a whole number of pages long: four pages
    // of data give pages 0 to 3, and an empty image gives no file.
    for (uint32_t page = 0; page * CRomEncoder::kPageSize < content.rom.size(); ++page) {
      const std::string path = JoinPath(folder, RomFileName(set, page));
      if (!WriteWholeFile(path, content.rom.data() + uint64_t{page} * CRomEncoder::kPageSize, CRomEncoder::kPageSize)) {
        return Fail("can not write " + path);
      }
    }
    if (!WriteWholeFile(JoinPath(folder, WpfFileName(set)), CWpfTable::Serialize(content.records)) ||
        !WriteWholeFile(JoinPath(folder, SpfFileName(set)), CSpfTable::Serialize(content.entries))) {
      return Fail("can not write the sample tables in " + folder);
    }
  }
  if (!WriteWholeFile(JoinPath(folder, kPatchFileName), m_patchBank) ||
      !WriteWholeFile(JoinPath(folder, kRhythmFileName), m_rhythmBank)) {
    return Fail("can not write the preset banks in " + folder);
  }
  return true;
}

bool CDataSetBuilder::WriteArchive(const std::string& filesFolder) {
  DataArchiveDescription description;
  // The five words describe the set: a tag, the format, the groups, the size.
  description.words[0] = 0x564C4542;  // "BELV"
  description.words[1] = 1;
  description.words[2] = kWaveSets;
  description.words[3] = m_options.full ? 1 : 0;
  // A fixed scramble of the block positions (multiplying by an odd number is a
  // permutation of 0..255).
  for (int i = 0; i < 256; ++i) description.permutation[i] = static_cast<uint8_t>(i * 167 + 91);
  // The description carries paths, not contents, so WriteSeparateFiles must already have filled
  // this same folder.
  description.patchPath = JoinPath(filesFolder, kPatchFileName);
  description.rhythmPath = JoinPath(filesFolder, kRhythmFileName);
  description.groupCount = kWaveSets;
  for (int set = 0; set < kWaveSets; ++set) {
    DataArchiveDescription::Group& group = description.groups[set];
    group.spfPath = JoinPath(filesFolder, SpfFileName(set));
    group.wpfPath = JoinPath(filesFolder, WpfFileName(set));
    // The same page loop as in WriteSeparateFiles, so the pages listed are exactly those written,
    // in page order.
    for (uint32_t page = 0; page * CRomEncoder::kPageSize < m_sets[set].rom.size(); ++page) {
      group.romPaths.push_back(JoinPath(filesFolder, RomFileName(set, page)));
    }
  }
  const std::string target = JoinPath(m_options.outFolder, kArchiveFileName);
  if (!CDataArchive::Build(target, description, nullptr)) return Fail("can not write " + target);
  return true;
}

// Paths in the registry file are relative to its folder, so the folder can
// move as a whole.
std::string CDataSetBuilder::RegistryRelative(const std::string& fileInOut, const std::string& registryPath) const {
  // The path is made absolute before its parent is taken: a bare file name has an empty parent,
  // but this way it yields the current folder.
  const fs::path registryFolder = fs::absolute(fs::path(registryPath)).parent_path();
  const fs::path file = fs::absolute(fs::path(m_options.outFolder) / fileInOut);
  std::error_code error;
  const fs::path relative = fs::relative(file, registryFolder, error);
  // With the registry file in the output folder, "preset.patch" stays as it is; with the registry
  // file one folder further down it becomes "../preset.patch". Where no relative path can be
  // formed, the absolute one is used.
  return error || relative.empty() ? file.string() : relative.generic_string();
}

bool CDataSetBuilder::WriteRegistry(const std::string& registryPath, const std::string& userFolder) {
  const auto relative = [&](const std::string& file) { return RegistryRelative(file, registryPath); };
  // RegistryRelative puts the output folder in front of what it gets, so the user folder is first
  // expressed relative to that. For the same folder this is "." and the bare file name is used;
  // for ".demo" the name becomes ".demo/user.patch", which a registry file inside ".demo" sees as
  // "user.patch".
  const std::string users = fs::relative(fs::absolute(userFolder), fs::absolute(m_options.outFolder)).generic_string();
  const auto user = [&](const std::string& file) { return relative(users == "." ? file : JoinPath(users, file)); };
  CRegistryFileWriter registry;
  registry.BeginKey(kPluginKey);
  if (m_options.form == DataSetOptions::Form::kFiles) {
    for (int set = 0; set < kWaveSets; ++set) {
      char name[16];
      // Set 0 has no number in its value names: "WPF", then "WPF01". Its format leaves the extra
      // argument unused, which printf allows.
      std::snprintf(name, sizeof name, set == 0 ? "WPF" : "WPF%02d", set);
      registry.AddString(name, relative(WpfFileName(set)));
      std::snprintf(name, sizeof name, set == 0 ? "SPF" : "SPF%02d", set);
      registry.AddString(name, relative(SpfFileName(set)));
      for (uint32_t page = 0; page * CRomEncoder::kPageSize < m_sets[set].rom.size(); ++page) {
        if (set == 0) {
          std::snprintf(name, sizeof name, "ROM%03X", page);
        } else {
          // The page is in hexadecimal here but decimal in the file name: page 18 of set 1 is the
          // value ROM012_01 and the file rom/wave1-18.rom.
          std::snprintf(name, sizeof name, "ROM%03X_%02X", page, set);
        }
        registry.AddString(name, relative(RomFileName(set, page)));
      }
    }
    registry.AddString("PATCH", relative(kPatchFileName));
    registry.AddString("RHYTHM", relative(kRhythmFileName));
  } else {
    registry.AddString("BaseDataFile", relative(kArchiveFileName));
  }
  // The files the plug-in keeps for the user; it creates them when it saves.
  registry.AddString("UserPatch", user(kUserPatchFileName));
  registry.AddString("UserRhythm", user(kUserRhythmFileName));
  registry.AddString("UserChorus", user(kUserChorusFileName));
  registry.AddString("UserReverb", user(kUserReverbFileName));
  registry.AddString("UserOption", user(kUserOptionFileName));
  registry.AddString("InstallPath", relative(kPreviewFolderName));
  // The about panel's two lines: the product line, then the product.
  registry.AddString("HelpIndex", relative(CHelpDocument::kFileName));
  registry.AddString("SeriesName", "TALVEN JX Series");
  registry.AddString("ProductName", "JX Software Synthesizer");
  registry.BeginKey(kCommonKey);
  registry.AddDword("PreferredSSE", 1);
  if (!registry.Write(registryPath)) return Fail("can not write " + registryPath);
  return true;
}

// The recordings come from instances of our own on the finished data set;
// theirs is a registry file that keeps the user files they save on closing
// out of the data set.
bool CDataSetBuilder::WriteDemoRecordings() {
  const std::string preview = JoinPath(m_options.outFolder, kPreviewFolderName);
  const std::string staging = JoinPath(m_options.outFolder, ".demo");
  std::error_code error;
  fs::create_directories(preview, error);
  if (error) return Fail("can not create " + preview);
  fs::create_directories(staging, error);
  if (error) return Fail("can not create " + staging);
  const std::string registry = JoinPath(staging, "belvantine.reg");
  const bool recorded =
      WriteRegistry(registry, staging) && CDemoRecorder::RecordAll(registry, preview, !m_options.full);
  // The outcome is kept in a variable so that the staging folder goes away after a failure too.
  // Trouble in removing it does not change the result.
  fs::remove_all(staging, error);
  return recorded;
}

// The user files as the plug-in would save them on its first close: the
// library's own seeding of its user areas from these presets, and its own save.
bool CDataSetBuilder::WriteUserFiles() {
  const std::unique_ptr<CPatchLibrary> library = std::make_unique<CPatchLibrary>(MakePartDefaultsTable);
  // The banks are read from memory, not from the files, which may already be gone when only the
  // archive is kept.
  if (!library->PresetPatches().LoadFromMem(m_patchBank.data(), m_patchBank.size(), false, 0) ||
      !library->PresetRhythmSets().LoadFromMem(m_rhythmBank.data(), m_rhythmBank.size(), false, 0)) {
    return Fail("can not read back the preset banks");
  }
  // Both steps need the presets loaded above, and the user areas are seeded only if the part
  // parameters could be built.
  if (!library->BuildPresetPartParams() || !library->InitUserAreas()) return Fail("can not seed the user areas");
  const std::string patchPath = JoinPath(m_options.outFolder, kUserPatchFileName);
  const std::string rhythmPath = JoinPath(m_options.outFolder, kUserRhythmFileName);
  if (!library->SaveUserPatchFile(patchPath)) return Fail("can not write " + patchPath);
  if (!library->SaveUserRhythmFile(rhythmPath)) return Fail("can not write " + rhythmPath);
  return true;
}

bool CDataSetBuilder::Build() {
  if (m_options.outFolder.empty()) return Fail("no output folder");
  // The default is stored in the options and is built from the output folder, so the check for an
  // empty folder has to come first.
  if (m_options.registryPath.empty()) m_options.registryPath = JoinPath(m_options.outFolder, "belvantine.reg");
  std::error_code error;
  fs::create_directories(m_options.outFolder, error);
  if (error) return Fail("can not create " + m_options.outFolder);
  if (!BuildWaveSets()) return false;
  CPresetBuilder presets;
  if (!presets.BuildPatchBank(m_patchBank) || !presets.BuildRhythmBank(m_rhythmBank)) {
    return Fail("can not build the preset banks");
  }
  using Form = DataSetOptions::Form;
  const bool keepFiles = m_options.form != Form::kArchive;
  // The archive is made from the separate files; without them they are staged and removed.
  const std::string filesFolder = keepFiles ? m_options.outFolder : JoinPath(m_options.outFolder, ".staging");
  if (!WriteSeparateFiles(filesFolder)) return false;
  if (m_options.form != Form::kFiles && !WriteArchive(filesFolder)) return false;
  // Only now may the staged files go, because WriteArchive reads them. A failed removal does not
  // stop the build.
  if (!keepFiles) fs::remove_all(filesFolder, error);
  if (m_options.userFiles && !WriteUserFiles()) return false;
  if (!CHelpDocument::Write(m_options.outFolder)) return Fail("can not write the help document");
  // Passing the output folder as the user folder places the user files beside the data.
  if (!WriteRegistry(m_options.registryPath, m_options.outFolder)) return false;
  return WriteDemoRecordings();
}
