#pragma once
#include <cstdint>
#include <string>

class CChorus;
class CReverb;

// One chorus preset, also its 58-byte file record.
struct ChorusPreset {
  uint8_t name[12];
  uint16_t type;
  uint16_t level;
  uint16_t params[20];
  uint16_t send;
};

// One reverb preset, also its 60-byte file record.
struct ReverbPreset {
  uint8_t name[12];
  uint32_t type;
  uint32_t level;
  uint16_t params[20];
};

// The chorus and reverb preset banks, 16 slots each (7 factory presets, 9 user
// slots), shared by every instance of the process: the first engine to open
// loads them from "UserChorus" and "UserReverb", the last one destroyed saves
// them (a file that was there but refused stays as it is). Each instance
// applies and stores presets on its own units; applying reads without a lock,
// everything that changes the banks runs off the audio thread.
class CEffectPresetBank {
 public:
  static constexpr int kSlots = 16;
  static constexpr uint32_t kChorusRecordSize = 58;
  static constexpr uint32_t kReverbRecordSize = 60;
  static constexpr uint32_t kIdentifierSize = 16;
  static constexpr uint32_t kChorusFileSize = kIdentifierSize + kSlots * kChorusRecordSize;
  static constexpr uint32_t kReverbFileSize = kIdentifierSize + kSlots * kReverbRecordSize;
  static_assert(kChorusFileSize == 944 && kReverbFileSize == 976, "bank file sizes");

  CEffectPresetBank();
  ~CEffectPresetBank();
  CEffectPresetBank(const CEffectPresetBank&) = delete;
  CEffectPresetBank& operator=(const CEffectPresetBank&) = delete;

  bool Open(CChorus* chorus, CReverb* reverb, const char* registryKey);

  static bool LoadChorusFile(const std::string& path, bool reset);
  static bool LoadReverbFile(const std::string& path, bool reset);
  static bool SaveChorusFile(const std::string& path);
  static bool SaveReverbFile(const std::string& path);
  // A new buffer with the bank file image (the caller frees it with delete[]); returns its size.
  static uint32_t SerializeChorusBank(uint8_t*& out);
  static uint32_t SerializeReverbBank(uint8_t*& out);
  static int DeserializeChorusBank(const uint8_t* image, uint64_t size);
  static int DeserializeReverbBank(const uint8_t* image, uint64_t size);
  static void ResetChorusBank();
  static void ResetReverbBank();

  void StoreChorus(int slot, const uint8_t name[12]);
  void StoreReverb(int slot, const uint8_t name[12]);
  void ApplyChorus(int slot);
  void ApplyReverb(int slot);
  static void GetChorusName(int slot, uint8_t out[12]);
  static void GetReverbName(int slot, uint8_t out[12]);

  // Copies: the banks may be replaced while a reader holds them.
  static ChorusPreset ChorusSlot(int slot);
  static ReverbPreset ReverbSlot(int slot);
  // Test seam: forget the process-wide banks and counts.
  static void ResetProcessStateForTest();

 private:
  CChorus* m_chorus = nullptr;
  CReverb* m_reverb = nullptr;
  std::string m_userChorusPath;
  std::string m_userReverbPath;
};
