/*
 * Keeps one chorus and one reverb preset bank for the whole process and moves presets between
 * them, the effect units and the bank files. The first Open fills the banks with factory presets
 * and lays the user's files over them; the destructor of the last instance saves them. Changes go
 * through WriteBanks under the process-wide lock, reads through ReadBanks without it. Serialize
 * and Deserialize define the file format, which start-up, explicit load and save, and the save at
 * close all share. Storing or applying a preset also makes its slot the unit's current one and
 * clears the edited mark.
 */
#include "engine/effects/EffectPresetBank.h"

#include <cstring>
#include <vector>

#include "common/PublishedValue.h"
#include "common/UserFileAtClose.h"
#include "engine/effects/Chorus.h"
#include "engine/effects/Reverb.h"
#include "platform/FileIo.h"
#include "platform/ProcessWideLock.h"
#include "platform/Registry.h"

namespace {

// These bytes open a bank file. The two identifiers differ, so a reverb file is refused as a
// chorus bank and the other way round.
constexpr uint8_t kChorusIdentifier[16] = {0x07, 0xB5, 0xB4, 0xAB, 0xAB, 0x77, 0x42, 0x95,
                                           0x8A, 0xEC, 0x8E, 0x99, 0x26, 0xEE, 0x31, 0xED};
constexpr uint8_t kReverbIdentifier[16] = {0xAC, 0xF2, 0x30, 0x0C, 0x9F, 0xE0, 0x41, 0xA9,
                                           0x95, 0x39, 0xFB, 0x63, 0xE9, 0x2B, 0xD1, 0x30};
constexpr size_t kMaxPath = 260;

// Parameters follow the order of CChorus::ApplyEntry: FB Delay has taps at 700, 240 and 333 ms,
// damping 17, feedback 10 and levels 77, 0 and 127. A chorus row leaves the eighth unused.
struct ChorusFactory {
  const char* name;
  uint16_t type, level;
  uint16_t params[8];
  uint16_t send;
};
constexpr ChorusFactory kChorusFactory[7] = {
    {"Chorus 1", 1, 127, {7, 26, 0, 90, 0, 0, 7, 0}, 64},
    {"Chorus 2", 1, 127, {7, 68, 27, 90, 12, 0, 7, 0}, 64},
    {"Chorus 3", 1, 127, {4, 90, 27, 90, 100, 1, 12, 0}, 64},
    {"Flanger", 1, 127, {1, 26, 114, 90, 0, 0, 7, 0}, 0},
    {"FB Delay", 2, 70, {700, 240, 333, 17, 10, 77, 0, 127}, 80},
    {"Multi Echo", 2, 127, {600, 200, 400, 17, 62, 127, 127, 127}, 64},
    {"DelaytoRev", 2, 0, {200, 400, 300, 17, 49, 127, 0, 32}, 127},
};

struct ReverbFactory {
  const char* name;
  uint32_t type, level;
  uint16_t params[10];
};
constexpr ReverbFactory kReverbFactory[7] = {
    {"Chamber 1", 2, 86, {52, 64, 7, 20, 127, 127, 19, 36, 0, 36}},
    {"Chamber 2", 2, 86, {57, 74, 7, 19, 127, 127, 19, 36, 0, 36}},
    {"Baroque", 3, 86, {50, 72, 5, 18, 127, 127, 19, 36, 0, 36}},
    {"Symphony 1", 3, 86, {52, 78, 6, 18, 127, 100, 19, 36, 0, 36}},
    {"Symphony 2", 3, 86, {56, 78, 7, 20, 127, 64, 10, 27, 0, 36}},
    {"Symphony 3", 3, 86, {56, 84, 7, 18, 127, 92, 10, 33, 0, 36}},
    {"Cathedral", 3, 86, {100, 92, 7, 9, 127, 120, 19, 36, 0, 36}},
};

struct PresetBanks {
  ChorusPreset chorus[CEffectPresetBank::kSlots] = {};
  ReverbPreset reverb[CEffectPresetBank::kSlots] = {};
};

// Shared by every instance of the process. The audio thread applies presets
// (preset selection, reset) while the editor's thread may load or store
// them, so the banks are published whole; everything here changes only under
// the process-wide lock.
struct SharedBanks {
  CPublishedValue<PresetBanks> banks;
  int instances = 0;
  // Set by the first Open and cleared by the last destructor, so a later instance in the same
  // process loads the files anew.
  bool loaded = false;
  // The files the banks were loaded from, saved to when the last instance
  // goes, and what they held as loaded.
  std::string chorusPath;
  std::string reverbPath;
  CUserFileAtClose chorusFile;
  CUserFileAtClose reverbFile;
};

// Made on first use; freed with the module, as a host unloads it.
SharedBanks& Shared() {
  static SharedBanks shared;
  return shared;
}

template <typename Writer>
void WriteBanks(Writer&& writer) {
  // Open calls writers while it holds this lock itself, so the lock must be re-entrant on one
  // thread.
  CProcessWideLock lock;
  Shared().banks.Write(writer);
}

// auto returns the result by value. A reader must not hand out a pointer into the banks, as their
// contents can change once the read is over.
template <typename Reader>
auto ReadBanks(Reader&& reader) {
  return Shared().banks.Read(reader);
}

// Low byte first on every machine: 700, which is 0x02BC, is stored as BC 02.
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Written field by field, so padding in the struct does not reach the file. Name at 0, type at 12,
// level at 14, twenty parameters from 16 to 55, send at 56: 58 bytes in all.
void WriteChorus(uint8_t* p, const ChorusPreset& r) {
  std::memcpy(p, r.name, 12);
  PutU16(p + 12, r.type);
  PutU16(p + 14, r.level);
  for (int i = 0; i < 20; ++i) PutU16(p + 16 + 2 * i, r.params[i]);
  PutU16(p + 56, r.send);
}
void ReadChorus(const uint8_t* p, ChorusPreset& r) {
  std::memcpy(r.name, p, 12);
  r.type = GetU16(p + 12);
  r.level = GetU16(p + 14);
  for (int i = 0; i < 20; ++i) r.params[i] = GetU16(p + 16 + 2 * i);
  r.send = GetU16(p + 56);
}
// Type and level take four bytes here against two in a chorus record, so the parameters start at
// 20. They end the record at byte 59, as a reverb preset has no send.
void WriteReverb(uint8_t* p, const ReverbPreset& r) {
  std::memcpy(p, r.name, 12);
  PutU32(p + 12, r.type);
  PutU32(p + 16, r.level);
  for (int i = 0; i < 20; ++i) PutU16(p + 20 + 2 * i, r.params[i]);
}
void ReadReverb(const uint8_t* p, ReverbPreset& r) {
  std::memcpy(r.name, p, 12);
  r.type = GetU32(p + 12);
  r.level = GetU32(p + 16);
  for (int i = 0; i < 20; ++i) r.params[i] = GetU16(p + 20 + 2 * i);
}

// The text may have at most 12 characters. One of exactly 12 fills the field and leaves no
// terminating zero, so names are handled as 12 raw bytes.
void SetName(uint8_t name[12], const char* text) {
  std::memset(name, 0, 12);
  std::memcpy(name, text, std::strlen(text));
}

bool ValidSlot(int slot) { return slot >= 0 && slot < CEffectPresetBank::kSlots; }

std::string ReadPath(const CRegistryKey& key, const char* name) {
  std::string path;
  if (!key.IsOpen() || !key.QueryPath(name, path)) return "";
  // The value is read into 260 bytes: longer paths are cut there.
  if (path.size() >= kMaxPath) path.resize(kMaxPath - 1);
  return path;
}

void ResetChorus(ChorusPreset (&bank)[CEffectPresetBank::kSlots]) {
  std::memset(bank, 0, sizeof(bank));
  for (int s = 0; s < 7; ++s) {
    ChorusPreset& r = bank[s];
    SetName(r.name, kChorusFactory[s].name);
    r.type = kChorusFactory[s].type;
    r.level = kChorusFactory[s].level;
    for (int i = 0; i < 8; ++i) r.params[i] = kChorusFactory[s].params[i];
    r.send = kChorusFactory[s].send;
  }
  for (int s = 7; s < CEffectPresetBank::kSlots; ++s) {
    // The spare slots hold playable settings, those of Chorus 3, under a name whose first byte is
    // 0. The other name bytes stay and go into a saved file too.
    bank[s] = bank[2];
    bank[s].name[0] = 0;
  }
}

void ResetReverb(ReverbPreset (&bank)[CEffectPresetBank::kSlots]) {
  std::memset(bank, 0, sizeof(bank));
  for (int s = 0; s < 7; ++s) {
    ReverbPreset& r = bank[s];
    SetName(r.name, kReverbFactory[s].name);
    r.type = kReverbFactory[s].type;
    r.level = kReverbFactory[s].level;
    for (int i = 0; i < 10; ++i) r.params[i] = kReverbFactory[s].params[i];
  }
  for (int s = 7; s < CEffectPresetBank::kSlots; ++s) {
    bank[s] = bank[3];
    bank[s].name[0] = 0;
  }
}

using Deserializer = int (*)(const uint8_t*, uint64_t);
using Serializer = uint32_t (*)(uint8_t*&);

// The bank file image as a save writes it now.
std::vector<uint8_t> BankImage(Serializer serialize) {
  uint8_t* image = nullptr;
  const uint32_t size = serialize(image);
  std::vector<uint8_t> out(image, image + size);
  delete[] image;
  return out;
}

// The start-up load of one bank over the factory bank. A file that is there
// but not taken (unreadable, another size or another kind) is kept.
void LoadStartFile(const std::string& path, uint32_t size, Deserializer deserialize, Serializer serialize,
                   CUserFileAtClose& file) {
  bool kept = false;
  std::vector<uint8_t> data;
  // The checks run from left to right: the size is compared before deserialize reads the data, and
  // an empty path skips the whole test and leaves kept false.
  if (!path.empty() &&
      !(ReadWholeFile(path, size, data) && data.size() == size && deserialize(data.data(), size) == 1)) {
    kept = FileExists(path);
  }
  // Taken after the load, so the image shows the bank as it really starts, from the file or from
  // the factory values.
  file.Loaded(kept, BankImage(serialize));
}

}  // namespace

CEffectPresetBank::CEffectPresetBank() {
  CProcessWideLock lock;
  ++Shared().instances;
}

CEffectPresetBank::~CEffectPresetBank() {
  CProcessWideLock lock;
  SharedBanks& shared = Shared();
  // The count drops first, so an instance that was never opened is counted off too. The last one
  // saves to the paths of the Open that loaded the banks, not to its own.
  if (--shared.instances > 0 || !shared.loaded) return;
  shared.chorusFile.Save(shared.chorusPath, BankImage(&SerializeChorusBank));
  shared.reverbFile.Save(shared.reverbPath, BankImage(&SerializeReverbBank));
  shared.loaded = false;
}

// Whatever the registry and the files give, the banks start as the factory
// banks: without a "UserChorus" or "UserReverb" value that bank is simply not
// saved.
bool CEffectPresetBank::Open(CChorus* chorus, CReverb* reverb, const char* registryKey) {
  m_chorus = chorus;
  m_reverb = reverb;
  CRegistryKey key;
  if (registryKey != nullptr) key.Open(registryKey);
  m_userChorusPath = ReadPath(key, "UserChorus");
  m_userReverbPath = ReadPath(key, "UserReverb");
  {
    // Held over both the test and the load, so of two instances opening at once just one loads and
    // the other finds finished banks.
    CProcessWideLock lock;
    SharedBanks& shared = Shared();
    if (!shared.loaded) {
      // Factory presets go in first, so a bank whose file is missing or refused still has them.
      ResetChorusBank();
      ResetReverbBank();
      LoadStartFile(m_userChorusPath, kChorusFileSize, &DeserializeChorusBank, &SerializeChorusBank, shared.chorusFile);
      LoadStartFile(m_userReverbPath, kReverbFileSize, &DeserializeReverbBank, &SerializeReverbBank, shared.reverbFile);
      shared.chorusPath = m_userChorusPath;
      shared.reverbPath = m_userReverbPath;
      shared.loaded = true;
    }
  }
  // Applied after the block above has released its lock, so Open does not hold the process-wide
  // lock while waiting for a unit's own. A later instance gets here without loading and starts
  // from slot 0 as the others left it.
  ApplyChorus(0);
  ApplyReverb(0);
  return true;
}

void CEffectPresetBank::ResetChorusBank() {
  WriteBanks([](PresetBanks& banks) { ResetChorus(banks.chorus); });
}

void CEffectPresetBank::ResetReverbBank() {
  WriteBanks([](PresetBanks& banks) { ResetReverb(banks.reverb); });
}

bool CEffectPresetBank::LoadChorusFile(const std::string& path, bool reset) {
  if (path.empty()) return false;
  // The reset comes before the read, so a file that cannot be read leaves the factory bank behind.
  if (reset) ResetChorusBank();
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, kChorusFileSize, data) || data.size() != kChorusFileSize) return false;
  DeserializeChorusBank(data.data(), data.size());
  return true;
}

bool CEffectPresetBank::LoadReverbFile(const std::string& path, bool reset) {
  if (path.empty()) return false;
  if (reset) ResetReverbBank();
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, kReverbFileSize, data) || data.size() != kReverbFileSize) return false;
  DeserializeReverbBank(data.data(), data.size());
  return true;
}

bool CEffectPresetBank::SaveChorusFile(const std::string& path) {
  return !path.empty() && WriteWholeFile(path, BankImage(&SerializeChorusBank));
}

bool CEffectPresetBank::SaveReverbFile(const std::string& path) {
  return !path.empty() && WriteWholeFile(path, BankImage(&SerializeReverbBank));
}

// The caller owns the array and frees it with delete[]. All slots are copied in one read, so the
// image shows a single state of the bank.
uint32_t CEffectPresetBank::SerializeChorusBank(uint8_t*& out) {
  out = new uint8_t[kChorusFileSize];
  std::memcpy(out, kChorusIdentifier, kIdentifierSize);
  uint8_t* records = out + kIdentifierSize;
  ReadBanks([records](const PresetBanks& banks) {
    for (int s = 0; s < kSlots; ++s) WriteChorus(records + s * kChorusRecordSize, banks.chorus[s]);
    return 0;
  });
  return kChorusFileSize;
}

uint32_t CEffectPresetBank::SerializeReverbBank(uint8_t*& out) {
  out = new uint8_t[kReverbFileSize];
  std::memcpy(out, kReverbIdentifier, kIdentifierSize);
  uint8_t* records = out + kIdentifierSize;
  ReadBanks([records](const PresetBanks& banks) {
    for (int s = 0; s < kSlots; ++s) WriteReverb(records + s * kReverbRecordSize, banks.reverb[s]);
    return 0;
  });
  return kReverbFileSize;
}

int CEffectPresetBank::DeserializeChorusBank(const uint8_t* image, uint64_t size) {
  // Size and identifier are checked before anything is written, so a refused image leaves the bank
  // as it was.
  if (image == nullptr || size != kChorusFileSize) return 0;
  if (std::memcmp(image, kChorusIdentifier, kIdentifierSize) != 0) return 0;
  const uint8_t* records = image + kIdentifierSize;
  WriteBanks([records](PresetBanks& banks) {
    for (int s = 0; s < kSlots; ++s) ReadChorus(records + s * kChorusRecordSize, banks.chorus[s]);
  });
  return 1;
}

int CEffectPresetBank::DeserializeReverbBank(const uint8_t* image, uint64_t size) {
  if (image == nullptr || size != kReverbFileSize) return 0;
  if (std::memcmp(image, kReverbIdentifier, kIdentifierSize) != 0) return 0;
  const uint8_t* records = image + kIdentifierSize;
  WriteBanks([records](PresetBanks& banks) {
    for (int s = 0; s < kSlots; ++s) ReadReverb(records + s * kReverbRecordSize, banks.reverb[s]);
  });
  return 1;
}

void CEffectPresetBank::StoreChorus(int slot, const uint8_t name[12]) {
  if (!ValidSlot(slot) || m_chorus == nullptr) return;
  ChorusPreset r{};
  std::memcpy(r.name, name, 12);
  r.type = static_cast<uint16_t>(m_chorus->GetType());
  r.level = static_cast<uint16_t>(m_chorus->GetLevel());
  uint16_t params[20];
  m_chorus->CopyParams(m_chorus->GetType(), params);
  for (int i = 0; i < 20; ++i) r.params[i] = params[i];
  r.send = static_cast<uint16_t>(m_chorus->GetSendToReverb());
  // The record is complete before the banks are locked, so the unit's lock is not taken inside
  // this write.
  WriteBanks([&](PresetBanks& banks) { banks.chorus[slot] = r; });
  m_chorus->m_presetIndex = static_cast<uint32_t>(slot);
  m_chorus->m_edited = 0;
}

void CEffectPresetBank::StoreReverb(int slot, const uint8_t name[12]) {
  if (!ValidSlot(slot) || m_reverb == nullptr) return;
  ReverbPreset r{};
  std::memcpy(r.name, name, 12);
  r.type = m_reverb->GetType();
  r.level = m_reverb->GetLevel();
  uint16_t params[20];
  m_reverb->CopyParams(params);
  for (int i = 0; i < 20; ++i) r.params[i] = params[i];
  WriteBanks([&](PresetBanks& banks) { banks.reverb[slot] = r; });
  m_reverb->m_presetIndex = static_cast<uint32_t>(slot);
  m_reverb->m_edited = 0;
}

void CEffectPresetBank::ApplyChorus(int slot) {
  if (!ValidSlot(slot) || m_chorus == nullptr) return;
  // A copy, so a store to this slot meanwhile cannot mix two presets.
  const ChorusPreset r = ChorusSlot(slot);
  // The type goes first because SetParamBlock writes into the requested type's row. It also starts
  // the fade-out, after which Process converts the block.
  m_chorus->SetType(r.type);
  m_chorus->SetLevel(r.level);
  m_chorus->SetParamBlock(r.params);
  m_chorus->SetSendToReverb(r.send);
  m_chorus->m_presetIndex = static_cast<uint32_t>(slot);
  // Cleared last, since SetType and SetSendToReverb mark the unit as edited.
  m_chorus->m_edited = 0;
}

void CEffectPresetBank::ApplyReverb(int slot) {
  if (!ValidSlot(slot) || m_reverb == nullptr) return;
  const ReverbPreset r = ReverbSlot(slot);
  m_reverb->SetType(r.type);
  m_reverb->SetLevel(r.level);
  m_reverb->SetParamsDeferred(r.params, 65535);
  m_reverb->m_presetIndex = static_cast<uint32_t>(slot);
  m_reverb->m_edited = 0;
}

// An invalid slot leaves out untouched, so the caller has to fill it beforehand.
void CEffectPresetBank::GetChorusName(int slot, uint8_t out[12]) {
  if (!ValidSlot(slot)) return;
  std::memcpy(out, ChorusSlot(slot).name, 12);
}

void CEffectPresetBank::GetReverbName(int slot, uint8_t out[12]) {
  if (!ValidSlot(slot)) return;
  std::memcpy(out, ReverbSlot(slot).name, 12);
}

// An invalid slot reads slot 0, so the index stays within the array.
ChorusPreset CEffectPresetBank::ChorusSlot(int slot) {
  const int s = ValidSlot(slot) ? slot : 0;
  return ReadBanks([s](const PresetBanks& banks) { return banks.chorus[s]; });
}

ReverbPreset CEffectPresetBank::ReverbSlot(int slot) {
  const int s = ValidSlot(slot) ? slot : 0;
  return ReadBanks([s](const PresetBanks& banks) { return banks.reverb[s]; });
}

void CEffectPresetBank::ResetProcessStateForTest() {
  WriteBanks([](PresetBanks& banks) { banks = PresetBanks{}; });
  CProcessWideLock lock;
  // The instance count is left alone, because objects still alive count themselves off in their
  // destructors.
  Shared().loaded = false;
  Shared().chorusFile = CUserFileAtClose();
  Shared().reverbFile = CUserFileAtClose();
}
