/*
 * Builds small Standard MIDI Files in memory, hands them to the phrase player and compares the
 * calls it makes on a recording part with expected text. Starting a phrase parses it at once into
 * events timed in host frames; ticking the player sends those that have come due, and stopping it
 * releases what was sounding. The later tests walk the embedded phrase resources with a separate
 * small parser and compare both that result and the player's own events with one table of shapes.
 * Calls pile up in the recording part until a test clears them.
 */
#include "controller/model/PhrasePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controller/Part.h"
#include "engine/EngineLock.h"
#include "engine/SynthEngine.h"
#include "platform/ModuleResources.h"

namespace {

// A part that writes down every listener call the player makes on it.
class RecordingPart : public CPart {
 public:
  // The overrides write text and do not call the base class, so the log holds exactly what the
  // player sent.
  void OnNoteOn(int32_t key, int32_t velocity) override { Add("on", key, velocity); }
  void OnNoteOff(int32_t key, int32_t velocity) override { Add("off", key, velocity); }
  void OnControlChange(int32_t controller, int32_t value) override { Add("cc", controller, value); }
  // The last number tells the two data bytes apart: 1 for controller 6 and 0 for controller 38.
  void OnRpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) override { Add("rpn", msb, lsb, value, isMsb); }
  void OnNrpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) override { Add("nrpn", msb, lsb, value, isMsb); }
  void OnPitchBend(int32_t value) override { Add("bend", value); }
  void OnProgramChange(int32_t program) override { Add("program", program); }
  void OnChannelPressure(int32_t value) override { Add("pressure", value); }

  std::vector<std::string> calls;

 private:
  // Joins the name and the values with single spaces through a fold expression, so Add("rpn", 0,
  // 0, 2, 1) records "rpn 0 0 2 1".
  template <typename... T>
  void Add(const char* what, T... values) {
    std::string text = what;
    ((text += " " + std::to_string(values)), ...);
    calls.push_back(text);
  }
};

using Bytes = std::vector<uint8_t>;

// Writes a MIDI variable-length number, seven bits per byte, with the high bit set on all but the
// last. 480 is 3 * 128 + 96 and becomes 0x83 0x60; 0 still gives one byte.
Bytes Delta(uint32_t value) {
  Bytes out{static_cast<uint8_t>(value & 0x7F)};
  for (value >>= 7; value != 0; value >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

// A format-0 file of one track holding `track` (delta-event pairs already in bytes).
Bytes Smf(const Bytes& track, uint32_t division = 480, int64_t trackLength = -1) {
  // A negative trackLength writes the true size. Any other value goes into the header as it is,
  // which lets a test claim a track shorter or longer than its bytes.
  const uint32_t length = trackLength >= 0 ? static_cast<uint32_t>(trackLength) : static_cast<uint32_t>(track.size());
  // The two headers take 14 + 8 = 22 bytes. The format's low byte is at 9, the division at 12 and
  // 13, and "MTrk" starts at 14; the tests below rely on these offsets.
  Bytes out{'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            0,
            0,
            1,
            static_cast<uint8_t>(division >> 8),
            static_cast<uint8_t>(division),
            'M',
            'T',
            'r',
            'k',
            static_cast<uint8_t>(length >> 24),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length)};
  for (uint8_t byte : track) out.push_back(byte);
  return out;
}

// Collects track bytes through chained calls. Event copies its bytes unchecked, so a test can
// leave out the status byte for running status or write a broken event on purpose.
struct Track {
  Bytes bytes;
  Track& Event(uint32_t delta, Bytes event) {
    Bytes d = Delta(delta);
    bytes.insert(bytes.end(), d.begin(), d.end());
    bytes.insert(bytes.end(), event.begin(), event.end());
    return *this;
  }
  // The tempo is microseconds per quarter note in three bytes, high byte first: 500000 is 07 A1
  // 20.
  Track& Tempo(uint32_t delta, uint32_t tempo) {
    return Event(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
                         static_cast<uint8_t>(tempo)});
  }
  Track& End(uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }
  Bytes File(uint32_t division = 480) const { return Smf(bytes, division); }
};

class PhrasePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { player.SetEngine(&engine); }
  // Runs whole blocks of 128 host frames.
  void Blocks(int count) {
    for (int i = 0; i < count; ++i) {
      // The lock is taken anew for each block and held while the player ticks.
      CEngineLock lock(engine);
      player.Tick(128);
    }
  }
  std::vector<int64_t> Times() const {
    std::vector<int64_t> times;
    for (const auto& e : player.GetEvents()) times.push_back(e.time);
    return times;
  }

  // Declared before the player, which keeps a pointer to it, so the engine is destroyed after the
  // player.
  CSynthEngine engine;
  CPhrasePlayer player;
  RecordingPart part;
};

// Frames are delta / division * tempo / 1000000 * host rate, with the fraction dropped. One tick
// at 480 per quarter, 500000 and 44100 Hz is 45.94 frames and must come out as 45.
TEST_F(PhrasePlayerTest, DeltasBecomeHostFramesAndTheFirstEventStartsAtOnce) {
  struct Case {
    uint32_t hostRate, division, tempo, delta;
    int64_t frames;
  } cases[] = {{44100, 480, 500000, 480, 22050}, {48000, 480, 500000, 480, 24000}, {96000, 480, 500000, 480, 48000},
               {44100, 480, 500000, 1, 45},      {44100, 96, 600000, 96, 26460},   {44100, 480, 1000000, 240, 22050}};
  for (const Case& c : cases) {
    // The rate has to be set before the phrase starts, because the event times are already in
    // frames when StartPhrase returns.
    engine.GetOutputStage().SetHostSampleRate(c.hostRate);
    Track t;
    // The first event's delta of 960 is not waited for; the note before any
    // tempo event takes no time either.
    t.Event(960, {0x90, 60, 100}).Event(480, {0x80, 60, 0}).Tempo(0, c.tempo);
    t.Event(0, {0x90, 62, 100}).Event(c.delta, {0x80, 62, 0}).End();
    const Bytes file = t.File(c.division);
    ASSERT_EQ(player.StartPhrase(&part, file.data(), file.size(), 0), 1);
    // Four times for four notes: the tempo event is used for timing but is not kept in the list.
    // There is no Stop between cases, so a new start must also replace the old events.
    EXPECT_EQ(Times(), (std::vector<int64_t>{0, 0, 0, c.frames})) << c.hostRate << " " << c.delta;
  }
}

TEST_F(PhrasePlayerTest, EventsGoOutInTheBlockThatCoversThem) {
  Track t;
  t.Tempo(0, 500000).Event(0, {0x90, 60, 100}).Event(0, {64, 90}).Event(480, {0x80, 60, 0}).End(480);
  const Bytes file = t.File();
  ASSERT_EQ(player.StartPhrase(&part, file.data(), file.size(), 0), 1);
  EXPECT_TRUE(player.IsPlaying());
  Blocks(1);
  // Running status carries the second note-on; equal times keep file order.
  EXPECT_EQ(part.calls, (std::vector<std::string>{"on 60 100", "on 64 90"}));
  // 22050 / 128 is 172 in whole numbers, and one block has already run. The 172 blocks together
  // cover frames 0 to 22015, just short of the note-off.
  Blocks(22050 / 128 - 1);  // up to frame 22015
  EXPECT_EQ(part.calls.size(), 2u);
  Blocks(1);  // frames 22016..22143 hold 22050
  EXPECT_EQ(part.calls.back(), "off 60 0");
  Blocks(1000);
  EXPECT_EQ(part.calls.size(), 3u);
  EXPECT_TRUE(player.IsPlaying());  // the play lasts until it is stopped
}

TEST_F(PhrasePlayerTest, TranspositionStaysInsideTheMidiRange) {
  Track t;
  // With +12, key 120 would be 132 and is held at 127, while 5 becomes 17. Note-offs take the same
  // path and so still match their note-ons. The release velocity 64 is sent as 0, and a note-on of
  // velocity 0 goes out as a note-off.
  t.Event(0, {0x90, 120, 100}).Event(0, {0x90, 5, 100}).Event(0, {0x80, 120, 64}).Event(0, {0x90, 5, 0}).End();
  const Bytes file = t.File();
  ASSERT_EQ(player.StartPhrase(&part, file.data(), file.size(), 12), 1);
  Blocks(1);
  EXPECT_EQ(part.calls, (std::vector<std::string>{"on 127 100", "on 17 100", "off 127 0", "off 17 0"}));
  // Stopping before the log is cleared keeps the calls made by Stop out of the second check.
  player.Stop();
  part.calls.clear();
  ASSERT_EQ(player.StartPhrase(&part, file.data(), file.size(), -12), 1);
  Blocks(1);
  // Downwards, 120 becomes 108, and 5 would be -7 and is held at 0.
  EXPECT_EQ(part.calls[0], "on 108 100");
  EXPECT_EQ(part.calls[1], "on 0 100");
}

TEST_F(PhrasePlayerTest, ControllersParameterNumbersAndBends) {
  // Controllers 101 and 100 select an RPN, 99 and 98 an NRPN; these are swallowed, and a call is
  // made only when data entry (6 or 38) arrives with a usable selection. A null RPN does not
  // cancel an earlier NRPN. Bends are 14-bit with the low byte first, so 0x01 0x40 is 64 * 128 + 1
  // = 8193. The channel in the status byte is ignored: 0x91 and 0xE3 reach the part as well.
  struct Case {
    const char* what;
    std::vector<Bytes> events;
    std::vector<std::string> calls;
  } cases[] = {
      {"RPN 0 with both data bytes",
       {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 2}, {0xB0, 38, 0}},
       {"rpn 0 0 2 1", "rpn 0 0 0 0"}},
      {"data entry with nothing selected", {{0xB0, 6, 5}}, {}},
      {"NRPN", {{0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 6, 64}, {0xB0, 38, 3}}, {"nrpn 1 8 64 1", "nrpn 1 8 3 0"}},
      {"null RPN", {{0xB0, 101, 0}, {0xB0, 100, 127}, {0xB0, 6, 1}}, {}},
      {"RPN of another MSB", {{0xB0, 101, 1}, {0xB0, 100, 0}, {0xB0, 6, 1}}, {}},
      {"null RPN after an NRPN",
       {{0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 101, 0}, {0xB0, 100, 127}, {0xB0, 6, 3}},
       {"nrpn 1 8 3 1"}},
      {"NRPN of a null MSB", {{0xB0, 99, 127}, {0xB0, 98, 127}, {0xB0, 6, 3}}, {}},
      {"other controllers pass",
       {{0xB0, 7, 100}, {0xB0, 64, 127}, {0xB0, 121, 0}},
       {"cc 7 100", "cc 64 127", "cc 121 0"}},
      {"pitch bend", {{0xE0, 0x01, 0x40}, {0xE3, 0x7F, 0x7F}}, {"bend 8193", "bend 16383"}},
      {"pressure and programs are skipped", {{0xA0, 60, 10}, {0xC0, 5}, {0xD0, 7}, {0x91, 61, 1}}, {"on 61 1"}},
  };
  for (const Case& c : cases) {
    Track t;
    for (const Bytes& e : c.events) t.Event(0, e);
    t.End();
    const Bytes file = t.File();
    // Removes the calls that the previous round's Stop added after its check.
    part.calls.clear();
    // The selection must not outlive a play: the second case sends data entry right after a case
    // that had selected RPN 0, and expects silence.
    ASSERT_EQ(player.StartPhrase(&part, file.data(), file.size(), 0), 1) << c.what;
    Blocks(1);
    EXPECT_EQ(part.calls, c.calls) << c.what;
    player.Stop();
  }
}

TEST_F(PhrasePlayerTest, StopReleasesNotesAndPedalAndGivesTheBendRangeBack) {
  // Set before the start, since the player has to remember 12, play with a range of 2 and put 12
  // back at the end.
  ASSERT_TRUE(part.SetBendRangeDirect(12));
  Track t;
  t.Tempo(0, 500000).Event(0, {0x90, 60, 100}).Event(0, {0x90, 64, 100}).Event(0, {0xB0, 64, 127});
  // The last note-off lies 4800 ticks, or five seconds, in. Two blocks do not reach it, so key 60
  // is still held twice when Stop comes.
  t.Event(0, {0x90, 60, 100}).Event(0, {0x80, 64, 0}).Event(4800, {0x80, 60, 0}).End();
  const Bytes file = t.File();
  ASSERT_EQ(player.StartPhrase(&part, file.data(), file.size(), 0), 1);
  EXPECT_EQ(part.GetParams().GetBendRange(), 2);
  Blocks(2);
  part.calls.clear();
  player.Stop();
  // Every note-on sent is answered, the held pedal is lifted, then all
  // controllers are reset.
  EXPECT_EQ(part.calls, (std::vector<std::string>{"off 60 0", "off 60 0", "off 64 0", "cc 64 0", "cc 121 0"}));
  EXPECT_EQ(part.GetParams().GetBendRange(), 12);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_TRUE(player.GetEvents().empty());
  part.calls.clear();
  // A second Stop has nothing left to release and must send nothing.
  player.Stop();
  Blocks(100);
  EXPECT_TRUE(part.calls.empty());
}

TEST_F(PhrasePlayerTest, SingleNoteModePlaysThePreviewKey) {
  // Mode 0 bypasses the phrase: Start sends the part's preview key at once, without a tick, and
  // the player does not count as playing. The first Stop sends the one note-off and the next one
  // none.
  player.SetPhraseMode(0);
  ASSERT_TRUE(part.GetParams().SetPreviewKey(67));
  EXPECT_EQ(player.Start(&part), 1);
  EXPECT_EQ(part.calls, (std::vector<std::string>{"on 67 100"}));
  EXPECT_FALSE(player.IsPlaying());
  player.Stop();
  EXPECT_EQ(part.calls.back(), "off 67 0");
  player.Stop();
  EXPECT_EQ(part.calls.size(), 2u);
}

TEST_F(PhrasePlayerTest, StopEndsThePlayInTheModeItStartedIn) {
  ASSERT_TRUE(part.SetBendRangeDirect(7));
  part.GetParams().SetPhraseNumber(1);
  ASSERT_EQ(player.Start(&part), 1);
  Blocks(4);
  // Switching to single-note mode during a phrase must not change how it ends. Stop still has to
  // reset the controllers and restore the bend range of 7.
  player.SetPhraseMode(0);
  player.Stop();
  EXPECT_EQ(part.calls.back(), "cc 121 0");
  EXPECT_EQ(part.GetParams().GetBendRange(), 7);
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(PhrasePlayerTest, PartWithoutAPhrasePlaysNothing) {
  ASSERT_TRUE(part.SetBendRangeDirect(9));
  // None of these numbers has a phrase. Start has to fail before it takes hold of the part or
  // touches its bend range.
  for (uint32_t number : {0u, 35u, 255u}) {
    part.GetParams().SetPhraseNumber(number);
    EXPECT_EQ(player.Start(&part), 0) << number;
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetPart(), nullptr);
  }
  player.Stop();
  Blocks(10);
  EXPECT_TRUE(part.calls.empty());
  EXPECT_EQ(part.GetParams().GetBendRange(), 9);
}

TEST_F(PhrasePlayerTest, BadPhrasesAreRefused) {
  const Bytes good = Track().Event(0, {0x90, 60, 100}).End().File();
  // Copies the good file and changes one byte, so that each such case is wrong in one place only.
  auto withByte = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  // Some cases need their bytes read closely. "header only" keeps 21 of the 22 header bytes.
  // Division 0xE728 has its high bit set, which marks time code instead of ticks per quarter. The
  // five-byte delta is one byte longer than the format allows. A track length of 4 covers the
  // note's delta and three bytes but not the end event.
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"header only", Bytes(good.begin(), good.begin() + 21)},
      {"not MThd", withByte(0, 'X')},
      {"format 1", withByte(9, 1)},
      {"not MTrk", withByte(14, 'X')},
      {"division 0", Track().Event(0, {0x90, 60, 100}).End().File(0)},
      {"time-code division", Track().Event(0, {0x90, 60, 100}).End().File(0xE728)},
      {"no end of track", Track().Event(0, {0x90, 60, 100}).File()},
      {"note cut short", Track().Event(0, {0x90, 60}).File()},
      {"meta cut short", Track().Event(0, {0xFF, 0x03, 0x40, 'a'}).File()},
      {"tempo of two bytes", Track().Event(0, {0xFF, 0x51, 0x02, 1, 2}).End().File()},
      {"open system exclusive", Track().Event(0, {0xF0, 1, 2, 3}).File()},
      {"data without a status", Track().Event(0, {60, 100}).End().File()},
      {"data byte with the high bit", Track().Event(0, {0x90, 0xBC, 100}).End().File()},
      {"delta of five bytes", Smf(Bytes{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00})},
      {"system common status", Track().Event(0, {0xF2, 1, 2}).End().File()},
      {"track shorter than its events", Smf(Track().Event(0, {0x90, 60, 100}).End().bytes, 480, 4)},
  };
  // A range unlike the one used during play shows that a refused phrase leaves the part alone.
  ASSERT_TRUE(part.SetBendRangeDirect(5));
  for (const Case& c : cases) {
    EXPECT_EQ(player.StartPhrase(&part, c.file.data(), c.file.size(), 0), 0) << c.what;
    EXPECT_FALSE(player.IsPlaying()) << c.what;
    EXPECT_TRUE(player.GetEvents().empty()) << c.what;
  }
  Blocks(2);
  // No refused phrase may leave a half-started play behind that Stop would then wind up with
  // calls.
  player.Stop();
  EXPECT_TRUE(part.calls.empty());
  EXPECT_EQ(part.GetParams().GetBendRange(), 5);

  // A track that claims more than the data is read up to the data's end;
  // skipped system exclusive and meta events are fine.
  Bytes longTrack = Smf(
      Track().Event(0, {0xF0, 1, 2, 0xF7}).Event(0, {0xFF, 0x01, 0x02, 'h', 'i'}).Event(0, {0x90, 60, 100}).End().bytes,
      480, 0xFFFFFFFF);
  EXPECT_EQ(player.StartPhrase(&part, longTrack.data(), longTrack.size(), 0), 1);
  // The system exclusive and text events are stepped over and not stored, so the note is the only
  // event.
  EXPECT_EQ(player.GetEvents().size(), 1u);
}

// The embedded phrases, scanned on their own against the shape each one must have.
struct PhraseShape {
  // Describes a phrase as stored, before transposition. Note-ons of velocity 0 are not counted,
  // and length is the tick of the end-of-track event: 7680 at 480 per quarter is 16 quarter notes.
  uint32_t resource;
  const char* group;
  int noteOns;
  int lowest, highest;
  uint32_t length;
  std::set<int> controllers;
  int bends;
  int tempos;
};

const PhraseShape kShapes[] = {
    {440, "violins", 26, 64, 81, 7680, {11}, 0, 1},
    {443, "violas", 87, 55, 75, 15360, {11}, 0, 1},
    {444, "cellos", 19, 40, 59, 13440, {101, 100, 6, 38, 1, 11}, 1, 1},
    {445, "contrabasses", 30, 34, 46, 11520, {1, 11}, 1, 1},
    {446, "violins pizzicato", 53, 66, 84, 9600, {}, 0, 1},
    {447, "violas pizzicato", 53, 54, 72, 9600, {}, 0, 1},
    {448, "cellos pizzicato", 53, 42, 60, 9600, {}, 0, 1},
    {449, "contrabasses pizzicato", 53, 37, 55, 9600, {}, 0, 1},
    {450, "string ensemble", 20, 50, 82, 7680, {11}, 0, 1},
    {451, "harp", 29, 48, 96, 3840, {64}, 0, 1},
    {452, "trumpets", 71, 62, 76, 7680, {}, 0, 1},
    {453, "trombones", 40, 42, 69, 7680, {}, 0, 1},
    {454, "tuba and bass trombone", 20, 34, 41, 11520, {}, 0, 1},
    {455, "French horns", 78, 55, 79, 7680, {}, 0, 1},
    {457, "brass effect", 1, 67, 67, 3840, {}, 0, 1},
    {458, "piccolo", 29, 91, 108, 3840, {}, 0, 1},
    {459, "flute", 82, 60, 84, 7680, {}, 0, 1},
    {460, "low flutes", 11, 57, 71, 9600, {11}, 0, 1},
    {461, "clarinet", 67, 50, 82, 11520, {11}, 0, 1},
    {462, "bass clarinet", 43, 40, 48, 11520, {11}, 0, 1},
    {463, "oboe", 16, 67, 78, 7680, {11}, 0, 1},
    {464, "English horn", 22, 61, 77, 19200, {}, 0, 1},
    {465, "bassoon", 26, 43, 55, 7680, {}, 0, 1},
    {466, "piano", 136, 37, 95, 15360, {64}, 0, 27},
    {467, "harpsichord", 98, 43, 81, 8640, {}, 0, 1},
    {468, "celesta", 19, 60, 96, 1920, {64}, 0, 1},
    {469, "mallets", 30, 58, 72, 5760, {}, 0, 1},
    {470, "glockenspiel", 30, 80, 96, 3840, {}, 0, 1},
    {471, "tubular bells", 8, 67, 76, 5760, {}, 0, 1},
    {472, "timpani", 13, 43, 48, 7680, {}, 0, 1},
    {508, "timpani roll", 7, 47, 76, 9600, {}, 0, 1},
    {509, "percussion kit", 72, 30, 51, 15360, {}, 0, 1},
    {510, "marching percussion", 249, 30, 72, 16320, {}, 0, 1},
};

// Parses the resources without the player's own reader, so a mistake there cannot hide itself
// here.
TEST(PhraseResourceTest, EveryPhraseHasItsShape) {
  for (const PhraseShape& shape : kShapes) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(CPhrasePlayer::LoadPhraseResource(shape.resource, &data, &size), 1) << shape.resource;
    // The fixed header offsets below may be read only once the size is known to cover them.
    ASSERT_GE(size, 22u);
    EXPECT_EQ(data[9], 0);                     // format 0
    EXPECT_EQ(data[11], 1);                    // one track
    EXPECT_EQ(data[12] << 8 | data[13], 480);  // division
    size_t p = 22;
    // The end stays 0 until the end-of-track event is met, and the loop runs while it is 0. A
    // track without that event runs to the end of the data and then fails on its length.
    uint32_t tick = 0, end = 0;
    int noteOns = 0, lowest = 128, highest = -1, bends = 0, tempos = 0;
    std::set<int> controllers;
    std::string name;
    uint8_t running = 0;
    bool first = true, tempoAtZero = false;
    while (p < size && end == 0) {
      uint32_t delta = 0;
      // Undoes the variable-length coding: 0x83 0x60 gives 3 * 128 + 96 = 480. The byte tested for
      // the continuation bit is the one just added, and p moves past it.
      do delta = delta << 7 | (data[p] & 0x7F);
      while (data[p++] & 0x80);
      tick += delta;
      if (data[p] == 0xFF) {
        // The length is read as a single byte, which holds for meta events shorter than 128 bytes.
        const uint8_t type = data[p + 1], length = data[p + 2];
        // The very first event must be the track name, which is compared with the table's group
        // text.
        if (first) {
          EXPECT_EQ(type, 0x03) << shape.resource;
          name.assign(reinterpret_cast<const char*>(data + p + 3), length);
        }
        if (type == 0x51) {
          ++tempos;
          tempoAtZero = tempoAtZero || tick == 0;
        }
        if (type == 0x2F) end = tick;
        // Three bytes for 0xFF, type and length, then the data.
        p += 3u + length;
        first = false;
        continue;
      }
      first = false;
      // A byte below 0x80 here is already data, and the last status stays in force.
      if (data[p] & 0x80) running = data[p++];
      // Two data bytes are taken per channel event. That fits notes, controllers and bends, but a
      // program change or channel pressure would throw the reading out of step.
      const uint8_t a = data[p], b = data[p + 1];
      p += 2;
      if ((running & 0xF0) == 0x90 && b > 0) {
        ++noteOns;
        lowest = std::min<int>(lowest, a);
        highest = std::max<int>(highest, a);
      } else if ((running & 0xF0) == 0xB0) {
        controllers.insert(a);
      } else if ((running & 0xF0) == 0xE0) {
        ++bends;
      }
    }
    EXPECT_EQ(name, shape.group);
    EXPECT_TRUE(tempoAtZero) << shape.resource;
    EXPECT_EQ(noteOns, shape.noteOns) << shape.resource;
    EXPECT_EQ(lowest, shape.lowest) << shape.resource;
    EXPECT_EQ(highest, shape.highest) << shape.resource;
    EXPECT_EQ(end, shape.length) << shape.resource;
    EXPECT_EQ(controllers, shape.controllers) << shape.resource;
    EXPECT_EQ(bends, shape.bends) << shape.resource;
    EXPECT_EQ(tempos, shape.tempos) << shape.resource;
  }
  EXPECT_EQ(CPhrasePlayer::LoadPhraseResource(441, nullptr, nullptr), 0);
  const uint8_t* data = nullptr;
  EXPECT_EQ(CPhrasePlayer::LoadPhraseResource(441, &data, nullptr), 0);
  // Number 440 is found under the phrase type and not under another, so both type and number have
  // to match. The size pointer may be null.
  EXPECT_TRUE(FindModuleResource("smf_phrase", 440, &data, nullptr));
  EXPECT_FALSE(FindModuleResource("SKIN", 440, &data, nullptr));
}

TEST_F(PhrasePlayerTest, EveryPhraseNumberPlaysItsResource) {
  for (uint32_t number = 1; number <= CPhrasePlayer::kPhraseCount; ++number) {
    part.GetParams().SetPhraseNumber(number);
    ASSERT_EQ(player.Start(&part), 1) << number;
    int noteOns = 0, lowest = 128, highest = -1;
    for (const auto& e : player.GetEvents()) {
      if (e.kind != CPhrasePlayer::PhraseEvent::kNoteOn) continue;
      ++noteOns;
      // The stored key already includes the transposition, so it is compared with the table's key
      // plus that shift.
      lowest = std::min<int>(lowest, e.first);
      highest = std::max<int>(highest, e.first);
    }
    uint32_t resource = 0;
    int transposition = 0;
    ASSERT_TRUE(CPhrasePlayer::FindPhrase(number, resource, transposition));
    // The table is searched by resource number because a phrase number is not an index into it.
    const PhraseShape* shape = std::find_if(std::begin(kShapes), std::end(kShapes),
                                            [&](const PhraseShape& s) { return s.resource == resource; });
    // Guards the dereferences below against a resource that has no row.
    ASSERT_NE(shape, std::end(kShapes));
    EXPECT_EQ(noteOns, shape->noteOns) << number;
    EXPECT_EQ(lowest, shape->lowest + transposition) << number;
    EXPECT_EQ(highest, shape->highest + transposition) << number;
    // Played to the end and stopped, nothing is left sounding.
    Blocks(8000);
    player.Stop();
    int on = 0, off = 0;
    for (const std::string& call : part.calls) {
      // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0 to the count.
      on += call.rfind("on ", 0) == 0;
      off += call.rfind("off ", 0) == 0;
    }
    EXPECT_EQ(on, shape->noteOns) << number;
    // More note-offs than note-ons are allowed, since Stop answers every note-on again even where
    // the file has released it.
    EXPECT_GE(off, on) << number;
    part.calls.clear();
  }
  uint32_t resource = 0;
  int transposition = 0;
  ASSERT_TRUE(CPhrasePlayer::FindPhrase(15, resource, transposition));
  // Phrase 15 plays the mallets an octave up: stored keys 58 to 72 sound as 70 to 84.
  EXPECT_EQ(resource, 469u);
  EXPECT_EQ(transposition, 12);
}

}  // namespace
