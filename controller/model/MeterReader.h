#pragma once
#include <atomic>
#include <cstdint>

#include "engine/LevelMeters.h"

class CMidiChannel;

// Meter breakpoints b0..b6, 12 dB apart (full scale is b5 = 1), and the
// slope of each of the six segments between them.
struct MeterScale {
  float breakpoint[7];
  float slope[6];
};
extern const MeterScale kMeterScale;

// The model's meter operations: each read returns the peak the engine raised
// since the previous read, as a meter position, and clears it; the MIDI
// activity mask is read and cleared the same way. Nothing here takes a lock:
// a peak raised between a read and its clear is lost.
class CMeterReader {
 public:
  // The engine's peaks and the controller's 16 MIDI channels; either may be none.
  void Bind(LevelMeters* meters, CMidiChannel* channels) {
    m_meters = meters;
    m_channels = channels;
  }

  int32_t GetPartLevelMeter(uint32_t part);
  void GetMasterLevelMeters(int32_t& left, int32_t& right);
  // Lane 0 (left) when `which` is not 0, lane 1 (right) when it is 0.
  int32_t GetMasterLevelMeter(int32_t which);
  int32_t GetReverbSendMeter();
  int32_t GetChorusSendMeter();
  // Group 10 of the model's GetParam: -1 for a number or part it does not know.
  int32_t GetMeterParam(uint32_t part, uint32_t number);
  uint32_t GetMidiActivity();

  // Meter position of a linear peak: 0..600 at scale 500 (part and master
  // meters), 0..120 at scale 100 (effect-send meters).
  static int32_t MeterPosition(float level, int32_t scale);

 private:
  int32_t TakeLevel(std::atomic<float>& peak, int32_t scale);

  LevelMeters* m_meters = nullptr;
  CMidiChannel* m_channels = nullptr;
};
