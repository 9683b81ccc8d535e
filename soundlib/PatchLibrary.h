#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/PartDefaults.h"
#include "common/UserFileAtClose.h"
#include "platform/CriticalSection.h"
#include "soundlib/PatchBank.h"
#include "soundlib/RhythmBank.h"

// What one program of a bank refers to. Both fields all ones: an empty program.
struct ProgramRef {
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  enum Kind : uint32_t { kPresetPatch = 0, kUserPatch = 1, kPresetRhythm = 2, kUserRhythm = 3 };

  uint32_t kind = kEmpty;
  uint32_t index = kEmpty;

  bool IsEmpty() const { return kind == kEmpty && index == kEmpty; }
};

struct BankProgramMap {
  uint16_t bank = 0;  // bank select MSB x 128 + LSB
  uint32_t kind = ProgramRef::kEmpty;
  ProgramRef programs[128];
};

// The process-wide store of everything a part can select: the preset patches
// and rhythm sets, the user patches and rhythm sets with their two user files,
// a part-default record beside each, and the bank numbering over all of them.
// Read from the audio thread as well: see CRecordRead.
class CPatchLibrary {
 public:
  // Rewriting user records (a stored tone, a loaded user tone file, an
  // imported bank) holds the library's record lock for the whole rewrite.
  class CRecordWrite {
   public:
    explicit CRecordWrite(CPatchLibrary& library) : m_library(library) { m_library.m_recordLock.Lock(); }
    ~CRecordWrite() { m_library.m_recordLock.Unlock(); }
    CRecordWrite(const CRecordWrite&) = delete;
    CRecordWrite& operator=(const CRecordWrite&) = delete;

   private:
    CPatchLibrary& m_library;
  };
  // Copying a record out (a program change, on the audio thread too) only
  // tries the lock and never waits: while a rewrite runs, IsHeld() is false
  // and the copy is made a block later, so no copy is ever half old, half new.
  class CRecordRead {
   public:
    explicit CRecordRead(const CPatchLibrary& library) : m_library(library), m_held(library.m_recordLock.TryLock()) {}
    ~CRecordRead() {
      if (m_held) m_library.m_recordLock.Unlock();
    }
    CRecordRead(const CRecordRead&) = delete;
    CRecordRead& operator=(const CRecordRead&) = delete;
    bool IsHeld() const { return m_held; }

   private:
    const CPatchLibrary& m_library;
    bool m_held;
  };

  static constexpr uint32_t kPresetPatches = 142;
  static constexpr uint32_t kPresetRhythmSets = 3;
  static constexpr uint32_t kUserPatches = 216;
  static constexpr uint32_t kUserRhythmSets = 36;
  static constexpr uint32_t kUserBankPrograms = 36;
  static constexpr uint32_t kFirstUserPatchBank = 128;
  static constexpr uint32_t kFirstUserRhythmBank = 134;
  static constexpr size_t kPartImageSize = IPartDefaults::kImageSize;
  static constexpr uint64_t kUserPatchBankBytes = 123998;
  static constexpr uint64_t kUserPatchFileSize = kUserPatchBankBytes + kUserPatches * kPartImageSize;  // 232,862
  static constexpr uint64_t kUserRhythmBankBytes = 401780;
  static constexpr uint64_t kUserRhythmFileSize = kUserRhythmBankBytes + kUserRhythmSets * kPartImageSize;  // 419,924
  static constexpr uint32_t kChunkHeaderSize = 28;
  static constexpr uint32_t kChunkPrograms = 128;

  explicit CPatchLibrary(PartDefaultsTableFactory makePartDefaults);
  ~CPatchLibrary();
  CPatchLibrary(const CPatchLibrary&) = delete;
  CPatchLibrary& operator=(const CPatchLibrary&) = delete;

  bool Load(const std::string& registryKey);
  void Shutdown();

  bool LoadPresetData(const std::string& registryKey);
  bool BuildPresetPartParams();
  bool InitUserAreas();
  bool LoadUserPatchFile(const std::string& path);
  bool LoadUserRhythmFile(const std::string& path);
  bool SaveUserPatchFile(const std::string& path);
  bool SaveUserRhythmFile(const std::string& path);
  bool BuildBankMap();

  BankProgramMap* FindBank(uint32_t bank);
  const BankProgramMap* FindBank(uint32_t bank) const;
  bool AddBank(uint32_t bank);
  void RemoveAllBanks();

  const ProgramRef* Lookup(uint32_t bank, uint32_t program) const;
  bool HasBank(uint32_t bank) const { return FindBank(bank) != nullptr; }
  bool IsPatchBank(uint32_t bank) const;
  bool IsRhythmBank(uint32_t bank) const;
  bool IsUserBank(uint32_t bank) const;
  bool IsProgramFilled(uint32_t bank, uint32_t program) const;
  int GetRecord(uint32_t bank, uint32_t program, CPatch*& patch, CRhythmSet*& rhythm);

  // Part-default records by record index, or nullptr outside the array.
  IPartDefaults* GetPresetPatchPartParams(uint32_t index);
  IPartDefaults* GetPresetRhythmPartParams(uint32_t index);
  IPartDefaults* GetUserPatchPartParams(uint32_t index);
  IPartDefaults* GetUserRhythmPartParams(uint32_t index);

  void NextProgram(uint32_t& program, uint32_t& bank) const;
  void PrevProgram(uint32_t& program, uint32_t& bank) const;

  // The bank chunk: one user bank of 128 programs with its part defaults.
  bool ExportUserBank(uint32_t bank, std::unique_ptr<uint8_t[]>& out, size_t& outSize) const;
  bool CheckUserBankChunk(const uint8_t* data, size_t length) const;
  bool ImportUserBank(uint32_t bank, const uint8_t* data, size_t length);
  int Reserved1() { return 1; }
  int Reserved2() { return 1; }

  CPatchBank& PresetPatches() { return m_patchPreset; }
  CPatchBank& UserPatches() { return m_userPatches; }
  CRhythmBank& PresetRhythmSets() { return m_rhythmPreset; }
  CRhythmBank& UserRhythmSets() { return m_userRhythmSets; }
  const std::string& GetUserPatchPath() const { return m_userPatchPath; }
  const std::string& GetUserRhythmPath() const { return m_userRhythmPath; }
  void SetUserPaths(const std::string& patchPath, const std::string& rhythmPath);

 private:
  // The records come from the layer that owns them (the factory).
  struct PartParamsArray {
    std::unique_ptr<IPartDefaultsTable> table;
    uint32_t count = 0;
    bool Create(PartDefaultsTableFactory make, uint32_t n);
    IPartDefaults* At(uint32_t index) { return index < count ? table->At(index) : nullptr; }
    IPartDefaults& Record(uint32_t index) { return *table->At(index); }
    const IPartDefaults& Record(uint32_t index) const { return *table->At(index); }
  };
  enum class UserFile { Patch, Rhythm };

  PartDefaultsTableFactory m_makePartDefaults;

  bool LoadUserFile(UserFile which, const std::string& path);
  bool LoadUserImage(UserFile which, const uint8_t* data, size_t length);
  bool SaveUserFile(UserFile which, const std::string& path);
  // The file image of the user patches or rhythm sets with their part defaults.
  bool BuildUserImage(UserFile which, std::vector<uint8_t>& out) const;
  void RememberLoaded(UserFile which);
  void SaveAtClose(UserFile which, const std::string& path);
  bool MapUserBanks(uint32_t firstBank, uint32_t kind, uint32_t records);
  const CPatch& PresetSeed(uint32_t index) const;
  // Record index of program 0 of a user bank, when 128 programs from it fit the user area.
  bool ChunkFirstRecord(uint32_t bank, uint32_t& kind, uint32_t& first) const;
  uint64_t ChunkSize(uint32_t kind) const;

  std::list<BankProgramMap> m_banks;
  CPatchBank m_patchPreset;
  CPatchBank m_userPatches;
  CRhythmBank m_rhythmPreset;
  CRhythmBank m_userRhythmSets;
  PartParamsArray m_userPatchParams;
  PartParamsArray m_userRhythmParams;
  PartParamsArray m_presetPatchParams;
  PartParamsArray m_presetRhythmParams;
  std::string m_userPatchPath;
  std::string m_userRhythmPath;
  // A user file that exists but was refused is kept as it is at close.
  bool m_userPatchFileRefused = false;
  bool m_userRhythmFileRefused = false;
  // What each file held as loaded: one left unchanged is not written at close.
  CUserFileAtClose m_patchFileAtClose;
  CUserFileAtClose m_rhythmFileAtClose;
  mutable CCriticalSection m_recordLock;
};
