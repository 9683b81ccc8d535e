/*
 * Keeps the preset and user patches and rhythm sets together with their part parameters, and
 * resolves bank and program numbers to records. Load reads the presets, seeds the user areas from
 * them, lays the user files over the seeds and then builds the bank map; each stage relies on the
 * one before. A record and its part parameters share one index, which is also what the map stores.
 * Shutdown writes the user areas out before it frees them. Single user banks can also be exported
 * and imported as self-contained chunks.
 */
#include "soundlib/PatchLibrary.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/ErrorBox.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "soundlib/DataArchive.h"
#include "soundlib/PresetToneTable.h"

namespace {

constexpr const char* kRegistryError = "Can not open registry. {7126E5D7-B2B4-436c-9DC2-3EDFA222B830}";

// Stepping order: each bank with its last program.
struct StepRow {
  uint32_t bank;
  uint32_t lastProgram;
};
// NextProgram and PrevProgram treat the rows as a ring: bank 6 is followed by 128, and 134 by 0.
constexpr StepRow kStepTable[14] = {{0, 33},   {1, 29},   {2, 19},   {3, 16},   {4, 27},   {5, 12},   {6, 2},
                                    {128, 35}, {129, 35}, {130, 35}, {131, 35}, {132, 35}, {133, 35}, {134, 35}};
// Must equal the number of rows above, since it bounds the search and is the modulus for wrapping.
constexpr int kStepRows = 14;

// Chunk identifiers of a patch bank and a rhythm bank.
constexpr uint8_t kPatchChunkId[16] = {0x7D, 0x55, 0xA6, 0x7F, 0x33, 0xE1, 0x43, 0xF0,
                                       0x97, 0x1F, 0x5A, 0x03, 0x00, 0xF8, 0x58, 0x57};
constexpr uint8_t kRhythmChunkId[16] = {0xF8, 0x09, 0xA4, 0xC5, 0x13, 0x52, 0x4D, 0x68,
                                        0xA4, 0xCD, 0xD9, 0x47, 0x7F, 0xAE, 0x2E, 0x8F};

// Lowest byte first: 0x12345678 is stored as 78 56 34 12. Chunk headers use this order, while the
// bank form inside a chunk is big-endian.
void PutU32LE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// A text value of at most `limit` bytes taken as a path; missing or longer reads as empty.
std::string ReadPathValue(const CRegistryKey& key, const char* name, size_t limit) {
  std::string text;
  // The text has to be shorter than limit, so 260 admits at most 259 bytes. The test applies to
  // the QueryString text, not to the path returned afterwards.
  if (!key.QueryString(name, text) || text.empty() || text.size() >= limit) return "";
  std::string path;
  return key.QueryPath(name, path) ? path : "";
}

int StepRowOf(uint32_t bank) {
  for (int r = 0; r < kStepRows; ++r) {
    if (kStepTable[r].bank == bank) return r;
  }
  // Banks outside the stepping order give -1, which both stepping methods must handle before they
  // index the table.
  return -1;
}

}  // namespace

// A null factory counts as a failed allocation. The count stays 0 whenever there is no table, so
// loops bounded by it do not touch a missing one.
bool CPatchLibrary::PartParamsArray::Create(PartDefaultsTableFactory make, uint32_t n) {
  table = make != nullptr ? make(n) : nullptr;
  count = table ? n : 0;
  return table != nullptr;
}

CPatchLibrary::CPatchLibrary(PartDefaultsTableFactory makePartDefaults) : m_makePartDefaults(makePartDefaults) {}
CPatchLibrary::~CPatchLibrary() = default;

// Changes where Shutdown will save; nothing is read from or written to the new paths here.
void CPatchLibrary::SetUserPaths(const std::string& patchPath, const std::string& rhythmPath) {
  m_userPatchPath = patchPath;
  m_userRhythmPath = rhythmPath;
}

// Preset data, preset parameters and user areas are required, and so is the registry key, but the
// user files are optional. The order matters because InitUserAreas copies from the presets and
// BuildBankMap uses the record counts of all four banks.
bool CPatchLibrary::Load(const std::string& registryKey) {
  if (!LoadPresetData(registryKey) || !BuildPresetPartParams() || !InitUserAreas()) return false;
  CRegistryKey key;
  if (!key.Open(registryKey)) {
    ShowErrorBox(kRegistryError);
    return false;
  }
  m_userPatchPath = ReadPathValue(key, "UserPatch", 260);
  m_userRhythmPath = ReadPathValue(key, "UserRhythm", 260);
  key.Close();
  // A missing or unreadable user file leaves the seeded user areas.
  LoadUserPatchFile(m_userPatchPath);
  LoadUserRhythmFile(m_userRhythmPath);
  // Taken after both load attempts and before any editing, so the remembered images show the user
  // areas as this session started, whether they came from files or from seeds.
  RememberLoaded(UserFile::Patch);
  RememberLoaded(UserFile::Rhythm);
  return BuildBankMap();
}

// Saving comes first because the images are built from the user banks and their parameters, which
// the following lines release.
void CPatchLibrary::Shutdown() {
  SaveAtClose(UserFile::Patch, m_userPatchPath);
  SaveAtClose(UserFile::Rhythm, m_userRhythmPath);
  m_patchPreset.Free();
  m_userPatches.Free();
  m_rhythmPreset.Free();
  m_userRhythmSets.Free();
  RemoveAllBanks();
  m_userPatchParams = PartParamsArray();
  m_userRhythmParams = PartParamsArray();
  m_presetPatchParams = PartParamsArray();
  m_presetRhythmParams = PartParamsArray();
}

bool CPatchLibrary::LoadPresetData(const std::string& registryKey) {
  CRegistryKey key;
  if (!key.Open(registryKey)) {
    ShowErrorBox(kRegistryError);
    return false;
  }
  const std::string basePath = ReadPathValue(key, "BaseDataFile", 1024);
  const std::string patchPath = ReadPathValue(key, "PATCH", 255);
  const std::string rhythmPath = ReadPathValue(key, "RHYTHM", 255);
  key.Close();

  // A base data file takes precedence over the separate patch and rhythm files. If it fails to
  // open or a section is bad, the load fails; there is no fall back to the other two paths.
  if (!basePath.empty()) {
    CDataArchive archive;
    std::vector<uint8_t> section;
    const bool opened = archive.Open(basePath);
    if (!opened || !archive.ReadSection(CDataArchive::kPresetPatch, 0, section) ||
        !m_patchPreset.LoadFromMem(section.data(), section.size(), false, 0)) {
      ShowErrorBox("Error: m_patchPreset.LoadFromMem");
      return false;
    }
    // The section buffer is used again here, which works because the patch bank has already
    // unpacked its records from it.
    if (!archive.ReadSection(CDataArchive::kPresetRhythm, 0, section) ||
        !m_rhythmPreset.LoadFromMem(section.data(), section.size(), false, 0)) {
      ShowErrorBox("Error: can not load rhythm file.");
      return false;
    }
    return true;
  }
  if (!m_patchPreset.LoadFromFile(patchPath)) {
    ShowErrorBox("can not load patch file.");
    return false;
  }
  if (!m_rhythmPreset.LoadFromFile(rhythmPath)) {
    ShowErrorBox("Error: can not load rhythm file.");
    return false;
  }
  return true;
}

// Record r describes table row r, the same number BuildBankMap uses for the preset record.
// Parameters are made for every table row, even if the preset file holds fewer records.
bool CPatchLibrary::BuildPresetPartParams() {
  if (!m_presetPatchParams.Create(m_makePartDefaults, kPresetPatches)) {
    ShowErrorBox("Can not allocate memory. {7D07A14D-86D8-48fa-89AD-320543745691}");
    return false;
  }
  for (uint32_t r = 0; r < kPresetPatches; ++r) {
    const PresetToneRow& row = kPresetToneTable[r];
    IPartDefaults& params = m_presetPatchParams.Record(r);
    // Each setter marks the record modified and keeps the key range strictly ordered.
    params.SetName(row.name);
    params.SetKeyRangeLower(row.lowerKey);
    params.SetKeyRangeUpper(row.upperKey);
    // Any nonzero crossfade value in the table becomes 1.
    params.SetModWheelOff(row.crossfade != 0 ? 1 : 0);
    params.SetPhraseNumber(row.phrase);
    params.SetToneMenuCode(row.menuCode);
    params.SetPreviewKey(row.previewKey);
  }
  if (!m_presetRhythmParams.Create(m_makePartDefaults, kPresetRhythmSets)) {
    ShowErrorBox("Can not allocate memory. {545FAA1D-6790-4ac0-87F5-5F457089C74C}");
    return false;
  }
  for (uint32_t r = 0; r < kPresetRhythmSets; ++r) {
    const PresetToneRow& row = kPresetRhythmTable[r];
    // Rhythm rows supply four settings; the key range and mod wheel switch are not set here.
    IPartDefaults& params = m_presetRhythmParams.Record(r);
    params.SetName(row.name);
    params.SetPhraseNumber(row.phrase);
    params.SetToneMenuCode(row.menuCode);
    params.SetPreviewKey(row.previewKey);
  }
  return true;
}

// Returns a reference into the preset bank or to one shared new patch, so the result must not be
// kept once the preset bank is freed or reloaded.
const CPatch& CPatchLibrary::PresetSeed(uint32_t index) const {
  // A preset file with fewer records than the table seeds from a new patch.
  static const CPatch kNewPatch;
  const CPatch* seed = m_patchPreset.GetRecord(index);
  return seed != nullptr ? *seed : kNewPatch;
}

// Must run after the preset banks and preset parameters are ready, since every user record starts
// as a copy of one of them.
bool CPatchLibrary::InitUserAreas() {
  if (!m_userPatches.Allocate(kUserPatches)) {
    ShowErrorBox("Initializing User Patch area is failure.");
    return false;
  }
  // User bank 128 + g starts as copies of the first patch of preset bank g.
  uint32_t seeds[6] = {};
  // A row with program 0 marks the start of a preset bank. If the first bank lists 34 programs,
  // seeds[0] is 0 and seeds[1] is 34. Should the table have fewer than six such rows, the
  // remaining seeds stay at row 0.
  for (uint32_t r = 0, g = 0; r < kPresetPatches && g < 6; ++r) {
    if (kPresetToneTable[r].program == 0) seeds[g++] = r;
  }
  for (uint32_t g = 0; g < 6; ++g) {
    m_userPatches.Fill(kUserBankPrograms * g, kUserBankPrograms, PresetSeed(seeds[g]));
  }
  if (!m_userPatchParams.Create(m_makePartDefaults, kUserPatches)) {
    ShowErrorBox("Can not allocate memory. {CA14EC20-5289-4a44-B1F9-3921A504D169}");
    return false;
  }
  for (uint32_t i = 0; i < kUserPatches; ++i) {
    // Gives each patch the parameters of the same preset that seeded its sound. The division stays
    // within seeds as long as kUserPatches is at most six times kUserBankPrograms.
    const IPartDefaults* seed = m_presetPatchParams.At(seeds[i / kUserBankPrograms]);
    if (seed != nullptr) m_userPatchParams.Record(i).CopySettings(*seed);
  }

  if (!m_userRhythmSets.Allocate(kUserRhythmSets)) {
    ShowErrorBox("Initializing User Rhythm area is failure.");
    return false;
  }
  const CRhythmSet* presetKit = m_rhythmPreset.GetRecord(0);
  // The substitute kit is created just when the preset bank has no record 0, and newKit frees it
  // on return. If that allocation fails too, the fill is skipped and setup goes on.
  const std::unique_ptr<CRhythmSet> newKit(presetKit == nullptr ? new (std::nothrow) CRhythmSet : nullptr);
  if (presetKit == nullptr) presetKit = newKit.get();
  if (presetKit != nullptr) m_userRhythmSets.Fill(0, kUserRhythmSets, *presetKit);
  if (!m_userRhythmParams.Create(m_makePartDefaults, kUserRhythmSets)) {
    ShowErrorBox("Can not allocate memory. {45D6D6ED-A9D0-4ffe-8C21-D607E9A69863}");
    return false;
  }
  const IPartDefaults* kitSeed = m_presetRhythmParams.At(0);
  // A missing preset parameter record ends the loop at once and leaves the user parameters as they
  // were created.
  for (uint32_t i = 0; i < kUserRhythmSets && kitSeed != nullptr; ++i) {
    m_userRhythmParams.Record(i).CopySettings(*kitSeed);
  }
  return true;
}

bool CPatchLibrary::LoadUserPatchFile(const std::string& path) { return LoadUserFile(UserFile::Patch, path); }
bool CPatchLibrary::LoadUserRhythmFile(const std::string& path) { return LoadUserFile(UserFile::Rhythm, path); }
bool CPatchLibrary::SaveUserPatchFile(const std::string& path) { return SaveUserFile(UserFile::Patch, path); }
bool CPatchLibrary::SaveUserRhythmFile(const std::string& path) { return SaveUserFile(UserFile::Rhythm, path); }

// Separates a file that is absent from one that exists but cannot be used. An empty path or a
// missing file returns false with the refused flag clear; a wrong size or rejected content sets
// it. RememberLoaded later passes the flag on.
bool CPatchLibrary::LoadUserFile(UserFile which, const std::string& path) {
  bool& refused = which == UserFile::Patch ? m_userPatchFileRefused : m_userRhythmFileRefused;
  refused = false;
  if (path.empty()) return false;
  const uint64_t expected = which == UserFile::Patch ? kUserPatchFileSize : kUserRhythmFileSize;
  std::vector<uint8_t> data;
  // The size must match exactly, so shorter and longer files are both turned away before anything
  // is decoded.
  if (!ReadWholeFile(path, static_cast<size_t>(expected), data) || data.size() != expected) {
    // Missing is normal (first start); anything else there is kept at close.
    refused = FileExists(path);
    return false;
  }
  if (!LoadUserImage(which, data.data(), data.size())) {
    refused = true;
    return false;
  }
  return true;
}

// The image is the packed bank followed by one parameter image of kPartImageSize bytes per record.
// Parameters are read after the bank is accepted, so a rejected bank leaves them unchanged.
bool CPatchLibrary::LoadUserImage(UserFile which, const uint8_t* data, size_t length) {
  const bool patches = which == UserFile::Patch;
  // This check also keeps the reads below within data, because every offset is derived from the
  // fixed layout.
  if (length != (patches ? kUserPatchFileSize : kUserRhythmFileSize)) return false;
  const size_t bankBytes = static_cast<size_t>(patches ? kUserPatchBankBytes : kUserRhythmBankBytes);
  const bool loaded = patches ? m_userPatches.LoadFromMem(data, bankBytes, true, 0)
                              : m_userRhythmSets.LoadFromMem(data, bankBytes, true, 0);
  if (!loaded) return false;
  PartParamsArray& params = patches ? m_userPatchParams : m_userRhythmParams;
  const uint32_t count = patches ? kUserPatches : kUserRhythmSets;
  for (uint32_t i = 0; i < count && i < params.count; ++i) {
    params.Record(i).ReadImage(data + bankBytes + kPartImageSize * i);
  }
  return true;
}

// Produces the layout that LoadUserImage reads, so the two must change together. On failure out is
// left empty, since it is cleared first and resized after packing has succeeded.
bool CPatchLibrary::BuildUserImage(UserFile which, std::vector<uint8_t>& out) const {
  out.clear();
  const bool patches = which == UserFile::Patch;
  const uint32_t count = patches ? kUserPatches : kUserRhythmSets;
  const PartParamsArray& params = patches ? m_userPatchParams : m_userRhythmParams;
  // Every record needs its parameters in the image; a short array is refused here instead of being
  // indexed past its end below.
  if (params.count < count) return false;
  std::unique_ptr<uint8_t[]> packed;
  size_t packedSize = 0;
  const bool ok =
      patches ? m_userPatches.Pack(packed, packedSize, 0, count) : m_userRhythmSets.Pack(packed, packedSize, 0, count);
  if (!ok) return false;
  out.resize(packedSize + kPartImageSize * count);
  std::memcpy(out.data(), packed.get(), packedSize);
  for (uint32_t i = 0; i < count; ++i) params.Record(i).WriteImage(out.data() + packedSize + kPartImageSize * i);
  return true;
}

// An empty path, or an image that cannot be built, returns false before the file is touched.
bool CPatchLibrary::SaveUserFile(UserFile which, const std::string& path) {
  if (path.empty()) return false;
  std::vector<uint8_t> image;
  // The old file stays whole unless all of the new one was written.
  return BuildUserImage(which, image) && WriteWholeFile(path, image);
}

// Hands over the refused flag along with the image, so it has to follow the load attempt that sets
// the flag. An image that cannot be built is passed on as empty.
void CPatchLibrary::RememberLoaded(UserFile which) {
  const bool patches = which == UserFile::Patch;
  std::vector<uint8_t> image;
  if (!BuildUserImage(which, image)) image.clear();
  (patches ? m_patchFileAtClose : m_rhythmFileAtClose)
      .Loaded(patches ? m_userPatchFileRefused : m_userRhythmFileRefused, image);
}

// Unlike SaveUserFile, this leaves the decision to write to the at-close object. A null data
// pointer tells it that no image could be built.
void CPatchLibrary::SaveAtClose(UserFile which, const std::string& path) {
  std::vector<uint8_t> image;
  const bool built = BuildUserImage(which, image);
  (which == UserFile::Patch ? m_patchFileAtClose : m_rhythmFileAtClose)
      .Save(path, built ? image.data() : nullptr, image.size());
}

// The pointer refers to an entry inside m_banks, so look the bank up again after AddBank or
// RemoveAllBanks rather than keeping it.
BankProgramMap* CPatchLibrary::FindBank(uint32_t bank) {
  for (BankProgramMap& map : m_banks) {
    if (map.bank == bank) return &map;
  }
  return nullptr;
}

const BankProgramMap* CPatchLibrary::FindBank(uint32_t bank) const {
  // Dropping const is acceptable here because the search itself changes nothing, and the result is
  // const again on return.
  return const_cast<CPatchLibrary*>(this)->FindBank(bank);
}

// The number is stored in 16 bits, so 0x10000 would turn into bank 0 if it were let through.
// Duplicates are not checked: callers look the bank up first, and FindBank would never reach a
// second entry.
bool CPatchLibrary::AddBank(uint32_t bank) {
  if (bank > 0xFFFF) return false;
  BankProgramMap map;
  map.bank = static_cast<uint16_t>(bank);
  m_banks.push_back(map);
  return true;
}

void CPatchLibrary::RemoveAllBanks() { m_banks.clear(); }

// Null means an unknown bank or a program above 127. An unassigned program still yields an entry,
// so callers have to test IsEmpty as well.
const ProgramRef* CPatchLibrary::Lookup(uint32_t bank, uint32_t program) const {
  const BankProgramMap* map = FindBank(bank);
  if (map == nullptr || program > 127) return nullptr;
  return &map->programs[program];
}

// A mapped bank counts as a patch bank unless its kind is one of the two rhythm kinds. An unmapped
// bank is neither a patch bank nor a rhythm bank.
bool CPatchLibrary::IsPatchBank(uint32_t bank) const {
  const BankProgramMap* map = FindBank(bank);
  return map != nullptr && map->kind != ProgramRef::kPresetRhythm && map->kind != ProgramRef::kUserRhythm;
}

bool CPatchLibrary::IsRhythmBank(uint32_t bank) const {
  const BankProgramMap* map = FindBank(bank);
  return map != nullptr && (map->kind == ProgramRef::kPresetRhythm || map->kind == ProgramRef::kUserRhythm);
}

// Decided by the kind stored in the map, not by the range of the bank number.
bool CPatchLibrary::IsUserBank(uint32_t bank) const {
  const BankProgramMap* map = FindBank(bank);
  return map != nullptr && (map->kind == ProgramRef::kUserPatch || map->kind == ProgramRef::kUserRhythm);
}

bool CPatchLibrary::IsProgramFilled(uint32_t bank, uint32_t program) const {
  const ProgramRef* ref = Lookup(bank, program);
  return ref != nullptr && !ref->IsEmpty();
}

// Both outputs are cleared first and at most one is set, so the caller can tell a patch from a
// rhythm set by which pointer is non-null. The pointers refer to the library's own records and end
// with them.
int CPatchLibrary::GetRecord(uint32_t bank, uint32_t program, CPatch*& patch, CRhythmSet*& rhythm) {
  patch = nullptr;
  rhythm = nullptr;
  const ProgramRef* ref = Lookup(bank, program);
  if (ref == nullptr || ref->IsEmpty()) return 0;
  switch (ref->kind) {
    case ProgramRef::kPresetPatch: patch = m_patchPreset.GetRecord(ref->index); break;
    case ProgramRef::kUserPatch: patch = m_userPatches.GetRecord(ref->index); break;
    case ProgramRef::kPresetRhythm: rhythm = m_rhythmPreset.GetRecord(ref->index); break;
    case ProgramRef::kUserRhythm: rhythm = m_userRhythmSets.GetRecord(ref->index); break;
    default: break;
  }
  // An entry whose index lies outside its bank produces a null record and is reported as 0, just
  // like an empty program.
  return patch != nullptr || rhythm != nullptr ? 1 : 0;
}

// These four take a record index, as found in ProgramRef::index, not a program number.
IPartDefaults* CPatchLibrary::GetPresetPatchPartParams(uint32_t index) { return m_presetPatchParams.At(index); }
IPartDefaults* CPatchLibrary::GetPresetRhythmPartParams(uint32_t index) { return m_presetRhythmParams.At(index); }
IPartDefaults* CPatchLibrary::GetUserPatchPartParams(uint32_t index) { return m_userPatchParams.At(index); }
IPartDefaults* CPatchLibrary::GetUserRhythmPartParams(uint32_t index) { return m_userRhythmParams.At(index); }

// Spreads consecutive records over consecutive banks, creating banks as needed. Record 0 becomes
// program 0 of firstBank, and record kUserBankPrograms becomes program 0 of firstBank + 1. With no
// records, no bank is added.
bool CPatchLibrary::MapUserBanks(uint32_t firstBank, uint32_t kind, uint32_t records) {
  for (uint32_t next = 0, bank = firstBank; next < records; ++bank) {
    if (FindBank(bank) == nullptr && !AddBank(bank)) return false;
    // Fetched after AddBank, since adding an entry can move the others.
    BankProgramMap& map = *FindBank(bank);
    map.kind = kind;
    for (uint32_t p = 0; p < kUserBankPrograms && next < records; ++p) map.programs[p] = {kind, next++};
  }
  return true;
}

bool CPatchLibrary::BuildBankMap() {
  // Presets map by the table; a preset file with fewer records than the
  // table leaves the missing programs empty.
  for (uint32_t r = 0; r < kPresetPatches; ++r) {
    const PresetToneRow& row = kPresetToneTable[r];
    if (FindBank(row.bank) == nullptr && !AddBank(row.bank)) return false;
    BankProgramMap& map = *FindBank(row.bank);
    // Set even when the record is missing, so the bank is still recognised as a patch bank while
    // its programs are empty.
    map.kind = ProgramRef::kPresetPatch;
    if (r < m_patchPreset.GetCount()) map.programs[row.program] = {ProgramRef::kPresetPatch, r};
  }
  for (uint32_t r = 0; r < kPresetRhythmSets; ++r) {
    const PresetToneRow& row = kPresetRhythmTable[r];
    if (FindBank(row.bank) == nullptr && !AddBank(row.bank)) return false;
    BankProgramMap& map = *FindBank(row.bank);
    map.kind = ProgramRef::kPresetRhythm;
    if (r < m_rhythmPreset.GetCount()) map.programs[row.program] = {ProgramRef::kPresetRhythm, r};
  }
  // User banks are mapped last, so they would take over the kind and the programs they fill if a
  // preset bank had the same number.
  return MapUserBanks(kFirstUserPatchBank, ProgramRef::kUserPatch, m_userPatches.GetCount()) &&
         MapUserBanks(kFirstUserRhythmBank, ProgramRef::kUserRhythm, m_userRhythmSets.GetCount());
}

// Steps within a bank and then to program 0 of the next row. Bank 6 program 2 goes to bank 128
// program 0, and bank 134 program 35 wraps to bank 0 program 0. A bank outside the table just has
// its program raised, with no upper limit.
void CPatchLibrary::NextProgram(uint32_t& program, uint32_t& bank) const {
  const int row = StepRowOf(bank);
  if (row < 0) {
    ++program;
    return;
  }
  if (program + 1 <= kStepTable[row].lastProgram) {
    ++program;
    return;
  }
  const int next = (row + 1) % kStepRows;
  bank = kStepTable[next].bank;
  program = 0;
}

// Going back from program 0 lands on the last program of the previous row, so bank 128 program 0
// goes to bank 6 program 2. A bank outside the table jumps to the last row, bank 134 program 35.
void CPatchLibrary::PrevProgram(uint32_t& program, uint32_t& bank) const {
  const int row = StepRowOf(bank);
  if (row >= 0 && program >= 1) {
    --program;
    return;
  }
  // Adding kStepRows before the remainder keeps the value from going negative: row 0 gives (0 +
  // 13) % 14 = 13.
  const int previous = row < 0 ? kStepRows - 1 : (row + kStepRows - 1) % kStepRows;
  bank = kStepTable[previous].bank;
  program = kStepTable[previous].lastProgram;
}

// Takes the record behind program 0 as the start of the chunk and relies on MapUserBanks having
// numbered the bank's records consecutively. Preset banks are refused, and the outputs are written
// on success alone.
bool CPatchLibrary::ChunkFirstRecord(uint32_t bank, uint32_t& kind, uint32_t& first) const {
  const ProgramRef* ref = Lookup(bank, 0);
  if (ref == nullptr || ref->IsEmpty()) return false;
  if (ref->kind != ProgramRef::kUserPatch && ref->kind != ProgramRef::kUserRhythm) return false;
  const uint32_t count = ref->kind == ProgramRef::kUserPatch ? m_userPatches.GetCount() : m_userRhythmSets.GetCount();
  // The whole run of kChunkPrograms records must exist, so a bank that is partly filled at the end
  // of the user area cannot be exported or imported.
  if (uint64_t{ref->index} + kChunkPrograms > count) return false;
  kind = ref->kind;
  first = ref->index;
  return true;
}

uint64_t CPatchLibrary::ChunkSize(uint32_t kind) const {
  const uint64_t bankBytes = kind == ProgramRef::kUserPatch ? CPatchBank::GetPackedSize(kChunkPrograms)
                                                            : CRhythmBank::GetPackedSize(kChunkPrograms);
  return kChunkHeaderSize + bankBytes + uint64_t{kChunkPrograms} * IPartDefaults::kPackedSize;
}

// Builds a header, the packed bank and then the packed parameters. The header holds the identifier
// at 0, the program count at 16, and the byte sizes of the two parts at 20 and 24.
bool CPatchLibrary::ExportUserBank(uint32_t bank, std::unique_ptr<uint8_t[]>& out, size_t& outSize) const {
  uint32_t kind = 0;
  uint32_t first = 0;
  if (!ChunkFirstRecord(bank, kind, first)) return false;
  const bool patches = kind == ProgramRef::kUserPatch;
  std::unique_ptr<uint8_t[]> packed;
  size_t packedSize = 0;
  const bool ok = patches ? m_userPatches.Pack(packed, packedSize, first, kChunkPrograms)
                          : m_userRhythmSets.Pack(packed, packedSize, first, kChunkPrograms);
  if (!ok) return false;
  const size_t total = static_cast<size_t>(ChunkSize(kind));
  // The buffer starts zeroed, so header bytes that are not written, such as 17 to 19, have a fixed
  // value.
  std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[total]());
  if (!chunk) return false;
  std::memcpy(chunk.get(), patches ? kPatchChunkId : kRhythmChunkId, 16);
  chunk[16] = static_cast<uint8_t>(kChunkPrograms);
  PutU32LE(chunk.get() + 20, static_cast<uint32_t>(packedSize));
  PutU32LE(chunk.get() + 24, kChunkPrograms * static_cast<uint32_t>(IPartDefaults::kPackedSize));
  std::memcpy(chunk.get() + kChunkHeaderSize, packed.get(), packedSize);
  const PartParamsArray& params = patches ? m_userPatchParams : m_userRhythmParams;
  uint8_t* records = chunk.get() + kChunkHeaderSize + packedSize;
  for (uint32_t i = 0; i < kChunkPrograms; ++i) {
    // Leaving here discards the unfinished chunk; the caller's outputs are assigned after the
    // loop.
    if (first + i >= params.count) return false;
    params.Record(first + i).Pack(records + IPartDefaults::kPackedSize * i);
  }
  out = std::move(chunk);
  outSize = total;
  return true;
}

bool CPatchLibrary::CheckUserBankChunk(const uint8_t* data, size_t length) const {
  // The length is tested before the identifiers are compared, so that the 16 bytes are there to
  // read.
  if (data == nullptr || length < kChunkHeaderSize) return false;
  if (std::memcmp(data, kPatchChunkId, 16) == 0) return length == ChunkSize(ProgramRef::kUserPatch);
  if (std::memcmp(data, kRhythmChunkId, 16) == 0) return length == ChunkSize(ProgramRef::kUserRhythm);
  return false;
}

// The target bank decides which kind of chunk is accepted, so a rhythm chunk cannot go into a
// patch bank. Identifier and total length are checked before any record changes.
bool CPatchLibrary::ImportUserBank(uint32_t bank, const uint8_t* data, size_t length) {
  // Held until the function returns, so it spans the early exits as well as both writing steps.
  CRecordWrite write(*this);
  uint32_t kind = 0;
  uint32_t first = 0;
  if (!ChunkFirstRecord(bank, kind, first)) return false;
  const bool patches = kind == ProgramRef::kUserPatch;
  if (data == nullptr || length != ChunkSize(kind)) return false;
  if (std::memcmp(data, patches ? kPatchChunkId : kRhythmChunkId, 16) != 0) return false;
  const uint64_t bankBytes =
      patches ? CPatchBank::GetPackedSize(kChunkPrograms) : CRhythmBank::GetPackedSize(kChunkPrograms);
  const uint8_t* bankPart = data + kChunkHeaderSize;
  // Existing records are overwritten from first onward and the bank keeps its size. The length
  // passed covers kChunkPrograms records, so a patch bank part that claims more fails the length
  // check in LoadFromMem.
  const bool loaded = patches ? m_userPatches.LoadFromMem(bankPart, static_cast<size_t>(bankBytes), true, first)
                              : m_userRhythmSets.LoadFromMem(bankPart, static_cast<size_t>(bankBytes), true, first);
  if (!loaded) return false;
  PartParamsArray& params = patches ? m_userPatchParams : m_userRhythmParams;
  const uint8_t* records = bankPart + bankBytes;
  // Parameters follow their records at the same index, and the loop also stops at the end of the
  // parameter array.
  for (uint32_t i = 0; i < kChunkPrograms && first + i < params.count; ++i) {
    params.Record(first + i).Unpack(records + IPartDefaults::kPackedSize * i, 0);
  }
  return true;
}
