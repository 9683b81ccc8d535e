#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/RelaxedValue.h"
#include "controller/ParamBlock.h"

// The instrument-wide settings: master volume, polyphony limit, master tuning,
// key shift and switches. The controller owns one. The audio thread reads
// them at every note while the editor, the host and a loading performance
// set them, so each is read and written whole.
class CMasterSettings : public CParamBlock {
 public:
  static constexpr size_t kPackedSize = 23;
  static constexpr size_t kTuneRecordSize = 16;
  static constexpr uint32_t kMinTuneHz = 4153;  // in 0.1 Hz
  static constexpr uint32_t kMaxTuneHz = 4662;

  CMasterSettings();

  void Reset(int32_t setToneRemain);
  void SetVolume(int32_t volume);
  void ApplyVolume();
  void SetVoiceLimit(int32_t limit);
  void SetTuneHz(int32_t tenthsOfHz);
  void SetTuneCents(float cents);
  void SetToneRemain(uint32_t flag) { m_toneRemain = flag != 0; }
  void SetScaleTuningSwitch(uint32_t flag) { m_scaleTuningSwitch = flag != 0; }
  void SetKeyShift(int32_t semitones);
  void SetFlag(uint32_t flag) { m_flag = flag != 0; }

  // Tuned A in 0.1 Hz from cents and back; 4400 is 440.0 Hz.
  static float CentsFromHz(uint32_t tenthsOfHz) {
    return static_cast<float>(1200.0 * std::log2(static_cast<double>(tenthsOfHz) / 4400.0));
  }
  static uint32_t HzFromCents(float cents) {
    return static_cast<uint32_t>(std::floor(4400.0 * std::exp2(static_cast<double>(cents) / 1200.0) + 0.5));
  }

  // 23 bytes; -1 for a null buffer.
  int32_t Pack(uint8_t* buffer) const;
  int32_t Unpack(const uint8_t* buffer, int32_t version);
  static int32_t PackedSize() { return static_cast<int32_t>(kPackedSize); }
  void PackTuneRecord(uint8_t* record) const;
  void UnpackTuneRecord(const uint8_t* record);

  // Parts and voices: these walk the parts the header points at.
  void MarkAllPartsDirty(uint32_t bits);
  void MarkPartDirty(int32_t part, uint32_t bits);
  void SilenceAllParts();

  uint32_t GetVolume() const { return m_volume; }
  uint32_t GetVoiceLimit() const { return m_voiceLimit; }
  uint32_t GetTempo() const { return m_tempo; }
  uint32_t GetToneRemain() const { return m_toneRemain; }
  uint32_t GetScaleTuningSwitch() const { return m_scaleTuningSwitch; }
  float GetTuneCents() const { return m_tuneCents; }
  int32_t GetTuneCentsInt() const { return m_tuneCentsInt; }
  uint32_t GetTuneCentre() const { return m_tuneCentre; }
  // The 14-bit RPN-style value (8192 at 0 cents) of the tuning in force.
  uint32_t GetTuneValue14() const;
  uint32_t GetTuneHz() const { return m_tuneHz; }
  int32_t GetKeyShift() const { return m_keyShift; }
  uint32_t GetFlag() const { return m_flag; }
  // Linear gain of the master volume: 127 gives 1.0.
  static float GainFromVolume(uint32_t volume);

 private:
  void ClampLoadedFields();
  void TakeLoadedFields(const CMasterSettings& loaded);

  CRelaxedValue<uint32_t> m_volume = 100;
  CRelaxedValue<uint32_t> m_voiceLimit = 48;
  CRelaxedValue<uint32_t> m_tempo = 120;
  CRelaxedValue<uint32_t> m_toneRemain = 0;
  CRelaxedValue<uint32_t> m_scaleTuningSwitch = 1;
  CRelaxedValue<float> m_tuneCents = 0.0f;
  CRelaxedValue<int32_t> m_tuneCentsInt = 0;
  CRelaxedValue<uint32_t> m_tuneCentre = 8192;
  CRelaxedValue<uint32_t> m_tuneHz = 4400;
  CRelaxedValue<int32_t> m_keyShift = 0;
  CRelaxedValue<uint32_t> m_flag = 0;
};
