#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One channel message of a Standard MIDI File at its time from the start.
struct MidiFileEvent {
  double seconds;
  uint8_t bytes[3];
  uint8_t size;
};

// Reads a Standard MIDI File of format 0 or 1: running status, the tempo
// map (or SMPTE time), meta events and system exclusive skipped. Every
// length is checked against what the file holds; a malformed file is an
// error with a reason, never a crash.
class CMidiFile {
 public:
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::vector<uint8_t>& data, std::string& error);

  // Channel messages of all tracks in time order (ties: track, then file order).
  const std::vector<MidiFileEvent>& Events() const { return m_events; }
  int Format() const { return m_format; }
  int TrackCount() const { return m_tracks; }
  double LengthSeconds() const { return m_events.empty() ? 0.0 : m_events.back().seconds; }

 private:
  struct TickEvent {
    uint64_t tick;
    uint32_t track;
    uint32_t order;
    uint8_t bytes[3];
    uint8_t size;
  };
  struct TempoChange {
    uint64_t tick;
    uint32_t track;
    uint32_t order;
    uint32_t microsecondsPerQuarter;
  };

  bool ParseTrack(const uint8_t* data, uint64_t length, uint32_t track, std::string& error);
  void ConvertTicks();

  int m_format = 0;
  int m_tracks = 0;
  uint32_t m_ticksPerQuarter = 0;  // 0 with SMPTE time
  double m_ticksPerSecond = 0.0;   // SMPTE time only
  std::vector<TickEvent> m_tickEvents;
  std::vector<TempoChange> m_tempo;
  std::vector<MidiFileEvent> m_events;
};
