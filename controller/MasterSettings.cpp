#include "controller/MasterSettings.h"

#include <algorithm>
#include <bit>

#include "controller/Part.h"
#include "controller/SynthController.h"

namespace {

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// kPartCount (common/EffectFrame.h) and kDirtyPitch (controller/Voice.h)
// come with the part's header.
constexpr int32_t kKeyShiftBias = 24;

}  // namespace

CMasterSettings::CMasterSettings() {
  Reset(1);
  // Reset leaves the voice limit alone, so its starting value is set here.
  m_voiceLimit = 48;
}

// Only stores the defaults; sending the gain to the controller is left to ApplyVolume.
void CMasterSettings::Reset(int32_t setToneRemain) {
  m_volume = 100;
  m_tempo = 120;
  m_scaleTuningSwitch = 1;
  m_keyShift = 0;
  m_tuneCents = 0.0f;
  m_tuneCentsInt = 0;
  m_tuneCentre = 8192;
  m_tuneHz = 4400;
  if (setToneRemain != 0) m_toneRemain = 1;
}

void CMasterSettings::SetVolume(int32_t volume) {
  const uint32_t clamped = static_cast<uint32_t>(std::clamp(volume, 0, 127));
  // Compared after clamping, so asking for 200 when the volume is already 127 does nothing.
  if (clamped == m_volume) return;
  m_volume = clamped;
  ApplyVolume();
}

float CMasterSettings::GainFromVolume(uint32_t volume) {
  const float v = static_cast<float>(volume);
  // The curve is square: volume 100 gives about 0.62, not 100/127.
  return v * v * 6.200012e-5f;
}

void CMasterSettings::ApplyVolume() {
  if (m_controller == nullptr) return;
  m_controller->ApplyMasterGain(GainFromVolume(m_volume));
}

void CMasterSettings::SetVoiceLimit(int32_t limit) { m_voiceLimit = static_cast<uint32_t>(std::clamp(limit, 1, 128)); }

void CMasterSettings::SetTuneHz(int32_t tenthsOfHz) {
  m_tuneHz = static_cast<uint32_t>(std::clamp<int32_t>(tenthsOfHz, kMinTuneHz, kMaxTuneHz));
  // The cents follow from the clamped frequency: 4420 (442.0 Hz) gives about 7.85 cents, and the
  // integer copy drops the fraction to 7.
  m_tuneCents = CentsFromHz(m_tuneHz);
  m_tuneCentsInt = static_cast<int32_t>(m_tuneCents);
  MarkAllPartsDirty(kDirtyPitch);
}

uint32_t CMasterSettings::GetTuneValue14() const {
  // One semitone spans 8192 steps. +100 cents would come to 16384, one past 14 bits, so the clamp
  // below makes it 16383; -100 cents gives 0.
  const long value = std::lround(static_cast<double>(m_tuneCents) * 8192.0 / 100.0) + 8192;
  return static_cast<uint32_t>(std::clamp<long>(value, 0, 16383));
}

void CMasterSettings::SetTuneCents(float cents) {
  // A NaN would survive the clamp; it is taken as the centre.
  m_tuneCents = cents == cents ? std::clamp(cents, -100.0f, 100.0f) : 0.0f;
  m_tuneCentsInt = static_cast<int32_t>(m_tuneCents.Load());
  m_tuneHz = HzFromCents(m_tuneCents);
  MarkAllPartsDirty(kDirtyPitch);
}

void CMasterSettings::SetKeyShift(int32_t semitones) { m_keyShift = std::clamp(semitones, -24, 24); }

int32_t CMasterSettings::Pack(uint8_t* buffer) const {
  if (buffer == nullptr) return -1;
  buffer[0] = static_cast<uint8_t>(m_volume);
  buffer[1] = static_cast<uint8_t>(m_voiceLimit);
  buffer[2] = static_cast<uint8_t>(m_tempo);
  buffer[3] = m_toneRemain != 0 ? 1 : 0;
  buffer[4] = m_scaleTuningSwitch != 0 ? 1 : 0;
  // The tune record fills bytes 5 to 20, which puts the key shift at 21.
  PackTuneRecord(buffer + 5);
  // The bias keeps the byte from going negative: -24..24 is stored as 0..48.
  buffer[21] = static_cast<uint8_t>(m_keyShift + kKeyShiftBias);
  buffer[22] = m_flag != 0 ? 1 : 0;
  return static_cast<int32_t>(kPackedSize);
}

// Decoded and brought into range aside, then taken value by value: the audio
// thread reads these while a performance loads and never sees a raw byte.
int32_t CMasterSettings::Unpack(const uint8_t* buffer, int32_t /*version*/) {
  if (buffer == nullptr) return -1;
  CMasterSettings loaded(*this);
  loaded.m_volume = buffer[0];
  loaded.m_voiceLimit = buffer[1];
  loaded.m_tempo = buffer[2];
  // Byte 3 (tone remain) is an option of the user, not of the performance.
  loaded.m_scaleTuningSwitch = buffer[4] == 1 ? 1 : 0;
  loaded.UnpackTuneRecord(buffer + 5);
  loaded.m_keyShift = static_cast<int32_t>(buffer[21]) - kKeyShiftBias;
  loaded.m_flag = buffer[22] == 1 ? 1 : 0;
  loaded.ClampLoadedFields();
  TakeLoadedFields(loaded);
  ApplyVolume();
  return static_cast<int32_t>(kPackedSize);
}

void CMasterSettings::TakeLoadedFields(const CMasterSettings& loaded) {
  m_volume = loaded.m_volume;
  m_voiceLimit = loaded.m_voiceLimit;
  m_tempo = loaded.m_tempo;
  m_scaleTuningSwitch = loaded.m_scaleTuningSwitch;
  m_tuneCents = loaded.m_tuneCents;
  m_tuneCentsInt = loaded.m_tuneCentsInt;
  m_tuneCentre = loaded.m_tuneCentre;
  m_tuneHz = loaded.m_tuneHz;
  m_keyShift = loaded.m_keyShift;
  m_flag = loaded.m_flag;
}

// A stored form may hold any byte. The volume sets the gain, a voice limit of
// 0 would starve every note, the tempo divides the synced times, the key
// shift moves keys that index tables and the tune feeds the pitch: each is
// brought into its range.
void CMasterSettings::ClampLoadedFields() {
  m_volume = std::min<uint32_t>(m_volume, 127);
  m_voiceLimit = std::clamp<uint32_t>(m_voiceLimit, 1, 128);
  m_tempo = std::max<uint32_t>(m_tempo, 1);
  m_keyShift = std::clamp<int32_t>(m_keyShift, -24, 24);
  const float cents = m_tuneCents;
  m_tuneCents = cents == cents ? std::clamp(cents, -100.0f, 100.0f) : 0.0f;
  m_tuneCentsInt = std::clamp<int32_t>(m_tuneCentsInt, -100, 100);
  m_tuneHz = std::clamp<uint32_t>(m_tuneHz, kMinTuneHz, kMaxTuneHz);
}

void CMasterSettings::PackTuneRecord(uint8_t* record) const {
  PutU32(record, std::bit_cast<uint32_t>(m_tuneCents.Load()));
  PutU32(record + 4, static_cast<uint32_t>(m_tuneCentsInt));
  PutU32(record + 8, m_tuneCentre);
  PutU32(record + 12, m_tuneHz);
}

// Takes the four values unchecked; Unpack relies on ClampLoadedFields afterwards.
void CMasterSettings::UnpackTuneRecord(const uint8_t* record) {
  m_tuneCents = std::bit_cast<float>(GetU32(record));
  m_tuneCentsInt = static_cast<int32_t>(GetU32(record + 4));
  m_tuneCentre = GetU32(record + 8);
  m_tuneHz = GetU32(record + 12);
}

void CMasterSettings::MarkAllPartsDirty(uint32_t bits) {
  if (m_parts == nullptr) return;
  for (int32_t part = 0; part < kPartCount; ++part) m_parts[part].MarkDirtyBits(bits);
}

void CMasterSettings::MarkPartDirty(int32_t part, uint32_t bits) {
  // A part number outside the array is ignored, as is a call before the parts are linked.
  if (m_parts == nullptr || part < 0 || part >= kPartCount) return;
  m_parts[part].MarkDirtyBits(bits);
}

void CMasterSettings::SilenceAllParts() {
  if (m_parts == nullptr) return;
  for (int32_t part = 0; part < kPartCount; ++part) {
    m_parts[part].AllSoundOff();
    // The note counters are cleared along with the sound, so no key still counts as held.
    m_parts[part].GetChannelState().ClearNoteCounters();
  }
}
