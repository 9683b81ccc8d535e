#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/MidiNumbers.h"

class CSynthEngine;
class CCriticalSection;
class CPart;

// Auditions a part's tone: a short phrase from a Standard MIDI File kept in
// the module's resources, or, with "Enable Phrase Preview" off, the part's
// preview key. The engine advances it once per block inside its block
// render, and it sends the phrase's events straight to the part.
class CPhrasePlayer {
 public:
  static constexpr uint32_t kPhraseCount = 34;
  static constexpr const char* kResourceType = "SMF_PHRASE";

  // One event of the phrase, at its time in host frames.
  struct PhraseEvent {
    enum Kind : uint8_t { kNoteOn = 0, kNoteOff = 1, kControlChange = 2, kPitchBend = 3 };
    int64_t time;
    uint8_t kind;
    uint8_t first;
    uint8_t second;
  };

  CPhrasePlayer() = default;
  CPhrasePlayer(const CPhrasePlayer&) = delete;
  CPhrasePlayer& operator=(const CPhrasePlayer&) = delete;

  void SetEngine(CSynthEngine* engine) { m_engine = engine; }
  // "Enable Phrase Preview": 1 plays the phrase, 0 the single note.
  void SetPhraseMode(int on) { m_phraseMode = on != 0 ? 1 : 0; }
  int GetPhraseMode() const { return m_phraseMode; }

  // Stops any play, then plays the part's phrase (or its preview key); 1 when
  // started, 0 when the part has no phrase or its phrase cannot be read.
  int Start(CPart* part);
  // Phrase data from memory, with the transposition of its table row.
  int StartPhrase(CPart* part, const uint8_t* data, size_t size, int transposition);
  void Stop();
  // Advances by one block's host frames; the caller holds the engine lock.
  void Tick(int frames);
  bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }
  CPart* GetPart() const { return m_part; }

  // The resource id and transposition of phrase number 1..34; false for others.
  static bool FindPhrase(uint32_t number, uint32_t& resourceId, int& transposition);
  static int LoadPhraseResource(uint32_t id, const uint8_t** data, size_t* size);
  static int ReleasePhraseResource() { return 1; }

  // Adds the channel event at `data` (at most `available` bytes) at `time`,
  // with the running status or 0; returns the bytes used, 0 for an event that
  // is cut short or malformed.
  size_t ParseEvent(const uint8_t* data, size_t available, int64_t time, uint8_t runningStatus);
  // Builds the event list from a whole file; false (and an empty list) for
  // a file that is not a readable format-0 phrase.
  bool LoadEvents(const uint8_t* data, size_t size, int transposition);
  const std::vector<PhraseEvent>& GetEvents() const { return m_events; }

 private:
  void SendEvent(const PhraseEvent& event);
  void SendDataEntry(int value, int isMsb);
  uint32_t HostRate() const;
  void AddEvent(uint8_t kind, uint8_t first, uint8_t second, int64_t time);

  CSynthEngine* m_engine = nullptr;
  CPart* m_part = nullptr;
  int m_phraseMode = 1;
  // The mode the current play started in: Stop ends that play even if the
  // user changed the mode meanwhile.
  int m_playMode = 1;
  std::atomic<bool> m_playing{false};

  // Sorted by time (equal times in file order); Tick walks it from m_next, so
  // the audio thread never frees list memory.
  std::vector<PhraseEvent> m_events;
  size_t m_next = 0;
  int64_t m_position = 0;
  uint32_t m_noteOnCount[128] = {};
  bool m_sustain = false;

  int m_rpnSelected = 0;  // 1 RPN, 0 NRPN selected last
  uint8_t m_rpnLsb = MidiRpn::kNull;
  uint8_t m_rpnMsb = MidiRpn::kNull;
  uint8_t m_nrpnLsb = MidiRpn::kNull;
  uint8_t m_nrpnMsb = MidiRpn::kNull;

  int m_transposition = 0;
  int m_singleNote = 0;
  int m_savedBendRange = 2;
  uint32_t m_division = 480;
  uint32_t m_tempo = 0;  // microseconds per quarter note
  uint32_t m_hostRate = 44100;
};
