/*
 * Plays a preview on one part, either a single note or a short MIDI phrase from the module's
 * resources. For a phrase, LoadEvents turns the MIDI file into a list of events timed in host
 * frames, StartPhrase prepares the part, and Tick sends the events that fall due in each block.
 * Stop takes back what was played: notes, pedal, controllers and bend range. Both ways of starting
 * call Stop first, so one preview replaces another, and m_part tells Stop whether there is
 * something to end.
 */
#include "controller/model/PhrasePlayer.h"

#include <algorithm>

#include "common/MidiNumbers.h"
#include "controller/Part.h"
#include "engine/EngineLock.h"
#include "engine/SynthEngine.h"
#include "platform/ModuleResources.h"

namespace {

// The 14 bytes of the MIDI header chunk plus the 8 bytes of the track chunk's tag and length; the
// first delta time follows.
constexpr size_t kTrackStart = 22;
constexpr uint32_t kHeaderChunk = 0x4D546864u;  // "MThd"
constexpr uint32_t kTrackChunk = 0x4D54726Bu;   // "MTrk"
constexpr int kSingleNoteVelocity = 100;
constexpr int kPhraseBendRange = 2;
// Far beyond any phrase; keeps a hostile file's running time from overflowing.
constexpr int64_t kMaxTime = int64_t{1} << 62;

// One phrase: the number of its module resource and the semitones added to its notes.
struct PhraseRow {
  uint16_t resource;
  int8_t transposition;
};

// Phrase numbers 1..34. Phrase 15 shares the mallets phrase an octave up.
constexpr PhraseRow kPhraseTable[CPhrasePlayer::kPhraseCount] = {
    {440, 0}, {443, 0}, {444, 0}, {445, 0}, {446, 0}, {447, 0},  {448, 0}, {449, 0}, {450, 0},
    {451, 0}, {452, 0}, {453, 0}, {454, 0}, {455, 0}, {469, 12}, {457, 0}, {458, 0}, {459, 0},
    {460, 0}, {461, 0}, {462, 0}, {463, 0}, {464, 0}, {465, 0},  {466, 0}, {467, 0}, {468, 0},
    {469, 0}, {470, 0}, {471, 0}, {472, 0}, {508, 0}, {509, 0},  {510, 0},
};

uint32_t ReadBe16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t ReadBe32(const uint8_t* p) { return ReadBe16(p) << 16 | ReadBe16(p + 2); }

// A variable-length quantity of at most four bytes within [p, end).
bool ReadDelta(const uint8_t* data, size_t end, size_t& p, uint32_t& value) {
  // Seven bits come from each byte, high ones first, and a clear top bit ends the number: 81 48
  // (hex) gives 1 * 128 + 72 = 200. A fourth byte with its top bit set is refused.
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const uint8_t byte = data[p++];
    value = value << 7 | (byte & 0x7Fu);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// Ticks to host frames, truncated toward zero. The product is exact in 128
// bits, so a delta of 480 ticks at 480 per quarter and 500,000 us is exactly
// half a second of frames.
int64_t TicksToFrames(uint32_t delta, uint32_t tempo, uint32_t rate, uint32_t division) {
  // Delta, tempo and rate can together need more than 64 bits, so the division waits until the
  // full product stands. At 480 per quarter, 500,000 us and 44,100 Hz, 120 ticks are 5512.5 frames
  // and give 5512.
  const unsigned __int128 product = static_cast<unsigned __int128>(delta) * tempo * rate;
  return static_cast<int64_t>(product / (static_cast<unsigned __int128>(division) * 1000000u));
}

uint8_t TransposedNote(uint8_t key, int transposition) {
  // Clamping keeps a transposed key in the MIDI range: key 120 an octave up becomes 127, not 132.
  return static_cast<uint8_t>(std::clamp(static_cast<int>(key) + transposition, 0, 127));
}

}  // namespace

bool CPhrasePlayer::FindPhrase(uint32_t number, uint32_t& resourceId, int& transposition) {
  // Phrase numbers start at 1, so 0 means no phrase. On false the outputs are left alone.
  if (number == 0 || number > kPhraseCount) return false;
  resourceId = kPhraseTable[number - 1].resource;
  transposition = kPhraseTable[number - 1].transposition;
  return true;
}

int CPhrasePlayer::LoadPhraseResource(uint32_t id, const uint8_t** data, size_t* size) {
  if (data == nullptr) return 0;
  return FindModuleResource(kResourceType, id, data, size) ? 1 : 0;
}

uint32_t CPhrasePlayer::HostRate() const { return m_engine != nullptr ? m_engine->GetHostRate() : 44100; }

void CPhrasePlayer::AddEvent(uint8_t kind, uint8_t first, uint8_t second, int64_t time) {
  m_events.push_back(PhraseEvent{time, kind, first, second});
}

// Reads one channel event and returns the bytes it used, or 0 to refuse it. Without a status byte
// the running status applies. With a transposition of 12, 90 3C 64 (hex) adds a note on for key 72
// at velocity 100 and returns 3; a following 3C 00 adds the note off and returns 2. The channel is
// dropped, since the whole phrase goes to one part.
size_t CPhrasePlayer::ParseEvent(const uint8_t* data, size_t available, int64_t time, uint8_t runningStatus) {
  if (data == nullptr || available == 0) return 0;
  const bool hasStatus = data[0] >= MidiStatus::kNoteOff;
  const uint8_t status = hasStatus ? data[0] : runningStatus;
  if (status < MidiStatus::kNoteOff || status >= MidiStatus::kSystem) return 0;
  const size_t head = hasStatus ? 1 : 0;
  const uint8_t type = status & MidiStatus::kKindMask;
  const size_t dataBytes = (type == MidiStatus::kProgramChange || type == MidiStatus::kChannelPressure) ? 1 : 2;
  if (available < head + dataBytes) return 0;
  const uint8_t a = data[head];
  const uint8_t b = dataBytes == 2 ? data[head + 1] : 0;
  if (a > MidiValue::kMax || b > MidiValue::kMax) return 0;
  switch (type) {
    case MidiStatus::kNoteOff: AddEvent(PhraseEvent::kNoteOff, TransposedNote(a, m_transposition), 0, time); break;
    case MidiStatus::kNoteOn:
      if (b > 0) {
        AddEvent(PhraseEvent::kNoteOn, TransposedNote(a, m_transposition), b, time);
      } else {
        AddEvent(PhraseEvent::kNoteOff, TransposedNote(a, m_transposition), 0, time);
      }
      break;
    case MidiStatus::kControlChange: AddEvent(PhraseEvent::kControlChange, a, b, time); break;
    case MidiStatus::kPitchBend: AddEvent(PhraseEvent::kPitchBend, a, b, time); break;
    default: break;  // polyphonic pressure, program change, channel pressure
  }
  return head + dataBytes;
}

// Nothing in the phrase is trusted: every length is checked against the end
// of the track (or of the data, when the track claims more), and a file that
// is cut short, uses an unknown event or has no end-of-track is refused.
bool CPhrasePlayer::LoadEvents(const uint8_t* data, size_t size, int transposition) {
  m_events.clear();
  m_next = 0;
  if (data == nullptr || size < kTrackStart) return false;
  if (ReadBe32(data) != kHeaderChunk || ReadBe16(data + 8) != 0 || ReadBe32(data + 14) != kTrackChunk) return false;
  m_division = ReadBe16(data + 12);
  // Zero or a time-code division has no tick length.
  if (m_division == 0 || (m_division & 0x8000) != 0) return false;
  // The sum is formed in 64 bits, so that a track length near the 32-bit limit cannot wrap around
  // to a small end.
  const size_t end = static_cast<size_t>(std::min<uint64_t>(size, uint64_t{kTrackStart} + ReadBe32(data + 18)));
  m_transposition = transposition;
  m_tempo = 0;
  int64_t time = 0;
  bool first = true;
  uint8_t running = 0;
  size_t p = kTrackStart;
  while (p < end) {
    uint32_t delta = 0;
    if (!ReadDelta(data, end, p, delta) || p >= end) break;
    // The first event starts the phrase at once, whatever its delta.
    if (!first) time = std::min(time + TicksToFrames(delta, m_tempo, m_hostRate, m_division), kMaxTime);
    first = false;
    const uint8_t status = data[p];
    if (status == MidiFile::kMetaEvent) {
      // The type and length bytes must exist before they are read, and then the payload must fit.
      // FF 51 03 07 A1 20 (hex) has 6 bytes, 3 of them payload, and sets the tempo to 500,000 us
      // per quarter.
      if (end - p < 3 || end - p - 3 < data[p + 2]) break;
      const uint8_t type = data[p + 1];
      const uint8_t length = data[p + 2];
      // The end-of-track event is the only way to succeed. The breaks in this loop lead to the end
      // of the method, where the half-built list is thrown away.
      if (type == MidiFile::kMetaEndOfTrack) return true;
      if (type == MidiFile::kMetaTempo) {
        if (length < 3) break;
        m_tempo = static_cast<uint32_t>(data[p + 3]) << 16 | static_cast<uint32_t>(data[p + 4]) << 8 | data[p + 5];
      }
      p += 3u + length;
      continue;
    }
    if (status == MidiStatus::kSystem) {  // system exclusive
      const uint8_t* stop = std::find(data + p + 1, data + end, uint8_t{MidiStatus::kSysExEnd});
      if (stop == data + end) break;
      p = static_cast<size_t>(stop - data) + 1;
      continue;
    }
    const size_t used = ParseEvent(data + p, end - p, time, running);
    if (used == 0) break;
    // Only an event that brought its own status byte changes the running status.
    if (status >= MidiStatus::kNoteOff) running = status;
    p += used;
  }
  m_events.clear();
  return false;
}

// Returns 1 when something was started. Phrase mode 0 plays the part's preview key as one held
// note; m_playMode records which kind runs, so that Stop knows what to release.
int CPhrasePlayer::Start(CPart* part) {
  Stop();
  if (part == nullptr) return 0;
  if (m_phraseMode == 0) {
    CEngineLock lock(m_engine);
    m_singleNote = static_cast<int>(std::min<uint32_t>(part->GetParams().GetPreviewKey(), 127));
    m_playMode = 0;
    m_part = part;
    part->OnNoteOn(m_singleNote, kSingleNoteVelocity);
    return 1;
  }
  uint32_t resource = 0;
  int transposition = 0;
  if (!FindPhrase(part->GetParams().GetPhraseNumber(), resource, transposition)) return 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!LoadPhraseResource(resource, &data, &size)) return 0;
  const int started = StartPhrase(part, data, size, transposition);
  // The event list no longer needs the file's bytes, so the resource can go as soon as StartPhrase
  // returns.
  ReleasePhraseResource();
  return started;
}

int CPhrasePlayer::StartPhrase(CPart* part, const uint8_t* data, size_t size, int transposition) {
  Stop();
  if (part == nullptr) return 0;
  // Event times are worked out once, in frames of this rate.
  m_hostRate = HostRate();
  // The list is built while nothing plays, so the block render never sees it half made.
  if (!LoadEvents(data, size, transposition)) return 0;
  m_position = 0;
  m_next = 0;
  std::fill(std::begin(m_noteOnCount), std::end(m_noteOnCount), 0u);
  m_sustain = false;
  m_rpnSelected = 0;
  m_rpnLsb = m_rpnMsb = m_nrpnLsb = m_nrpnMsb = MidiRpn::kNull;

  CEngineLock lock(m_engine);
  // The part's own range is saved before the phrase's range replaces it, and Stop puts it back.
  m_savedBendRange = part->GetParams().GetBendRange();
  part->SetBendRangeDirect(kPhraseBendRange);
  m_part = part;
  m_playMode = 1;
  // Set last: the release store pairs with the acquire load in Tick, so a Tick that sees true also
  // sees the fields written above.
  m_playing.store(true, std::memory_order_release);
  return 1;
}

void CPhrasePlayer::Tick(int frames) {
  if (!m_playing.load(std::memory_order_acquire) || frames < 0 || m_part == nullptr) return;
  // The end is exclusive: with blocks of 512 frames, an event at frame 512 waits for the second
  // block. After the last event only the position moves on; playing ends with Stop.
  const int64_t end = m_position + frames;
  while (m_next < m_events.size() && m_events[m_next].time < end) SendEvent(m_events[m_next++]);
  m_position = end;
}

void CPhrasePlayer::SendEvent(const PhraseEvent& event) {
  switch (event.kind) {
    case PhraseEvent::kNoteOn:
      m_part->OnNoteOn(event.first, event.second);
      // Counts the note ons for the key; a note off does not lower the count. Stop sends one note
      // off for each of them.
      ++m_noteOnCount[event.first & 127];
      return;
    case PhraseEvent::kNoteOff: m_part->OnNoteOff(event.first, event.second); return;
    // The low seven bits come first in the message: 0 and 64 give 64 * 128 = 8192, the centre.
    case PhraseEvent::kPitchBend: m_part->OnPitchBend(event.second * 128 + event.first); return;
    default: break;
  }
  const int value = event.second;
  switch (event.first) {
    case MidiCc::kRpnMsb:
    case MidiCc::kRpnLsb:
      // The parameter numbers are only stored; data entry sends them.
      (event.first == MidiCc::kRpnMsb ? m_rpnMsb : m_rpnLsb) = event.second;
      m_rpnSelected = 1;
      return;
    case MidiCc::kNrpnMsb:
    case MidiCc::kNrpnLsb:
      (event.first == MidiCc::kNrpnMsb ? m_nrpnMsb : m_nrpnLsb) = event.second;
      m_rpnSelected = 0;
      return;
    case MidiCc::kDataEntryMsb: SendDataEntry(value, 1); return;
    case MidiCc::kDataEntryLsb: SendDataEntry(value, 0); return;
    // The pedal state is remembered so that Stop can lift it. The message itself still goes on to
    // the part below.
    case MidiCc::kHold: m_sustain = value >= MidiCc::kPedalDown; break;
    default: break;
  }
  m_part->OnControlChange(event.first, value);
}

// Sends a value to the parameter number chosen last. RPN MSB 0 and LSB 0 followed by data entry
// MSB 2 give OnRpn(0, 0, 2, 1). Right after a start the numbers are null, so data entry is dropped
// until one is chosen.
void CPhrasePlayer::SendDataEntry(int value, int isMsb) {
  if (m_rpnSelected != 0 && m_rpnMsb == 0 && m_rpnLsb != MidiRpn::kNull) {
    m_part->OnRpn(0, m_rpnLsb, value, isMsb);
    return;
  }
  if (m_nrpnLsb == MidiRpn::kNull && (m_rpnSelected != 0 || m_nrpnMsb == MidiRpn::kNull)) return;
  m_part->OnNrpn(m_nrpnMsb, m_nrpnLsb, value, isMsb);
}

void CPhrasePlayer::Stop() {
  CEngineLock lock(m_engine);
  CPart* part = m_part;
  if (part == nullptr) return;
  // Cleared at once, so a second Stop finds nothing to do.
  m_part = nullptr;
  if (m_playMode == 0) {
    part->OnNoteOff(m_singleNote, 0);
    return;
  }
  m_playing.store(false, std::memory_order_release);
  for (int key = 0; key < 128; ++key) {
    for (uint32_t n = 0; n < m_noteOnCount[key]; ++n) part->OnNoteOff(key, 0);
    m_noteOnCount[key] = 0;
  }
  if (m_sustain) {
    part->OnControlChange(MidiCc::kHold, 0);
    m_sustain = false;
  }
  m_events.clear();
  m_next = 0;
  part->OnControlChange(MidiCc::kResetAllControllers, 0);
  // The bend range is restored after the notes are released and the controllers reset.
  part->SetBendRangeDirect(m_savedBendRange);
}
