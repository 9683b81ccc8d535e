/*
 * Turns the bytes of a MIDI file into one list of channel messages stamped in seconds. Load reads
 * the file into memory and hands it to Parse, which checks the header, walks the chunks and gives
 * each track to ParseTrack. The tracks append their messages and tempo changes, still in ticks, to
 * two shared lists. ConvertTicks must run after the last track, because a tempo change in one
 * track moves the events of all the others.
 */
#include "tools/render/MidiFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr uint64_t kMaxFileBytes = 64u << 20;
// Far beyond any piece; keeps the tick sum and the time conversion exact.
constexpr uint64_t kMaxTick = uint64_t{1} << 40;

// Reads at most four bytes, most significant first; the caller must have checked that they exist.
// The bytes 01 E0 give 1 * 256 + 224 = 480.
uint32_t ReadBigEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// A variable-length quantity of at most four bytes inside [pos, end).
bool ReadVarLen(const uint8_t* data, uint64_t end, uint64_t& pos, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= end) return false;
    const uint8_t byte = data[pos++];
    // Seven bits come from each byte and the top bit says that more follow: 81 48 gives 1 * 128 +
    // 72 = 200.
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return true;
  }
  // The fourth byte still asked for another one. Stopping here keeps the value below 2^28.
  return false;
}

}  // namespace

bool CMidiFile::Load(const std::string& path, std::string& error) {
  // Opened at the end so that tellg gives the size.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  const std::streamoff size = file.tellg();
  // A failed tellg gives -1, which has to be caught before the cast makes it a huge unsigned
  // number.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) {
    error = "'" + path + "' is not a readable MIDI file of at most 64 MiB";
    return false;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  file.seekg(0);
  // An empty file skips the read and is refused by Parse for want of a header.
  if (size > 0 && !file.read(reinterpret_cast<char*>(data.data()), size)) {
    error = "cannot read '" + path + "'";
    return false;
  }
  if (!Parse(data, error)) {
    error = "'" + path + "' is not a valid Standard MIDI File: " + error;
    return false;
  }
  return true;
}

// Results of an earlier call are dropped first, and m_events is filled only in the last step, so
// after a failure Events() is empty.
bool CMidiFile::Parse(const std::vector<uint8_t>& data, std::string& error) {
  m_tickEvents.clear();
  m_tempo.clear();
  m_events.clear();
  const uint8_t* bytes = data.data();
  const uint64_t size = data.size();
  if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0) {
    error = "no MThd header";
    return false;
  }
  const uint64_t headerLength = ReadBigEndian(bytes + 4, 4);
  // A header longer than six bytes is accepted and its extra bytes are skipped. The sum is made in
  // 64 bits and cannot wrap.
  if (headerLength < 6 || 8 + headerLength > size) {
    error = "bad header length";
    return false;
  }
  m_format = static_cast<int>(ReadBigEndian(bytes + 8, 2));
  const uint32_t declaredTracks = ReadBigEndian(bytes + 10, 2);
  const uint32_t division = ReadBigEndian(bytes + 12, 2);
  if (m_format != 0 && m_format != 1) {
    error = "format " + std::to_string(m_format) + " is not supported (only 0 and 1)";
    return false;
  }
  // With the top bit set, the high byte is a negative frame rate and the low byte the ticks per
  // frame: 0xE728 is 25 frames of 40 ticks, or 1000 ticks per second.
  if ((division & 0x8000) != 0) {
    const int framesPerSecond = -static_cast<int>(static_cast<int8_t>(division >> 8));
    const uint32_t ticksPerFrame = division & 0xFF;
    if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30) ||
        ticksPerFrame == 0) {
      error = "bad SMPTE time division";
      return false;
    }
    // Zero marks SMPTE time for ConvertTicks, which then ignores tempo changes.
    m_ticksPerQuarter = 0;
    m_ticksPerSecond = (framesPerSecond == 29 ? 29.97 : framesPerSecond) * ticksPerFrame;
  } else {
    if (division == 0) {
      error = "time division of 0 ticks";
      return false;
    }
    m_ticksPerQuarter = division;
  }
  uint64_t pos = 8 + headerLength;
  uint32_t track = 0;
  while (track < declaredTracks && pos + 8 <= size) {
    const uint64_t length = ReadBigEndian(bytes + pos + 4, 4);
    const bool isTrack = std::memcmp(bytes + pos, "MTrk", 4) == 0;
    pos += 8;
    // pos is at most size here, so the subtraction cannot wrap.
    if (length > size - pos) {
      error = "a chunk runs past the end of the file";
      return false;
    }
    if (isTrack) {
      if (!ParseTrack(bytes + pos, length, track, error)) {
        error = "track " + std::to_string(track + 1) + ": " + error;
        return false;
      }
      ++track;
    }
    // Chunks of other types are stepped over without counting as tracks. The step uses the chunk's
    // own length, even when ParseTrack stopped early.
    pos += length;
  }
  if (track < declaredTracks) {
    error = "the file ends after " + std::to_string(track) + " of " + std::to_string(declaredTracks) + " tracks";
    return false;
  }
  m_tracks = static_cast<int>(track);
  ConvertTicks();
  return true;
}

bool CMidiFile::ParseTrack(const uint8_t* data, uint64_t length, uint32_t track, std::string& error) {
  uint64_t pos = 0;
  uint64_t tick = 0;
  uint8_t running = 0;
  // Numbers tempo changes and messages alike in file order, to settle ties when the tracks are
  // merged.
  uint32_t order = 0;
  while (pos < length) {
    uint32_t delta = 0;
    if (!ReadVarLen(data, length, pos, delta)) {
      error = "bad delta time";
      return false;
    }
    tick += delta;
    // Tested after every addition; a delta is below 2^28, so the sum cannot overflow before it is
    // caught.
    if (tick > kMaxTick) {
      error = "the track is too long";
      return false;
    }
    if (pos >= length) {
      error = "the track ends inside an event";
      return false;
    }
    uint8_t status = data[pos];
    // With running status the byte stays unread and becomes the first data byte: after 90 3C 64,
    // the bytes 40 64 form another 90 message.
    if (status < 0x80) {
      if (running == 0) {
        error = "a data byte without a status";
        return false;
      }
      status = running;
    } else {
      ++pos;
    }
    if (status == 0xFF || status == 0xF0 || status == 0xF7) {
      uint8_t metaType = 0;
      if (status == 0xFF) {
        if (pos >= length) {
          error = "the track ends inside a meta event";
          return false;
        }
        metaType = data[pos++];
      }
      uint32_t size = 0;
      if (!ReadVarLen(data, length, pos, size) || size > length - pos) {
        error = "a meta or system-exclusive event runs past the end of its track";
        return false;
      }
      // Meta events and system exclusive cancel running status.
      running = 0;
      if (status == 0xFF && metaType == 0x51 && size == 3) {
        const uint32_t tempo = ReadBigEndian(data + pos, 3);
        // A tempo of zero would put all later ticks at the same moment, so it is ignored.
        if (tempo > 0) m_tempo.push_back({tick, track, order++, tempo});
      }
      pos += size;
      // End of track: whatever is left in the chunk is ignored. A track without this event is
      // accepted too.
      if (status == 0xFF && metaType == 0x2F) return true;
      continue;
    }
    if (status >= 0xF0) {
      error = "unexpected status byte";
      return false;
    }
    const uint8_t kind = status & 0xF0;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    const uint8_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    if (dataBytes > length - pos) {
      error = "the track ends inside a channel message";
      return false;
    }
    TickEvent event{tick, track, order++, {status, 0, 0}, static_cast<uint8_t>(1 + dataBytes)};
    for (uint8_t i = 0; i < dataBytes; ++i) {
      const uint8_t value = data[pos++];
      if (value >= 0x80) {
        error = "a status byte inside a channel message";
        return false;
      }
      event.bytes[1 + i] = value;
    }
    running = status;
    m_tickEvents.push_back(event);
  }
  return true;
}

// Walks events and tempo changes together in tick order. With 480 ticks per quarter and a change
// to 250000 microseconds at tick 960, the change falls at 1.0 s and an event at tick 1440 at 1.0 +
// 480 * 0.25 / 480 = 1.25 s.
void CMidiFile::ConvertTicks() {
  auto earlier = [](const auto& a, const auto& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  };
  // The comparison ends in order, so no two entries of a list are equal and the unstable sort
  // still gives one fixed result.
  std::sort(m_tickEvents.begin(), m_tickEvents.end(), earlier);
  std::sort(m_tempo.begin(), m_tempo.end(), earlier);
  m_events.reserve(m_tickEvents.size());
  size_t nextTempo = 0;
  uint64_t tempoTick = 0;
  double tempoSeconds = 0.0;
  // Until the first tempo change a quarter note lasts half a second, the format's default of 120
  // beats per minute.
  double secondsPerTick = m_ticksPerQuarter != 0 ? 0.5 / m_ticksPerQuarter : 1.0 / m_ticksPerSecond;
  for (const TickEvent& event : m_tickEvents) {
    // Tempo changes take effect from their tick; only quarter-note time has them.
    while (m_ticksPerQuarter != 0 && nextTempo < m_tempo.size() && m_tempo[nextTempo].tick <= event.tick) {
      // The stretch up to the change is added at the old speed, so this must come before
      // secondsPerTick is replaced.
      tempoSeconds += static_cast<double>(m_tempo[nextTempo].tick - tempoTick) * secondsPerTick;
      tempoTick = m_tempo[nextTempo].tick;
      secondsPerTick = m_tempo[nextTempo].microsecondsPerQuarter / 1e6 / m_ticksPerQuarter;
      ++nextTempo;
    }
    MidiFileEvent out{};
    // Measured from the last tempo change instead of the previous event, so rounding errors do not
    // pile up from event to event.
    out.seconds = tempoSeconds + static_cast<double>(event.tick - tempoTick) * secondsPerTick;
    std::memcpy(out.bytes, event.bytes, sizeof(out.bytes));
    out.size = event.size;
    m_events.push_back(out);
  }
}
