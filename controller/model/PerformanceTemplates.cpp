/*
 * Holds the factory performance templates as a table of numbers and applies one of them to the
 * parts and the effects. ApplyTemplate takes one row, hands six words to each part through
 * ApplyUsedPart or ApplyEmptyPart, then selects the chorus and reverb presets named by the last
 * two words. Bank and program go in as MIDI messages but the mixer values go straight into the
 * part's record, so the closing broadcast is what tells listeners about them. PlayAudioPreview
 * stands apart from this and starts or fades out a preview.
 */
#include "controller/model/PerformanceTemplates.h"

#include "common/MidiNumbers.h"
#include "common/ParamId.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "engine/EngineLock.h"
#include "engine/SynthEngine.h"

// clang-format off
const int32_t kPerformanceTemplates[kPerformanceTemplateCount][kTemplateWords] = {
    // 0 "Full Orchestra 1"
    {4, 3, -10, 100, 100, 0,
     4, 19, -2, 100, 100, 0,
     4, 15, -8, 100, 100, 0,
     4, 25, 24, 100, 100, 0,
     2, 13, -15, 100, 100, 0,
     2, 15, 0, 100, 100, 0,
     2, 0, 0, 100, 100, 0,
     2, 10, 8, 100, 100, 0,
     3, 10, 15, 100, 100, 0,
     6, 0, 0, 100, 100, 0,
     5, 12, -14, 100, 120, 0,
     0, 0, -44, 100, 100, 0,
     0, 2, -21, 100, 100, 0,
     0, 9, 10, 100, 100, 0,
     0, 25, 41, 100, 100, 0,
     1, 28, -60, 100, 100, 0,
     5, 0},
    // 1 "Full Orchestra 2"
    {4, 3, -14, 100, 100, 0,
     4, 18, -8, 100, 100, 0,
     4, 16, 2, 100, 100, 0,
     4, 26, 10, 100, 100, 0,
     2, 12, -32, 100, 100, 0,
     2, 0, 0, 100, 100, 0,
     2, 10, 14, 100, 100, 0,
     3, 10, 20, 100, 100, 0,
     5, 10, -10, 100, 120, 0,
     6, 0, 0, 100, 100, 0,
     0, 3, -30, 100, 100, 0,
     0, 0, -10, 100, 100, 0,
     0, 7, 25, 100, 100, 0,
     0, 14, 10, 100, 100, 0,
     0, 20, 25, 100, 100, 0,
     1, 28, -60, 100, 100, 0,
     5, 0},
    // 2 "Full Orchestra 3"
    {4, 3, -14, 100, 100, 0,
     4, 18, -4, 100, 100, 0,
     4, 15, 12, 100, 100, 0,
     4, 25, 18, 100, 100, 0,
     2, 13, -32, 100, 100, 0,
     2, 0, -9, 100, 100, 0,
     2, 4, 5, 100, 100, 0,
     2, 9, 10, 100, 100, 0,
     5, 10, -40, 100, 120, 0,
     6, 0, 0, 100, 100, 0,
     0, 2, -30, 100, 100, 0,
     0, 0, 30, 100, 100, 0,
     0, 9, -10, 100, 100, 0,
     0, 25, 10, 100, 100, 0,
     5, 2, -24, 100, 100, 0,
     1, 29, -50, 100, 100, 0,
     4, 0},
    // 3 "Full Orchestra 4"
    {4, 3, -18, 100, 100, 0,
     4, 19, -8, 100, 100, 0,
     4, 16, 8, 100, 100, 0,
     4, 26, 24, 100, 100, 0,
     2, 12, -18, 100, 100, 0,
     2, 0, -6, 100, 100, 0,
     2, 11, 6, 100, 100, 0,
     3, 10, 18, 100, 100, 0,
     6, 2, -20, 100, 120, 0,
     6, 0, 0, 100, 100, 0,
     0, 2, -30, 100, 100, 0,
     0, 0, 30, 100, 100, 0,
     0, 7, 10, 100, 100, 0,
     0, 14, -10, 100, 100, 0,
     0, 20, 0, 100, 100, 0,
     1, 29, -60, 100, 100, 0,
     4, 0},
    // 4 "Baroque"
    {4, 18, -4, 100, 100, 0,
     4, 3, -10, 100, 100, 0,
     4, 26, 14, 100, 100, 0,
     3, 12, -4, 100, 100, 0,
     3, 0, 6, 100, 100, 0,
     6, 2, -40, 100, 120, 0,
     5, 1, 0, 100, 100, 0,
     1, 0, -15, 100, 100, 0,
     1, 0, -12, 100, 100, 0,
     1, 7, 10, 100, 100, 0,
     1, 14, 16, 100, 100, 0,
     1, 22, 16, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     2, 0},
    // 5 "Classic"
    {4, 3, 7, 100, 100, 0,
     4, 19, 12, 100, 100, 0,
     4, 26, 0, 100, 100, 0,
     4, 15, -8, 100, 100, 0,
     3, 12, 6, 100, 100, 0,
     3, 2, -14, 100, 100, 0,
     5, 10, 0, 100, 120, 0,
     0, 0, -24, 100, 100, 0,
     0, 2, -9, 100, 100, 0,
     0, 7, 11, 100, 100, 0,
     0, 14, 26, 100, 100, 0,
     0, 20, 36, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     3, 0},
    // 6 "Concerto"
    {5, 0, 0, 100, 100, 0,
     1, 2, 0, 100, 100, 0,
     1, 16, 0, 100, 100, 0,
     4, 3, -14, 100, 100, 0,
     4, 18, -8, 100, 100, 0,
     4, 15, 16, 100, 100, 0,
     4, 26, 20, 100, 100, 0,
     2, 13, -32, 100, 100, 0,
     3, 1, -9, 100, 100, 0,
     3, 6, 1, 100, 100, 0,
     5, 10, -34, 100, 120, 0,
     0, 0, -30, 100, 100, 0,
     0, 2, -10, 100, 100, 0,
     0, 7, 10, 100, 100, 0,
     0, 14, 30, 100, 100, 0,
     0, 20, 25, 100, 100, 0,
     4, 0},
    // 7 "String Trio"
    {1, 0, -20, 100, 100, 0,
     1, 7, 20, 100, 100, 0,
     1, 14, 0, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     1, 0},
    // 8 "String Quartet"
    {1, 0, -24, 100, 100, 0,
     1, 3, -8, 100, 100, 0,
     1, 7, 8, 100, 100, 0,
     1, 14, 24, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     1, 0},
    // 9 "Piano Quintet"
    {1, 0, -24, 100, 100, 0,
     1, 7, -8, 100, 100, 0,
     1, 14, 8, 100, 100, 0,
     1, 22, 24, 100, 100, 0,
     5, 0, 0, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     1, 0},
    // 10 "Wood Winds Quintet"
    {4, 3, -20, 100, 100, 0,
     4, 18, -10, 100, 100, 0,
     3, 12, 0, 100, 100, 0,
     4, 26, 10, 100, 100, 0,
     4, 15, 20, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     2, 0},
    // 11 "Flute Quartet"
    {4, 3, -5, 100, 100, 0,
     1, 0, -15, 100, 100, 0,
     1, 7, 5, 100, 100, 0,
     1, 14, 15, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     2, 0},
    // 12 "Flute Ensemble"
    {4, 4, -18, 100, 100, 0,
     4, 3, -6, 100, 100, 0,
     4, 9, 6, 100, 100, 0,
     4, 12, 18, 100, 100, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     -1, -1, 0, 100, 0, 0,
     2, 0},
    // 13 "Marching Band"
    {4, 2, -10, 100, 100, 0,
     4, 5, -2, 100, 100, 0,
     4, 19, 2, 100, 100, 0,
     4, 16, -20, 100, 100, 0,
     4, 15, 0, 100, 100, 0,
     4, 17, 20, 100, 100, 0,
     4, 27, 5, 100, 100, 0,
     4, 26, 10, 100, 100, 0,
     2, 0, -50, 100, 100, 0,
     6, 1, -40, 100, 100, 0,
     3, 5, -32, 100, 100, 0,
     3, 15, -50, 100, 100, 0,
     2, 13, -20, 100, 100, 0,
     2, 5, 18, 100, 100, 0,
     3, 16, 30, 100, 100, 0,
     3, 11, 50, 100, 100, 0,
     3, 0},
};
// clang-format on

const char* const kPerformanceTemplateNames[kPerformanceTemplateCount] = {
    "Full Orchestra 1", "Full Orchestra 2", "Full Orchestra 3",   "Full Orchestra 4",
    "Baroque",          "Classic",          "Concerto",           "String Trio",
    "String Quartet",   "Piano Quintet",    "Wood Winds Quintet", "Flute Quartet",
    "Flute Ensemble",   "Marching Band",
};

namespace {

constexpr char kEmptyPartName[] = "--------";
// The bank alone does not mark a part as empty: "Concerto" plays program 0 of this same bank on
// its first part. What makes the difference is the silencing in ApplyEmptyPart.
constexpr int32_t kEmptyPartBankLsb = 5;

// Both ends belong to the span: for -63 to 63, a value of 63 passes and 64 does not.
bool InSpan(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A part with nothing to play: the first tone of bank 5, silenced, under the
// empty name. It stays switched on and keeps its receive channel.
void ApplyEmptyPart(CPart& part) {
  // Both bank halves are sent before the program change, because a MIDI bank select only takes
  // effect with the next program change.
  part.OnControlChange(MidiCc::kBankSelectMsb, 0);
  part.OnControlChange(MidiCc::kBankSelectLsb, kEmptyPartBankLsb);
  part.OnProgramChange(0);
  CPartParams& params = part.GetParams();
  // Pan and volume are fixed here and not taken from the row; the last four words of an empty part
  // are not read at all. The sends are not touched, so they stay as the program change left them.
  params.SetPan(0);
  params.SetVolume(100);
  // The silence comes from the levels of the four partials, not from the volume, which stays at
  // 100. This has to follow the program change, so that selecting the tone cannot put its own
  // levels back afterwards.
  for (int p = 0; p < 4; ++p) part.GetPatch().Partial(p).SetLevel(0);
  // The modified flag is raised before the renaming and lowered after it, so the part ends up
  // under the empty name and counts as unmodified.
  params.SetModified(1);
  params.SetName(kEmptyPartName);
  if (params.GetModified() != 0) params.SetModified(0);
}

// The mixer values go straight into the record: no setter, no dirty bits,
// no notifications.
void ApplyUsedPart(CPart& part, const int32_t* words) {
  // The caller must have sorted out negative words before: masked with 127, a bank of -1 would
  // turn into bank 127. The banks of the used parts in the table run from 0 to 6 and pass the mask
  // unchanged.
  part.OnControlChange(MidiCc::kBankSelectMsb, 0);
  part.OnControlChange(MidiCc::kBankSelectLsb, words[0] & 127);
  part.OnProgramChange(words[1]);
  // The record is filled after the program change, so that the template's mixer values are the
  // ones that remain.
  CPartParams& params = part.GetParams();
  // A word outside its range is skipped and the value stays as it was after the program change.
  // The used parts of the table all lie inside, with pans from -60 to 50, so these checks matter
  // when a row is added or edited. A pan of -64 would be refused.
  if (InSpan(words[2], -63, 63)) params.SetPan(words[2]);
  if (InSpan(words[3], 0, 127)) params.SetVolume(words[3]);
  if (InSpan(words[4], 0, 127)) params.SetReverbSend(words[4]);
  if (InSpan(words[5], 0, 127)) params.SetChorusSend(words[5]);
}

}  // namespace

// An index outside 0 to 13 or a missing controller changes nothing and broadcasts nothing. The
// notify mode is used for the closing broadcast only; the parts are set without it.
void CSynthModel::ApplyTemplate(int32_t index, int32_t notifyMode) {
  if (m_controller == nullptr || index < 0 || index >= kPerformanceTemplateCount) return;
  const int32_t* words = kPerformanceTemplates[index];
  // The lock lives for one turn of the loop. A part therefore changes as a unit, but the template
  // as a whole goes in part by part, with the lock released between two parts.
  for (int p = 0; p < kPartCount; ++p) {
    // In template 7, "String Trio", the part with index 1 starts at word 6 and reads {1, 7, 20,
    // 100, 100, 0}: bank 1, program 7, pan 20, volume 100, reverb send 100 and no chorus send. The
    // part with index 3 starts at word 18, finds -1 and becomes an empty part.
    const int32_t* partWords = words + p * kTemplatePartWords;
    CPart& part = m_controller->GetPart(p);
    // Program selection holds the engine lock, as every editor selection does.
    CEngineLock hold(Engine());
    // One negative word of the two is enough to make the part empty. In the table both are -1
    // together.
    if (partWords[0] < 0 || partWords[1] < 0) {
      ApplyEmptyPart(part);
    } else {
      ApplyUsedPart(part, partWords);
    }
  }
  CSynthEngine* engine = Engine();
  // Without an engine only the presets are left out. The parts are already changed by then, so the
  // broadcast below still has to go out.
  if (engine != nullptr) {
    // The chorus goes first although its word comes second in the row. "Full Orchestra 1" ends in
    // {5, 0}, which selects chorus preset 0 and then reverb preset 5.
    engine->GetPresetBanks().ApplyChorus(words[kTemplateChorusWord]);
    engine->GetPresetBanks().ApplyReverb(words[kTemplateReverbWord]);
  }
  // This comes after the loop, when the part locks taken there are gone. One message covers
  // everything that was written without a notification.
  Broadcast(kParamEverythingChanged, notifyMode);
}

// A value of 1 or more starts the preview with the given index. Zero or a negative value fades the
// preview out, and the index plays no part in that.
void CSynthModel::PlayAudioPreview(int32_t index, int32_t value) {
  if (value >= 1) {
    m_audioPreview.Start(index);
    return;
  }
  m_audioPreview.FadeOut();
}
