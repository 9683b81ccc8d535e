/*
 * Builds small Standard MIDI Files in memory, byte by byte, and checks what CMidiFile::Parse makes
 * of them. Header and Track write the chunks, Join strings events and chunks together, and the
 * result goes to Parse with a string for the error text. Good files are judged mainly by the
 * events kept and their times in seconds, worked out by hand from tick counts; bad ones by a false
 * return. Each parse starts with a fresh CMidiFile, so no state passes between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render/MidiFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Numbers are big-endian: a division of 480 is 0x01E0 and goes out as 01 E0. The chunk length is
// fixed at 6, the three 16-bit fields.
Bytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          static_cast<uint8_t>(format >> 8),
          static_cast<uint8_t>(format),
          static_cast<uint8_t>(tracks >> 8),
          static_cast<uint8_t>(tracks),
          static_cast<uint8_t>(division >> 8),
          static_cast<uint8_t>(division)};
}

// The length counts the body alone, not the 8 bytes before it. No end marker is added, so callers
// append kEnd themselves or leave it out to make a broken track.
Bytes Track(const Bytes& body) {
  const uint32_t n = static_cast<uint32_t>(body.size());
  Bytes out = {'M',
               'T',
               'r',
               'k',
               static_cast<uint8_t>(n >> 24),
               static_cast<uint8_t>(n >> 16),
               static_cast<uint8_t>(n >> 8),
               static_cast<uint8_t>(n)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Delta 0, then the end-of-track meta event with length 0.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

TEST(MidiFileTest, Format0WithRunningStatusSysExAndMeta) {
  // 480 ticks per quarter at the default 120 bpm: 960 ticks per second.
  const Bytes body = Join({{0x00, 0x90, 60, 100},                 // note on
                           {0x83, 0x60, 62, 90},                  // running status, 480 ticks later
                           {0x00, 0xF0, 0x03, 0x41, 0x10, 0xF7},  // system exclusive, skipped
                           {0x00, 0xFF, 0x01, 0x02, 'h', 'i'},    // text, skipped
                           {0x00, 0xC1, 5},                       // program change: one data byte
                           {0x81, 0x70, 0x80, 60, 0},             // 240 ticks later
                           kEnd});
  CMidiFile file;
  std::string error;
  ASSERT_TRUE(file.Parse(Join({Header(0, 1, 480), Track(body)}), error)) << error;
  const auto& events = file.Events();
  // Two note-ons, the program change and the note-off remain. The skipped events still take part
  // in timing through their deltas, here all 0.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_DOUBLE_EQ(events[0].seconds, 0.0);
  // The file holds no status byte for this note; the parser has to put the running 0x90 back. Its
  // delta 83 60 is 3 * 128 + 96 = 480 ticks.
  EXPECT_EQ(events[1].bytes[0], 0x90);
  EXPECT_EQ(events[1].bytes[1], 62);
  EXPECT_DOUBLE_EQ(events[1].seconds, 0.5);
  EXPECT_EQ(events[2].size, 2);
  EXPECT_EQ(events[2].bytes[0], 0xC1);
  // 480 + 240 = 720 ticks, at 960 ticks per second.
  EXPECT_DOUBLE_EQ(events[3].seconds, 0.75);
}

TEST(MidiFileTest, Format1TempoMapAppliesToEveryTrack) {
  // Track 1: 120 bpm, then 60 bpm from tick 960. Track 2: notes at 480, 960 and 1440 ticks.
  const Bytes tempo = Join({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},        // 500000 us
                            {0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},  // 1000000 us at 960
                            kEnd});
  const Bytes notes = Join({{0x83, 0x60, 0x91, 60, 100}, {0x83, 0x60, 61, 100}, {0x83, 0x60, 62, 100}, kEnd});
  CMidiFile file;
  std::string error;
  ASSERT_TRUE(file.Parse(Join({Header(1, 2, 480), Track(tempo), Track(notes)}), error)) << error;
  const auto& events = file.Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_DOUBLE_EQ(events[0].seconds, 0.5);
  EXPECT_DOUBLE_EQ(events[1].seconds, 1.0);
  // The first 960 ticks take 1 s at the old tempo; the last 480 are one quarter at the new tempo,
  // another full second. Using a single tempo for the whole track would give 1.5 or 3.0.
  EXPECT_DOUBLE_EQ(events[2].seconds, 2.0);
  EXPECT_EQ(file.TrackCount(), 2);
}

TEST(MidiFileTest, SmpteTimeCountsTicksPerSecond) {
  // 25 frames of 40 ticks: 1000 ticks per second; tempo events do not matter.
  const Bytes body = Join({{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}, {0x87, 0x68, 0x90, 60, 1}, kEnd});
  CMidiFile file;
  std::string error;
  // The high byte 0xE7 is -25 as a signed byte, which marks SMPTE time, and the low byte 0x28 is
  // 40 ticks per frame. The note's delta 87 68 is 7 * 128 + 104 = 1000 ticks.
  ASSERT_TRUE(file.Parse(Join({Header(0, 1, 0xE728), Track(body)}), error)) << error;
  ASSERT_EQ(file.Events().size(), 1u);
  EXPECT_DOUBLE_EQ(file.Events()[0].seconds, 1.0);
}

TEST(MidiFileTest, UnknownChunksAreSkipped) {
  const Bytes other = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
  CMidiFile file;
  std::string error;
  // The header promises one track, and the chunk in between must not be counted as that track.
  ASSERT_TRUE(file.Parse(Join({Header(0, 1, 96), other, Track(Join({{0x00, 0x90, 1, 1}, kEnd}))}), error)) << error;
  EXPECT_EQ(file.Events().size(), 1u);
}

TEST(MidiFileTest, MalformedFilesAreErrorsNeverCrashes) {
  struct Case {
    const char* name;
    Bytes data;
  };
  const Bytes header = Header(0, 1, 480);
  // Each entry breaks one rule. The lengths are chosen to tempt a reader past its data: 7F FF FF
  // FF claims almost 2 GiB with one byte present, and the system exclusive length 8F FF FF 7F
  // decodes to 33554431. A delta may take four bytes at most, so the fifth is refused even though
  // the value is small.
  const Case cases[] = {
      {"empty", {}},
      {"not a header", Bytes(20, 'x')},
      {"short header", Bytes(header.begin(), header.begin() + 10)},
      {"header length past the end", Join({{'M', 'T', 'h', 'd', 0, 0, 0, 50}, Bytes(6, 0)})},
      {"format 2", Join({Header(2, 1, 480), Track(kEnd)})},
      {"division 0", Join({Header(0, 1, 0), Track(kEnd)})},
      {"missing track", header},
      {"track length past the end", Join({header, {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0x00}})},
      {"data byte first", Join({header, Track({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})})},
      {"delta of five bytes", Join({header, Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})})},
      {"cut delta", Join({header, Track({0x81})})},
      {"cut note", Join({header, Track({0x00, 0x90, 60})})},
      {"status inside a note", Join({header, Track({0x00, 0x90, 60, 0x90})})},
      {"meta length past the track", Join({header, Track({0x00, 0xFF, 0x01, 0x7F, 'a'})})},
      {"sysex length past the track", Join({header, Track({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F})})},
      {"system realtime in a file", Join({header, Track({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00})})},
      {"meta cut after its type", Join({header, Track({0x00, 0xFF})})},
  };
  for (const Case& c : cases) {
    CMidiFile file;
    std::string error;
    EXPECT_FALSE(file.Parse(c.data, error)) << c.name;
    // A refusal must also explain itself, since callers show this text.
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(MidiFileTest, RunningStatusEndsAtMetaAndSysEx) {
  // After the text event comes delta 0 and then 61, a data byte. The earlier 0x90 no longer
  // applies, so there is no status to read it with.
  const Bytes body = Join({{0x00, 0x90, 60, 100}, {0x00, 0xFF, 0x01, 0x00}, {0x00, 61, 100}, kEnd});
  CMidiFile file;
  std::string error;
  EXPECT_FALSE(file.Parse(Join({Header(0, 1, 480), Track(body)}), error));
}

}  // namespace
