/*
 * Turns a note into a voice that is ready to start. AllocateVoice settles the velocity, has
 * RequiredVoice count the waves the note would play, and compares that with the controller's free
 * polyphony. While too little is free, it asks FindStealVoice for a victim, which searches the
 * parts' released, held and sounding lists in the order CollectStealOrder sets. The allocator
 * holds nothing but its part; the voice lists, the idle list and the polyphony belong to the
 * controller and its parts.
 */
#include "controller/PartVoiceAllocator.h"

#include "common/MidiNumbers.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "engine/SynthEngine.h"

namespace {

// A pedal tone's soft pedal takes the velocity down to 85 %.
constexpr int kSoftPedalPercent = 85;
// Every stop takes a voice out of the part lists, so the search ends.
constexpr int kMaxStops = 128;

}  // namespace

// A covered partial or layer counts once for each nonzero wave number, with the second wave left
// out when stereo is off, so two covered stereo partials need 4. Tone parts test their windows
// with the tuned key, rhythm parts with the raw key, which must pass IsRhythmKey before it becomes
// an index.
int CPartVoiceAllocator::RequiredVoice(int key, int velocity) const {
  const CPartParams& params = m_part.GetParams();
  int need = 0;
  if (m_part.IsTonePart()) {
    const CPatch& patch = m_part.GetPatch();
    const int tunedKey = CVoice::TunedKey(patch, key, m_part.GetController()->GetMaster().GetKeyShift());
    const int switchSens = params.GetVelocitySwitchSens();
    for (int t = 0; t < kPartialCount; ++t) {
      if (!CVoice::PartialCovers(patch, t, tunedKey, velocity, switchSens, nullptr, nullptr)) continue;
      const CPatchPartial& partial = patch.Partial(t);
      if (partial.GetWaveNumber1() != 0) ++need;
      if (partial.GetWaveNumber2() != 0 && params.GetStereoOff() == 0) ++need;
    }
    return need;
  }
  if (!CPart::IsRhythmKey(key)) return 0;
  const int k = key - CPart::kFirstRhythmKey;
  const CRhythmSet& set = m_part.GetRhythmSet();
  const CRhythmKey& rk = *set.Key(k);
  const bool stereoOff = params.GetRhythmKeyStereoOff(key) != 0;
  for (int layer = 0; layer < kWaveSlotCount; ++layer) {
    if (!CVoice::LayerCovers(set, k, layer, velocity, nullptr)) continue;
    if (rk.GetWaveNumber1(layer) != 0) ++need;
    if (rk.GetWaveNumber2(layer) != 0 && !stereoOff) ++need;
  }
  return need;
}

// Both arrays need room for kPartCount pointers, since all parts can be of one kind.
int CPartVoiceAllocator::CollectStealOrder(CPart** tone, int& toneCount, CPart** rhythm, int& rhythmCount) const {
  CPart* parts = m_part.GetController()->GetParts();
  toneCount = 0;
  rhythmCount = 0;
  for (int p = kPartCount - 1; p >= 0; --p) {
    CPart& part = parts[p];
    if (part.IsTonePart()) {
      tone[toneCount++] = &part;
    } else {
      rhythm[rhythmCount++] = &part;
    }
  }
  return toneCount + rhythmCount;
}

// Released voices first, then held, then sounding; within each, from part 16 down.
CVoiceList* CPartVoiceAllocator::FindStealList(bool toneParts) const {
  CPart* tone[kPartCount];
  CPart* rhythm[kPartCount];
  int toneCount = 0, rhythmCount = 0;
  CollectStealOrder(tone, toneCount, rhythm, rhythmCount);
  CPart** parts = toneParts ? tone : rhythm;
  const int count = toneParts ? toneCount : rhythmCount;
  for (int i = 0; i < count; ++i) {
    if (!parts[i]->GetReleased().IsEmpty()) return &parts[i]->GetReleased();
  }
  for (int i = 0; i < count; ++i) {
    if (!parts[i]->GetHeld().IsEmpty()) return &parts[i]->GetHeld();
  }
  for (int i = 0; i < count; ++i) {
    if (!parts[i]->GetSounding().IsEmpty()) return &parts[i]->GetSounding();
  }
  return nullptr;
}

// Rhythm parts are asked only when no tone part has a voice in any list, so a sounding tone voice
// goes before a released rhythm voice. The quietest is chosen within the one list found, not
// across parts.
CVoice* CPartVoiceAllocator::FindStealVoice() const {
  if (CVoiceList* list = FindStealList(true)) return list->FindQuietest();
  if (CVoiceList* list = FindStealList(false)) return list->FindQuietest();
  return nullptr;
}

CVoice* CPartVoiceAllocator::AllocateVoice(int key, int velocity, CVoice* link, uint32_t legato) {
  CSynthController* controller = m_part.GetController();
  // The soft pedal lowers the velocity before the voices are counted, so the
  // count tests the same velocity windows as the set-up.
  const bool soft =
      m_part.IsPedalTone() && m_part.GetChannelState().GetControllerValue(MidiCc::kSoft) >= MidiCc::kPedalDown;
  // Integer division rounds down: 127 becomes 107.
  const int v = soft ? velocity * kSoftPedalPercent / 100 : velocity;
  const int need = RequiredVoice(key, v);
  if (need == 0) return nullptr;
  int free = controller->GetFreePolyphony();
  CVoice* candidate = nullptr;
  // With need 4 and free 1, a first victim of 2 brings free to 3 and is stopped; a second of 2
  // brings it to 5 and is kept, unstopped, for reuse. Clearing candidate after a stop sends the
  // code below to the idle list instead.
  for (int stops = 0; need > free && stops <= kMaxStops; ++stops) {
    candidate = FindStealVoice();
    if (candidate == nullptr) break;
    free += candidate->GetVoiceCount();
    if (need <= free) break;
    candidate->Stop();
    candidate = nullptr;
  }
  // The request is counted even if the note then fails for lack of voices.
  controller->AddBlockVoiceCount(static_cast<uint32_t>(need));
  if (need > free) return nullptr;
  CVoiceList* idle = controller->GetIdleList();
  CVoice* voice = candidate != nullptr ? candidate : idle->GetTail();
  if (voice == nullptr || voice->GetGenerator() == nullptr) return nullptr;
  CPart::ForgetVoiceAll(controller, voice);

  voice->SetSoftPedal(soft ? 1 : 0);
  voice->KeepOldTone(0);
  voice->SetPendingVoiceCount(static_cast<uint32_t>(need));
  voice->SetKey(key);
  voice->SetVelocity(v);
  voice->SetPart(&m_part);
  voice->SetLegatoPortamento(legato);
  // The stolen voice can be the link itself. It must then not link to itself, nor be moved to the
  // idle list below after it has joined the sounding list.
  voice->SetLinkedVoice(link != voice ? link : nullptr);
  voice->SetSostenuto(0);
  voice->MoveToListHead(&m_part.GetSounding());
  voice->MarkJustStarted();
  if (link != nullptr && link != voice) link->MoveToListHead(idle);
  const CSynthEngine* engine = EngineOf(controller);
  voice->SetStartBlock(engine != nullptr ? engine->GetBlockCounter() : 0);
  return voice;
}
