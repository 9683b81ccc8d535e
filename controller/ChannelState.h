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
  CChannelState() { Reset(); }
  // Everything but the bank register.
  void Reset();

  // Bank select MSB x 128 + LSB; a part writes it, a channel leaves its own at 0.
  uint16_t GetBank() const { return m_bankRegister; }
  void SetBank(uint16_t bank) { m_bankRegister = bank; }

  uint8_t GetNoteCount(int32_t key) const { return m_noteCounter.Get(key); }
  void IncrementNote(int32_t key) { m_noteCounter.Increment(key); }
  void DecrementNote(int32_t key) { m_noteCounter.Decrement(key); }
  // Held notes are forgotten, for instance when every voice was stopped.
  void ClearNoteCounters() { m_noteCounter.Clear(); }

  uint8_t GetControllerValue(int32_t controller) const { return m_controllers.Get(controller); }
  void SetControllerValue(int32_t controller, int32_t value) { m_controllers.Set(controller, value); }

  int32_t GetChannelPressure() const { return m_channelPressure; }
  void SetChannelPressure(int32_t value) { m_channelPressure = value; }

  const CPitchBendState& GetBend() const { return m_bend; }
  void SetBendValue(int32_t value) { m_bend.SetValue(value); }
  void SetBendRange(int32_t semitones, int32_t fine) { m_bend.SetRange(semitones, fine); }
  float GetBendCents() const { return m_bend.GetCurrentCents(); }

 private:
  uint16_t m_bankRegister = 0;
  [[maybe_unused]] uint32_t m_word = 0;  // cleared at construction; nothing reads it
  CNoteCounter m_noteCounter;
  CControllerValues m_controllers;
  int32_t m_channelPressure = 0;
  CPitchBendState m_bend;
};
