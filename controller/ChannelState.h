#pragma once
#include <cstdint>

// Note-ons per key not yet matched by a note-off (8-bit, wrapping).
class CNoteCounter {
 public:
  static constexpr int32_t kKeys = 128;
  // Keys outside 0..127 read 0 and change nothing.
  uint8_t Get(int32_t key) const { return IsKey(key) ? m_counts[key] : 0; }
  void Increment(int32_t key) {
    if (IsKey(key)) ++m_counts[key];
  }
  void Decrement(int32_t key) {
    if (IsKey(key)) --m_counts[key];
  }
  void Clear();

 private:
  static bool IsKey(int32_t key) { return key >= 0 && key < kKeys; }
  uint8_t m_counts[kKeys] = {};
};

// The last value of every controller 0..127.
class CControllerValues {
 public:
  static constexpr int32_t kControllers = 128;
  uint8_t Get(int32_t controller) const { return IsController(controller) ? m_values[controller] : 0; }
  void Set(int32_t controller, int32_t value) {
    if (IsController(controller)) m_values[controller] = static_cast<uint8_t>(value);
  }
  void Reset();

 private:
  static bool IsController(int32_t controller) { return controller >= 0 && controller < kControllers; }
  uint8_t m_values[kControllers] = {};
};

// Bend range and the present bend, with the bend in cents derived from both.
class CPitchBendState {
 public:
  void Reset();
  void SetRange(int32_t semitones, int32_t fine);
  void SetValue(int32_t value);
  void Recompute();

  int32_t GetRangeSemitones() const { return m_rangeSemitones; }
  int32_t GetRangeFine() const { return m_rangeFine; }
  int32_t GetValue() const { return m_value; }
  float GetRangeCents() const { return m_rangeCents; }
  float GetCurrentCents() const { return m_currentCents; }

 private:
  int32_t m_rangeSemitones = 2;
  int32_t m_rangeFine = 0;  // in 1/128 semitone
  int32_t m_value = 8192;
  float m_rangeCents = 200.0f;
  float m_currentCents = 0.0f;
};

// A channel's or a part's view of the MIDI state.
class CChannelState {
 public:
  // Everything but the bank register.
  void Reset();
  // Held notes are forgotten, for instance when every voice was stopped.
  void ClearNoteCounters() { m_noteCounter.Clear(); }

  uint16_t m_bankRegister = 0;  // bank select MSB x 128 + LSB
  uint32_t m_word = 0;
  CNoteCounter m_noteCounter;
  CControllerValues m_controllers;
  int32_t m_channelPressure = 0;
  CPitchBendState m_bend;

  CChannelState() { Reset(); }
};
