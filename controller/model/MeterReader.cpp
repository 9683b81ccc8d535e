/*
 * Turns the engine's linear peaks into meter positions and packs the channels' MIDI activity into
 * a bit mask. A getter picks its peak cell, TakeLevel loads it, MeterPosition maps it through the
 * breakpoint table, and the cell is then zeroed. Since a read clears its source, two displays
 * polling the same meter would split its peaks between them. Until Bind supplies the pointers, the
 * level getters and the mask give 0.
 */
#include "controller/model/MeterReader.h"

#include <cmath>

#include "common/ParamCatalogue.h"
#include "controller/MidiChannel.h"

namespace {

constexpr int32_t kLevelScale = 500;
constexpr int32_t kSendScale = 100;

MeterScale MakeMeterScale() {
  MeterScale scale{};
  // The exponent as a tenth of an integer keeps b5 exactly 1, so a full-scale
  // peak lands exactly on position 500.
  for (int i = 0; i < 7; ++i) scale.breakpoint[i] = static_cast<float>(std::pow(10.0, (6 * i - 30) / 10.0));
  // Each segment spans 0.2 of the scale, which is 100 positions at scale 500.
  for (int i = 0; i < 6; ++i) scale.slope[i] = 0.2f / (scale.breakpoint[i + 1] - scale.breakpoint[i]);
  return scale;
}

}  // namespace

const MeterScale kMeterScale = MakeMeterScale();

int32_t CMeterReader::MeterPosition(float level, int32_t scale) {
  const float* b = kMeterScale.breakpoint;
  // Written so that a NaN peak also reads as silence.
  if (!(level >= b[0])) return 0;
  // Kept when no segment matches, from b6 (about 3.98) upwards: position 600 at scale 500.
  float x = 1.2f;
  for (int i = 0; i < 6; ++i) {
    if (level < b[i + 1]) {
      // A level of 0.5 lies in segment 4, from about 0.251 to 1: 0.8 + 0.249 * 0.267 is about
      // 0.866, position 433 at scale 500.
      x = 0.2f * static_cast<float>(i) + (level - b[i]) * kMeterScale.slope[i];
      break;
    }
  }
  const int32_t position = static_cast<int32_t>(x * static_cast<float>(scale));
  const int32_t top = scale * 6 / 5;
  return position > top ? top : position;
}

int32_t CMeterReader::TakeLevel(std::atomic<float>& peak, int32_t scale) {
  const float level = peak.load(std::memory_order_relaxed);
  const int32_t position = MeterPosition(level, scale);
  peak.store(0.0f, std::memory_order_relaxed);
  return position;
}

int32_t CMeterReader::GetPartLevelMeter(uint32_t part) {
  if (m_meters == nullptr || part >= static_cast<uint32_t>(kPartCount)) return 0;
  return TakeLevel(m_meters->part[part], kLevelScale);
}

void CMeterReader::GetMasterLevelMeters(int32_t& left, int32_t& right) {
  left = GetMasterLevelMeter(1);
  right = GetMasterLevelMeter(0);
}

int32_t CMeterReader::GetMasterLevelMeter(int32_t which) {
  if (m_meters == nullptr) return 0;
  return TakeLevel(which != 0 ? m_meters->outLeft : m_meters->outRight, kLevelScale);
}

int32_t CMeterReader::GetReverbSendMeter() {
  if (m_meters == nullptr) return 0;
  return TakeLevel(m_meters->outReverbSend, kSendScale);
}

int32_t CMeterReader::GetChorusSendMeter() {
  if (m_meters == nullptr) return 0;
  return TakeLevel(m_meters->outChorusSend, kSendScale);
}

int32_t CMeterReader::GetMeterParam(uint32_t part, uint32_t number) {
  switch (number) {
    // The level and peak numbers read the same cell, so asking for one clears the other too.
    case MeterParam::MasterLevelLeft:
    case MeterParam::MasterPeakLeft: return GetMasterLevelMeter(1);
    case MeterParam::MasterLevelRight:
    case MeterParam::MasterPeakRight: return GetMasterLevelMeter(0);
    case MeterParam::PartLevel:
    // GetPartLevelMeter gives 0 for a bad part; testing here first turns that into -1.
    case MeterParam::PartPeak: return part < static_cast<uint32_t>(kPartCount) ? GetPartLevelMeter(part) : -1;
    case MeterParam::ChorusSendLevel: return GetChorusSendMeter();
    case MeterParam::ReverbSendLevel: return GetReverbSendMeter();
    default: return -1;
  }
}

uint32_t CMeterReader::GetMidiActivity() {
  if (m_channels == nullptr) return 0;
  uint32_t mask = 0;
  // Counting down leaves channel 0 in bit 0: activity on channels 0 and 9 alone gives 0x201.
  for (int channel = kPartCount - 1; channel >= 0; --channel) {
    mask = (mask << 1) | (m_channels[channel].TakeActivity() != 0 ? 1u : 0u);
  }
  return mask;
}
