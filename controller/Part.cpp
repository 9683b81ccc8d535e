#include "controller/Part.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/ParamId.h"
#include "controller/MasterSettings.h"
#include "controller/MidiRouter.h"
#include "controller/PartAccess.h"
#include "controller/SynthController.h"
#include "controller/VoiceAccess.h"
#include "engine/SharedLfoClock.h"

namespace {

constexpr int kFirstRhythmKey = 21;
constexpr int kLastRhythmKey = 108;
constexpr uint32_t kFlagPending = 2;
constexpr int kHold = 64;
constexpr int kSostenuto = 66;
constexpr int kSoft = 67;
constexpr int kPortamento = 65;
constexpr int32_t kEqGainOffset = 15;

// Velocity curves -2, -1, +1 and +2 (curve 0 is the identity).
constexpr uint8_t kVelocityCurves[4][128] = {
    {0,  1,  1,  1,  2,  2,  2,  3,  3,  4,  4,  5,   5,   6,   6,   7,   7,   8,   8,   9,   9,   10,  11,  11,  12,  12,
     13, 14, 14, 15, 16, 16, 17, 18, 18, 19, 20, 20,  21,  22,  23,  24,  24,  25,  26,  27,  28,  28,  29,  30,  31,  32,
     33, 34, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  55,  56,  57,  58,
     59, 60, 61, 63, 64, 65, 66, 67, 69, 70, 71, 72,  73,  75,  76,  77,  79,  80,  81,  83,  84,  85,  87,  88,  89,  91,
     92, 94, 95, 96, 98, 99, 101, 102, 104, 105, 107, 108, 110, 111, 113, 114, 116, 117, 119, 121, 122, 124, 125, 127},
    {0,  1,  1,  2,  3,  3,  4,  5,  5,  6,  7,  7,   8,   9,   9,   10,  11,  11,  12,  13,  14,  14,  15,  16,  17,  17,
     18, 19, 20, 21, 21, 22, 23, 24, 25, 25, 26, 27,  28,  29,  30,  31,  31,  32,  33,  34,  35,  36,  37,  38,  39,  39,
     40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  66,
     67, 68, 69, 70, 71, 72, 73, 74, 76, 77, 78, 79,  80,  81,  82,  84,  85,  86,  87,  88,  90,  91,  92,  93,  94,  96,
     97, 98, 99, 101, 102, 103, 104, 106, 107, 108, 110, 111, 112, 114, 115, 116, 118, 119, 120, 122, 123, 124, 126, 127},
    {0,   1,   3,   4,   5,   7,   8,   9,   11,  12,  13,  15,  16,  17,  19,  20,  21,  23,  24,  25,  26,  28,
     29,  30,  31,  33,  34,  35,  36,  37,  39,  40,  41,  42,  43,  45,  46,  47,  48,  49,  50,  51,  53,  54,
     55,  56,  57,  58,  59,  60,  61,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,
     78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  88,  89,  90,  91,  92,  93,  94,  95,  96,  96,  97,
     98,  99,  100, 101, 102, 102, 103, 104, 105, 106, 106, 107, 108, 109, 110, 110, 111, 112, 113, 113, 114, 115,
     116, 116, 117, 118, 118, 119, 120, 120, 121, 122, 122, 123, 124, 124, 125, 126, 126, 127},
    {0,   2,   3,   5,   6,   8,   10,  11,  13,  14,  16,  17,  19,  20,  22,  23,  25,  26,  28,  29,  31,  32,
     33,  35,  36,  38,  39,  40,  42,  43,  44,  46,  47,  48,  50,  51,  52,  54,  55,  56,  57,  58,  60,  61,
     62,  63,  64,  66,  67,  68,  69,  70,  71,  72,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,
     86,  87,  88,  89,  90,  91,  92,  93,  93,  94,  95,  96,  97,  98,  99,  99,  100, 101, 102, 103, 103, 104,
     105, 106, 107, 107, 108, 109, 109, 110, 111, 111, 112, 113, 113, 114, 115, 115, 116, 116, 117, 118, 118, 119,
     119, 120, 120, 121, 121, 122, 122, 123, 123, 124, 124, 125, 125, 125, 126, 126, 127, 127},
};

// Key level and pan have getters only; the part writes their working bytes.
constexpr int kRhythmKeyLevelByte = 14;
constexpr int kRhythmKeyPanByte = 18;

bool IsRhythmKey(int key) { return key >= kFirstRhythmKey && key <= kLastRhythmKey; }

}  // namespace

CPart::CPart() {
  PartAccess::ResetState(m_state);
  m_keyTracker.SetOwner(this);
}

// ---------------------------------------------------------------------------
// Life and selection

void CPart::Attach(int index, CSynthController* controller) {
  m_index = index;
  m_controller = controller;
  m_library = CSynthController::GetPatchLibrary();
  m_idleList = controller->GetIdleList();
  m_parts = controller->GetParts();
  m_channels = controller->GetChannels();
  m_params.AttachBlock(m_parts, &controller->GetListenerRegistry(), controller);
  m_params.SetPartIndex(static_cast<uint32_t>(index));
  m_dirty.store(0, std::memory_order_relaxed);
  m_alternation = 1;
  SetDefaultChannel();
  Subscribe();
  SelectProgram(m_params.GetBank(), m_params.GetProgram());
}

void CPart::AttachAll(CSynthController* controller) {
  CPart* parts = controller->GetParts();
  for (int p = 0; p < kPartCount; ++p) parts[p].Attach(p, controller);
}

void CPart::SetDefaultChannel() {
  m_params.SetReceiveChannel(static_cast<uint32_t>(m_index));
  m_params.SetPartOff(0);
  // Part 10 starts on the first rhythm bank (bank select MSB 0, LSB 6).
  const uint32_t defaultBank = m_index == 9 ? 6u : 0u;
  m_params.SetBank(defaultBank);
  PartAccess::SetBank(m_state, static_cast<uint16_t>(defaultBank));
}

void CPart::Subscribe() {
  CMidiRouter* router = m_controller != nullptr ? m_controller->GetRouter() : nullptr;
  if (router == nullptr) return;
  const uint32_t channel = m_params.GetReceiveChannel();
  if (channel >= CPartParams::kChannelOff) {
    router->DetachListener(this);
    return;
  }
  router->AttachListener(this, static_cast<int32_t>(channel));
}

void CPart::Reinit() {
  m_params.SetProgram(0);
  PartAccess::ResetState(m_state);
  m_params.Reset();
  SetDefaultChannel();
  Subscribe();
  SelectProgram(m_params.GetBank(), 0);
}

void CPart::SetReceiveChannel(uint32_t channel) {
  if (channel > CPartParams::kChannelOff || channel == m_params.GetReceiveChannel()) return;
  const bool wasOff = m_params.GetReceiveChannel() == CPartParams::kChannelOff;
  CMidiRouter* router = m_controller != nullptr ? m_controller->GetRouter() : nullptr;
  if (router != nullptr) router->DetachListener(this);
  AllSoundOff();
  ResetControllers();
  m_params.SetReceiveChannel(channel);
  if (channel != CPartParams::kChannelOff && router != nullptr) router->AttachListener(this, static_cast<int32_t>(channel));
  if (channel == CPartParams::kChannelOff) {
    m_params.SetPartOff(1);
    return;
  }
  if (wasOff) {
    m_params.SetPartOff(0);
    SelectProgram(m_params.GetBank(), m_params.GetProgram());
  }
}

void CPart::SelectProgram(uint32_t bank, uint32_t program) {
  m_selectDeferred = false;
  if (m_library == nullptr) {
    SelectTone(nullptr, nullptr, nullptr);
    return;
  }
  CPatchLibrary::CRecordRead read(*m_library);
  if (!read.IsHeld()) {
    // An editor is rewriting user records: the next block selects.
    m_selectDeferred = true;
    m_deferredBank = bank;
    m_deferredProgram = program;
    return;
  }
  const PartAccess::ToneRef tone = PartAccess::LookupTone(*m_library, bank, program);
  SelectTone(tone.patch, tone.rhythm, tone.defaults);
}

void CPart::SelectDeferredProgram() {
  if (m_selectDeferred) SelectProgram(m_deferredBank, m_deferredProgram);
}

void CPart::SelectTone(const CPatch* patch, const CRhythmSet* rhythm, const CPartParams* defaults) {
  CMasterSettings& master = m_controller->GetMaster();
  const bool toneRemain = master.GetToneRemain() != 0;
  if (toneRemain) {
    for (CVoiceList* list : {&m_sounding, &m_held, &m_released}) {
      for (CVoice* v = list->GetHead(); v != nullptr; v = v->GetOlder()) v->m_keepOldTone = 1;
    }
  } else {
    AllSoundOff();
  }
  const int portamentoSwitch = GetPortamentoSwitch();
  const int portamentoTime = GetPortamentoTime();
  const int soloRetrigger = static_cast<int>(PartAccess::Common(m_patch).GetSoloRetrigger());
  const uint32_t poly = m_params.GetPoly();
  const int bendRange = m_params.GetBendRange();
  const int coarse = m_params.GetCoarseTune();
  const int fine = m_params.GetFineTuneCentsInt();

  m_params.ResetFields();
  const bool copied = patch != nullptr || rhythm != nullptr;
  if (patch != nullptr) {
    m_rhythm = 0;
    PartAccess::CopyPatch(m_patch, *patch);
  } else if (rhythm != nullptr) {
    m_rhythm = 1;
    PartAccess::CopyRhythmSet(m_rhythmSet, *rhythm);
  }
  if (copied && defaults != nullptr) m_params.CopySettings(*defaults);
  if (toneRemain && copied) {
    m_params.SetPoly(poly);
    m_params.SetBendRange(bendRange);
    m_params.SetCoarseTune(coarse);
    m_params.SetFineTune(fine);
    if (IsTonePart()) {
      SetPortamentoSwitch(portamentoSwitch);
      SetPortamentoTime(portamentoTime);
      SetSoloRetrigger(soloRetrigger);
    }
  }
  ApplyEq();
  ApplyBend();
  m_params.SetModified(0);
  m_glideSourceKey = -1;
  m_lastKey = -1;
  m_lastVoice = nullptr;
  m_glideSourceVoice = nullptr;
  m_blockStamp = BlockCounter();
}

bool CPart::StoreToUser(uint32_t bank, uint32_t program) {
  if (m_library == nullptr) return false;
  CPatchLibrary::CRecordWrite write(*m_library);
  CPartParams* defaults = nullptr;
  if (!PartAccess::StoreTone(*m_library, bank, program, IsTonePart() ? &m_patch : nullptr,
                             IsTonePart() ? nullptr : &m_rhythmSet, defaults)) {
    return false;
  }
  if (defaults != nullptr) defaults->CopySettings(m_params);
  m_params.SetBank(bank);
  m_params.SetProgram(program);
  NotifyPart(4);
  if (m_params.GetModified() != 0) {
    m_params.SetModified(0);
  }
  return true;
}

void CPart::MarkDirty(CSynthController* controller, int part, uint32_t bits) {
  if (controller == nullptr || part < 0 || part >= kPartCount) return;
  controller->GetParts()[part].MarkDirtyBits(bits);
}

void CPart::MarkDirtyAll(CSynthController* controller, uint32_t bits) {
  if (controller == nullptr) return;
  for (int p = 0; p < kPartCount; ++p) controller->GetParts()[p].MarkDirtyBits(bits);
}

void CPart::UpdateVoices() {
  const uint32_t bits = m_dirty.exchange(0, std::memory_order_relaxed);
  if (bits == 0) return;
  m_released.UpdateAll(bits);
  m_held.UpdateAll(bits);
  m_sounding.UpdateAll(bits);
}

// ---------------------------------------------------------------------------
// Notes

int CPart::CurveVelocity(int curve, int velocity) {
  const int v = std::min(std::max(velocity, 0), 127);
  if (curve == 0 || curve < -2 || curve > 2) return v;
  const int row = curve < 0 ? curve + 2 : curve + 1;
  return kVelocityCurves[row][v];
}

int CPart::CurveVelocity(int velocity) const { return CurveVelocity(m_params.GetVelocityCurve(), velocity); }

void CPart::OnNoteOn(int32_t key, int32_t velocity) {
  if (key < 0 || key > 127) return;
  if (m_params.GetReceiveChannel() == CPartParams::kChannelOff || m_params.GetPartOff() != 0) return;
  if (m_controller->GetBlockVoiceCount() >= m_controller->GetMaster().GetVoiceLimit()) return;
  const int v = CurveVelocity(velocity);
  if (!IsTonePart() && !IsRhythmKey(key)) return;

  if (IsMonoPlay()) {
    CVoice* old = !m_sounding.IsEmpty() ? m_sounding.GetHead() : (!m_held.IsEmpty() ? m_held.GetHead() : nullptr);
    if (old != nullptr) {
      LegatoNote(key, v, old);
    } else {
      if (!m_released.IsEmpty()) m_released.GetHead()->Stop();
      AllocateVoices(key, v, nullptr, 0);
    }
  } else if (!IsTonePart()) {
    RhythmNoteOn(key, v);
  } else {
    PolyNoteOn(key, v);
  }
  PartAccess::IncrementNote(m_state, key);
  if (!IsTonePart()) m_controller->NotifyPartNoteOn(m_index, key, v);
  m_keyTracker.Press(key);
}

void CPart::PolyNoteOn(int key, int v) {
  if (m_params.GetSameKeyCut() == 1) CutSameKey(key);
  uint32_t legato = 0;
  CVoice* oldest = m_sounding.GetTail();
  if (oldest != nullptr && BlockCounter() - oldest->m_startBlock > 8) legato = 1;
  AllocateVoices(key, v, nullptr, legato);
}

CVoice* CPart::FindFirst(CVoice* (CVoiceList::*find)(int), int key) {
  for (CVoiceList* list : {&m_sounding, &m_held, &m_released}) {
    if (CVoice* v = (list->*find)(key)) return v;
  }
  return nullptr;
}

CVoice* CPart::FindFirstOfGroup(uint32_t group) {
  for (CVoiceList* list : {&m_sounding, &m_held, &m_released}) {
    if (CVoice* v = list->FindByGroup(group)) return v;
  }
  return nullptr;
}

void CPart::CutGroupAll(uint32_t group, float release) {
  for (CVoiceList* list : {&m_sounding, &m_held, &m_released}) list->CutGroup(group, release);
}

void CPart::RhythmNoteOn(int key, int v) {
  if (IsExclusiveKey(key)) {
    if (CVoice* voice = FindFirst(&CVoiceList::FindByKey, key)) voice->Stop();
  }
  const uint32_t group = GetMuteGroup(key);
  const double vv = static_cast<double>(v);
  if (key == 29) CutGroupAll(1, static_cast<float>(std::trunc(3.0 - vv * vv * 0.00011780023560047121)));
  if (key == 30) CutGroupAll(10, static_cast<float>(std::trunc(3.0 - vv * vv * 0.00013020026040052083)));
  if (key == 31) CutGroupAll(11, static_cast<float>(std::trunc(5.5 - vv * 0.03307086614173228)));
  if (group != 0 && group != 1 && group != 10 && group != 11) {
    if (CVoice* voice = FindFirstOfGroup(group)) voice->Stop();
  } else if (m_params.GetSameKeyCut() == 1) {
    CutSameKey(key);
  }
  AllocateVoices(key, v, nullptr, 0);
}

void CPart::CutSameKey(int key) {
  for (CVoiceList* list : {&m_released, &m_held, &m_sounding}) {
    if (CVoice* v = list->FindCuttableOfKey(key)) {
      v->Stop();
      return;
    }
  }
  for (CVoiceList* list : {&m_released, &m_held, &m_sounding}) list->ClearJustStarted(key);
}

void CPart::LegatoNote(int key, int velocity, CVoice* oldVoice) {
  const int v = velocity == 0 ? oldVoice->GetVelocity() : velocity;
  m_keyTracker.Release(oldVoice->GetCurrentKey(), true);
  if (!IsTonePart()) {
    oldVoice->Stop();
    AllocateVoices(key, v, nullptr, 1);
    return;
  }
  if (!IsLinkedLegatoTone()) {
    oldVoice->Retrigger(key, v);
    m_lastKey = key;
    m_lastVoice = oldVoice;
    return;
  }
  if (m_sounding.IsEmpty() && m_held.IsEmpty()) {
    AllocateVoices(key, v, oldVoice, 1);
    return;
  }
  CGenerator* generator = oldVoice->GetGenerator();
  {
    CEngineLock lock(oldVoice->GetEngine());
    if (generator != nullptr && generator->GetStatusFlags() == kFlagPending) {
      generator->PostCommand(kCmdClear, 0);
    } else if (generator == nullptr || !PartAccess::IsFading(*generator)) {
      AllocateVoices(key, v, oldVoice, 1);
      return;
    } else {
      // A sounding generator takes a stop in place of the merged fade.
      generator->PostCommand(kCmdStop, 0);
    }
  }
  CVoice* link = oldVoice->GetLinkedVoice();
  oldVoice->Reset();
  AllocateVoices(key, v, link, 1);
}

void CPart::OnNoteOff(int32_t key, int32_t velocity) {
  if (key < 0 || key > 127) return;
  if (PartAccess::NoteCount(m_state, key) == 0) return;
  PartAccess::DecrementNote(m_state, key);
  CVoice* voice = m_sounding.FindByTargetKey(key);
  if (voice == nullptr) {
    m_keyTracker.Release(key, false);
    return;
  }
  if (IsMonoPlay()) {
    for (int k = 127; k >= 0; --k) {
      if (PartAccess::NoteCount(m_state, k) == 0) continue;
      LegatoNote(k, 0, voice);
      m_keyTracker.Press(k);
      return;
    }
  }
  voice->m_noteOffVelocity = static_cast<uint32_t>(velocity);
  if (voice->m_sostenuto == 0 && PartAccess::Cc(m_state, kHold) < 64) {
    voice->Release();
    voice->MoveToListHead(&m_released);
  } else {
    voice->MoveToListHead(&m_held);
  }
  m_keyTracker.Release(key, false);
}

// ---------------------------------------------------------------------------
// Voice allocation

int CPart::RequiredVoice(int key, int velocity) const {
  int need = 0;
  if (IsTonePart()) {
    const int tunedKey = CVoice::TunedKey(m_patch, key, m_controller->GetMaster().GetKeyShift());
    const int switchSens = m_params.GetVelocitySwitchSens();
    for (int t = 0; t < kPartialCount; ++t) {
      if (!CVoice::PartialCovers(m_patch, t, tunedKey, velocity, switchSens, nullptr, nullptr)) continue;
      const CPatchPartial& partial = VoiceRecords::Partial(m_patch, t);
      if (partial.GetWaveNumber1() != 0) ++need;
      if (partial.GetWaveNumber2() != 0 && m_params.GetStereoOff() == 0) ++need;
    }
    return need;
  }
  if (!IsRhythmKey(key)) return 0;
  const int k = key - kFirstRhythmKey;
  const CRhythmKey& rk = VoiceRecords::Key(m_rhythmSet, k);
  const bool stereoOff = m_params.GetRhythmKeyStereoOff(key) != 0;
  for (int layer = 0; layer < kWaveSlotCount; ++layer) {
    if (!CVoice::LayerCovers(m_rhythmSet, k, layer, velocity, nullptr)) continue;
    if (rk.GetWaveNumber1(layer) != 0) ++need;
    if (rk.GetWaveNumber2(layer) != 0 && !stereoOff) ++need;
  }
  return need;
}

int CPart::CollectStealOrder(CPart** tone, int& toneCount, CPart** rhythm, int& rhythmCount) {
  toneCount = 0;
  rhythmCount = 0;
  for (int p = kPartCount - 1; p >= 0; --p) {
    CPart& part = m_parts[p];
    if (part.IsTonePart()) {
      tone[toneCount++] = &part;
    } else {
      rhythm[rhythmCount++] = &part;
    }
  }
  return toneCount + rhythmCount;
}

CVoiceList* CPart::FindStealList(bool toneParts) {
  CPart* tone[kPartCount];
  CPart* rhythm[kPartCount];
  int toneCount = 0, rhythmCount = 0;
  CollectStealOrder(tone, toneCount, rhythm, rhythmCount);
  CPart** parts = toneParts ? tone : rhythm;
  const int count = toneParts ? toneCount : rhythmCount;
  for (CVoiceList CPart::*list : {&CPart::m_released, &CPart::m_held, &CPart::m_sounding}) {
    for (int i = 0; i < count; ++i) {
      if (!(parts[i]->*list).IsEmpty()) return &(parts[i]->*list);
    }
  }
  return nullptr;
}

CVoice* CPart::FindStealVoice() {
  if (CVoiceList* list = FindStealList(true)) return list->FindQuietest();
  if (CVoiceList* list = FindStealList(false)) return list->FindQuietest();
  return nullptr;
}

bool CPart::AllocateVoices(int key, int velocity, CVoice* link, uint32_t legato) {
  // The soft pedal lowers the velocity before the voices are counted, so the
  // count tests the same velocity windows as the set-up.
  const bool soft = IsPedalTone() && PartAccess::Cc(m_state, kSoft) >= 64;
  const int v = soft ? velocity * 85 / 100 : velocity;
  const int need = RequiredVoice(key, v);
  if (need == 0) return false;
  int free = m_controller->GetFreePolyphony();
  CVoice* candidate = nullptr;
  // Every stop takes a voice out of the part lists, so the search ends.
  for (int guard = 0; need > free && guard <= 128; ++guard) {
    candidate = FindStealVoice();
    if (candidate == nullptr) break;
    free += candidate->GetVoiceCount();
    if (need <= free) break;
    candidate->Stop();
    candidate = nullptr;
  }
  m_controller->AddBlockVoiceCount(static_cast<uint32_t>(need));
  if (need > free) return false;
  CVoice* voice = candidate != nullptr ? candidate : m_idleList->GetTail();
  if (voice == nullptr || voice->GetGenerator() == nullptr) return false;
  for (int p = 0; p < kPartCount; ++p) m_parts[p].ForgetVoice(voice);

  voice->m_softPedal = soft ? 1 : 0;
  voice->m_keepOldTone = 0;
  VoiceEngine::PendingParams(voice->GetGenerator()).voiceCount = static_cast<uint32_t>(need);
  voice->SetKey(key);
  voice->SetVelocity(v);
  voice->SetPart(this);
  voice->SetLegatoPortamento(legato);
  voice->SetLinkedVoice(link != voice ? link : nullptr);
  voice->m_sostenuto = 0;
  voice->MoveToListHead(&m_sounding);
  voice->m_justStarted = 1;
  if (link != nullptr && link != voice) link->MoveToListHead(m_idleList);
  voice->m_startBlock = BlockCounter();
  const bool started = IsTonePart() ? voice->StartPatchNote() : voice->StartRhythmNote();
  m_lastKey = key;
  m_lastVoice = voice;
  return started;
}

void CPart::TrackLastNote() {
  const uint32_t now = BlockCounter();
  if (now - m_blockStamp < 8) return;
  m_blockStamp = now;
  m_glideSourceKey = m_lastKey;
  m_glideSourceVoice = m_lastVoice;
}

void CPart::ForgetVoice(const CVoice* voice) {
  TrackLastNote();
  if (m_glideSourceVoice == voice) m_glideSourceVoice = nullptr;
  // The last voice becomes the glide source once eight blocks have passed;
  // a voice reused by another note must not.
  if (m_lastVoice == voice) m_lastVoice = nullptr;
}

// ---------------------------------------------------------------------------
// Program change, controllers and pedals

void CPart::OnProgramChange(int32_t program) {
  const uint32_t bank = PartAccess::Bank(m_state);
  if (m_library != nullptr && program >= 0 && program < 128 &&
      PartAccess::HasProgram(*m_library, bank, static_cast<uint32_t>(program))) {
    m_params.SetBank(bank);
    m_params.SetProgram(static_cast<uint32_t>(program));
    SelectProgram(bank, static_cast<uint32_t>(program));
  }
  NotifyPart(4);
  NotifyPart(0);
}

void CPart::OnControlChange(int32_t controller, int32_t value) {
  if (controller < 0 || controller > 127) return;
  const int v = value & 127;
  const uint16_t bank = PartAccess::Bank(m_state);
  switch (controller) {
    case 0:
      PartAccess::SetBank(m_state, static_cast<uint16_t>(v * 128 + (bank & 127)));
      return;
    case 32:
      PartAccess::SetBank(m_state, static_cast<uint16_t>((bank & 0x3F80) + v));
      return;
    case 1:
      if (!IsTonePart()) return;
      PartAccess::SetCc(m_state, 1, v);
      MarkDirtyBits(kDirtyModulation);
      return;
    case 11:
      PartAccess::SetCc(m_state, 11, v);
      MarkDirtyBits(kDirtyLevel);
      return;
    case kHold: {
      const int old = PartAccess::Cc(m_state, kHold);
      if (v >= 64 && old < 64) HoldPressed();
      if (v < 64 && old >= 64) HoldReleased();
      PartAccess::SetCc(m_state, kHold, v);
      return;
    }
    case kSostenuto: {
      const int old = PartAccess::Cc(m_state, kSostenuto);
      if (v >= 64 && old < 64) SostenutoPressed();
      if (v < 64 && old >= 64) SostenutoReleased();
      PartAccess::SetCc(m_state, kSostenuto, v);
      return;
    }
    case 120:
      AllSoundOff();
      return;
    case 121:
      ResetControllers();
      return;
    case 122:
      return;
    case 123:
    case 124:
    case 125:
      AllNotesOff();
      return;
    case 126:
    case 127:
      AllSoundOff();
      m_params.SetPoly(controller == 127 ? 1 : 0);
      m_params.MarkModified();
      NotifyPart(30);
      return;
    default:
      PartAccess::SetCc(m_state, controller, v);
      return;
  }
}

void CPart::HoldPressed() {
  m_keyTracker.SetHold(true);
  if (!IsPedalTone()) return;
  while (CVoice* v = m_released.GetTail()) {
    v->CatchRelease();
    v->MoveToListHead(&m_held);
  }
}

void CPart::ReleaseHeld(bool markedOnly) {
  // Walk from the oldest; a released voice leaves the list, so the walk
  // continues from the voice before it.
  CVoice* v = m_held.GetTail();
  while (v != nullptr) {
    CVoice* newer = v->GetNewer();
    const bool marked = v->m_sostenuto != 0;
    if (marked == markedOnly) {
      v->Release();
      v->MoveToListHead(&m_released);
    }
    v = newer;
  }
}

void CPart::HoldReleased() {
  m_keyTracker.SetHold(false);
  ReleaseHeld(false);
}

void CPart::SostenutoPressed() {
  m_keyTracker.SetSostenuto(true);
  m_sounding.SetSostenutoFlag(1);
}

void CPart::SostenutoReleased() {
  m_keyTracker.SetSostenuto(false);
  m_sounding.SetSostenutoFlag(0);
  // With the hold pedal down, the hold keeps what the sostenuto kept and
  // releases it when it goes up.
  if (PartAccess::Cc(m_state, kHold) >= 64) {
    m_held.SetSostenutoFlag(0);
    return;
  }
  ReleaseHeld(true);
}

void CPart::ResetControllers() {
  PartAccess::SetCc(m_state, 1, 0);
  PartAccess::SetCc(m_state, 11, 127);
  if (PartAccess::Cc(m_state, kHold) >= 64) HoldReleased();
  PartAccess::SetCc(m_state, kHold, 0);
  PartAccess::SetCc(m_state, kPortamento, 0);
  if (IsTonePart()) PartAccess::Common(m_patch).SetPortamentoSwitch(0);
  NotifyPart(28);
  if (PartAccess::Cc(m_state, kSostenuto) >= 64) SostenutoReleased();
  PartAccess::SetCc(m_state, kSostenuto, 0);
  PartAccess::SetCc(m_state, kSoft, 0);
  const uint32_t channel = m_params.GetReceiveChannel();
  if (channel != CPartParams::kChannelOff && m_controller != nullptr && m_controller->GetRouter() != nullptr) {
    m_controller->GetRouter()->ResetRpnNrpn(static_cast<int32_t>(channel));
  }
  std::memset(m_delayTimeMsb, 0xFF, sizeof(m_delayTimeMsb));
  PartAccess::ResetBend(m_state);
  MarkDirtyBits(kDirtyAll);
}

void CPart::StopVoicesOf(CVoiceList& list) {
  while (CVoice* v = list.GetHead()) v->Stop();
}

void CPart::AllSoundOff() {
  StopVoicesOf(m_sounding);
  StopVoicesOf(m_held);
  StopVoicesOf(m_released);
  m_keyTracker.Reset();
  // Every note has ended, so no later note-off may find a key still counted.
  ClearNoteCounters();
}

void CPart::ClearNoteCounters() { PartAccess::ClearNotes(m_state); }

void CPart::AllNotesOff() {
  for (int key = 0; key < 128; ++key) {
    for (int n = PartAccess::NoteCount(m_state, key); n > 0; --n) OnNoteOff(key, 64);
  }
}

void CPart::OnPitchBend(int32_t value) {
  PartAccess::SetBendValue(m_state, std::min(std::max(value, 0), 16383));
  MarkDirtyBits(kDirtyPitch);
}

void CPart::OnChannelPressure(int32_t value) { PartAccess::SetPressure(m_state, value); }

bool CPart::SetBendRangeDirect(int semitones) {
  if (!m_params.StoreBendRange(semitones)) return false;
  PartAccess::SetBendRange(m_state, semitones);
  MarkDirtyBits(kDirtyPitch);
  return true;
}

void CPart::ApplyBend() { PartAccess::SetBendRange(m_state, m_params.GetBendRange()); }

// The record keeps gains as -12..+12; the equaliser indexes its tables with
// 3..27 (15 is flat), frequency and Q by their indexes. Its setters refuse an
// index outside their tables, so a damaged record cannot reach them.
void CPart::ApplyEq() {
  CSynthEngine* engine = m_controller != nullptr ? m_controller->GetEngine() : nullptr;
  if (engine == nullptr || m_index < 0) return;
  CPartEq& eq = engine->GetPartEq();
  eq.SetLowGain(m_index, static_cast<uint32_t>(m_params.GetEqLowGain() + kEqGainOffset));
  eq.SetHighGain(m_index, static_cast<uint32_t>(m_params.GetEqHighGain() + kEqGainOffset));
  eq.SetMidGain(m_index, static_cast<uint32_t>(m_params.GetEqMidGain() + kEqGainOffset));
  eq.SetMidFrequency(m_index, static_cast<uint32_t>(m_params.GetEqMidFreq()));
  eq.SetMidQ(m_index, static_cast<uint32_t>(m_params.GetEqMidQ()));
  eq.SetSwitch(m_index, static_cast<uint8_t>(m_params.GetEqSwitch() != 0 ? 1 : 0));
}

bool CPart::SetScaleTune(int note, int value) {
  if (note < 0 || note > 11) return false;
  return m_params.SetScaleTune(note, std::min(std::max(value, -63), 63));
}

bool CPart::SetRhythmKeyFine(int key, int cents) {
  if (!IsRhythmKey(key) || cents < -50 || cents > 50) return false;
  if (!m_params.SetRhythmKeyFine(key, cents)) return false;
  m_params.MarkModified();
  return true;
}

bool CPart::SetRhythmKeyStereoOff(int key, int flag) {
  if (!IsRhythmKey(key)) return false;
  if (!m_params.SetRhythmKeyStereoOff(key, flag)) return false;
  m_params.MarkModified();
  return true;
}

// ---------------------------------------------------------------------------
// RPN and NRPN

void CPart::OnRpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) {
  if (msb != 0) return;
  switch (lsb) {
    case 0:
      if (isMsb == 0) return;
      SetBendRangeDirect(std::min(std::max(value, 0), 24));
      Notify(MakeParamId(kGroupPart, 0x23, static_cast<uint32_t>(m_index)));
      return;
    case 1:
      if (!IsTonePart()) return;
      RpnFineTune(value, isMsb);
      Notify(MakeParamId(kGroupPart, 0x1B, static_cast<uint32_t>(m_index)));
      return;
    case 2: {
      if (!IsTonePart() || isMsb == 0) return;
      const int c = value - 64;
      if (c != m_params.GetCoarseTune() && c >= -48 && c <= 48) m_params.SetCoarseTune(c);
      MarkDirtyBits(kDirtyPitch);
      Notify(MakeParamId(kGroupPart, 0x1A, static_cast<uint32_t>(m_index)));
      return;
    }
    case 5: {
      if (!IsTonePart()) return;
      PartAccess::SetModDepthRpn(m_params, value, isMsb != 0);
      MarkDirtyBits(kDirtyModulation);
      Notify(MakeParamId(kGroupPart, 0x1F, static_cast<uint32_t>(m_index)));
      return;
    }
    default:
      return;
  }
}

void CPart::RpnFineTune(int value, int isMsb) {
  const uint32_t old = m_params.GetFineTuneRpnValue();
  const uint32_t v = static_cast<uint32_t>(value & 127);
  const uint32_t value14 = isMsb != 0 ? v * 128 + (old & 127) : (old & 0x3F80) + v;
  PartAccess::SetFineTuneRpn(m_params, value14);
  MarkDirtyBits(kDirtyPitch);
}

void CPart::OnNrpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) {
  if (msb == 88) {
    NrpnSystem(lsb, value, isMsb);
    return;
  }
  if (isMsb == 0) return;
  if ((msb >= 24 && msb <= 30) || msb == 32) NrpnRhythmKey(msb, lsb, value);
}

void CPart::NrpnRhythmKey(int msb, int key, int value) {
  if (!IsRhythmKey(key)) return;
  const uint32_t part = static_cast<uint32_t>(m_index);
  const uint32_t k = static_cast<uint32_t>(key);
  if (msb == 32) {
    SetRhythmKeyStereoOff(key, value < 64 ? 1 : 0);
    Notify(MakeParamId(kGroupRhythmKey, 8, part, k));
    return;
  }
  if (IsTonePart()) return;
  switch (msb) {
    case 24: {
      const int c = value - 64;
      if (c >= -48 && c <= 48 && m_params.SetRhythmKeyCoarse(key, c)) m_params.MarkModified();
      Notify(MakeParamId(kGroupRhythmKey, 3, part, k));
      return;
    }
    case 25:
      if (SetRhythmKeyFine(key, value - 64)) MarkDirtyBits(kDirtyPitch);
      Notify(MakeParamId(kGroupRhythmKey, 4, part, k));
      return;
    case 26:
      SetRhythmKeyValue(kKeyLevel, key, value);
      Notify(MakeParamId(kGroupRhythmKey, 1, part, k));
      return;
    case 28:
      SetRhythmKeyValue(kKeyPan, key, value);
      Notify(MakeParamId(kGroupRhythmKey, 2, part, k));
      return;
    case 29:
      SetRhythmKeyValue(kKeyReverbSend, key, value);
      Notify(MakeParamId(kGroupRhythmKey, 5, part, k));
      return;
    case 30:
      SetRhythmKeyValue(kKeyChorusSend, key, value);
      Notify(MakeParamId(kGroupRhythmKey, 6, part, k));
      return;
    default:
      return;
  }
}

void CPart::ApplyMasterTune14(uint32_t value14) {
  CMasterSettings& master = m_controller->GetMaster();
  master.SetTuneCents(static_cast<float>((static_cast<int>(value14) - 8192) * 100) / 8192.0f);
  MarkDirtyAll(m_controller, kDirtyPitch);
  Notify(MakeParamId(kGroupSystem, 1));
}

bool CPart::ClaimInstrumentMessage() {
  CMidiRouter* router = m_controller->GetRouter();
  return router == nullptr || router->ClaimSharedMessage();
}

void CPart::NrpnSystem(int lsb, int value, int isMsb) {
  CMasterSettings& master = m_controller->GetMaster();
  // Both halves of the master tune complete the value in force.
  const uint32_t tune = master.GetTuneValue14();
  if (isMsb == 0) {
    // Only the master tune's low bits and the delay times take a data entry LSB.
    if (lsb == 0x71 && ClaimInstrumentMessage()) ApplyMasterTune14((tune & 0x3F80) + static_cast<uint32_t>(value & 127));
    if (lsb >= 0x54 && lsb <= 0x56) NrpnDelayTime(lsb, value);
    return;
  }
  if (lsb >= 0x30 && lsb <= 0x3B) {
    const int note = lsb - 0x30;
    if (SetScaleTune(note, value - 64)) MarkDirtyBits(kDirtyPitch);
    Notify(MakeParamId(kGroupScaleTune, static_cast<uint32_t>(note), static_cast<uint32_t>(m_index)));
    return;
  }
  if (RememberDelayTimeMsb(lsb, value)) return;
  // Everything else acts on the whole instrument: once per message, however
  // many parts receive on the channel.
  if (!ClaimInstrumentMessage()) return;
  if (lsb >= 0x40 && lsb <= 0x4D) {
    NrpnReverb(lsb, value);
    return;
  }
  if (lsb >= 0x50 && lsb <= 0x5C) {
    NrpnChorus(lsb, value);
    return;
  }
  switch (lsb) {
    case 0x70:
      master.SetVolume(value);
      Notify(MakeParamId(kGroupSystem, 0));
      return;
    case 0x71:
      ApplyMasterTune14(static_cast<uint32_t>(value & 127) * 128 + (tune & 127));
      return;
    case 0x72: {
      const int shift = value - 64;
      if (shift >= -24 && shift <= 24) master.SetKeyShift(shift);
      Notify(MakeParamId(kGroupSystem, 2));
      return;
    }
    case 0x73:
      master.SetScaleTuningSwitch(value >= 64 ? 1 : 0);
      MarkDirtyAll(m_controller, kDirtyPitch);
      Notify(MakeParamId(kGroupSystem, 6));
      return;
    case 0x7F:
      m_controller->ResetAll();
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Accessors

bool CPart::SetRhythmKeyValue(RhythmKeyField field, int key, int value) {
  if (IsTonePart() || !IsRhythmKey(key) || value < 0 || value > 127) return false;
  CRhythmKey& rk = PartAccess::Key(m_rhythmSet, key - kFirstRhythmKey);
  switch (field) {
    case kKeyLevel:
      rk.SetField(kRhythmKeyLevelByte, static_cast<uint32_t>(value));
      MarkDirtyBits(kDirtyLevel);
      break;
    case kKeyPan:
      rk.SetField(kRhythmKeyPanByte, static_cast<uint32_t>(value));
      MarkDirtyBits(kDirtyPan);
      break;
    case kKeyChorusSend:
      rk.SetChorusSend(static_cast<uint32_t>(value));
      MarkDirtyBits(kDirtyLevel);
      break;
    case kKeyReverbSend:
      rk.SetReverbSend(static_cast<uint32_t>(value));
      MarkDirtyBits(kDirtyLevel);
      break;
  }
  m_params.MarkModified();
  return true;
}

int CPart::GetRhythmKeyValue(RhythmKeyField field, int key) const {
  if (IsTonePart() || !IsRhythmKey(key)) return -1;
  const CRhythmKey& rk = VoiceRecords::Key(m_rhythmSet, key - kFirstRhythmKey);
  switch (field) {
    case kKeyLevel:
      return static_cast<int>(rk.GetLevel());
    case kKeyPan:
      return static_cast<int>(rk.GetPan());
    case kKeyChorusSend:
      return static_cast<int>(rk.GetChorusSend());
    case kKeyReverbSend:
      return static_cast<int>(rk.GetReverbSend());
  }
  return -1;
}

bool CPart::GetRhythmKeyName(int key, char* name13) const {
  if (!IsRhythmKey(key) || name13 == nullptr) return false;
  VoiceRecords::Key(m_rhythmSet, key - kFirstRhythmKey).GetName(name13);
  name13[12] = 0;
  return true;
}

int CPart::GetPortamentoSwitch() const { return static_cast<int>(VoiceRecords::Common(m_patch).GetPortamentoSwitch()); }
void CPart::SetPortamentoSwitch(int value) {
  PartAccess::Common(m_patch).SetPortamentoSwitch(static_cast<uint32_t>(value));
  m_params.MarkModified();
}
int CPart::GetPortamentoTime() const { return static_cast<int>(VoiceRecords::Common(m_patch).GetPortamentoTime()); }
void CPart::SetPortamentoTime(int value) {
  PartAccess::Common(m_patch).SetPortamentoTime(static_cast<uint32_t>(value));
  m_params.MarkModified();
}
int CPart::GetPanKeyfollow() const { return static_cast<int>(VoiceRecords::Partial(m_patch, 0).GetPanKeyfollow()); }
void CPart::SetPanKeyfollow(int value) {
  PartAccess::Partial(m_patch, 0).SetPanKeyfollow(static_cast<uint32_t>(value));
  m_params.MarkModified();
}
bool CPart::SetSoloRetrigger(int value) {
  if (!IsTonePart()) return false;
  PartAccess::Common(m_patch).SetSoloRetrigger(static_cast<uint32_t>(value));
  m_params.MarkModified();
  return true;
}

bool CPart::IsLinkedLegatoTone() const {
  return IsTonePart() && VoiceRecords::Common(m_patch).GetSoloRetrigger() != 0;
}

bool CPart::IsPedalTone() const {
  if (!IsTonePart()) return false;
  const uint32_t category = VoiceRecords::Common(m_patch).GetCategory();
  return category == 1 || category == 2;
}

bool CPart::IsExclusiveKey(int key) const {
  if (!IsRhythmKey(key)) return false;
  return VoiceRecords::KeyByte(VoiceRecords::Key(m_rhythmSet, key - kFirstRhythmKey), VoiceRecords::kKeySameKeyCut) == 1;
}

uint32_t CPart::GetMuteGroup(int key) const {
  if (!IsRhythmKey(key)) return 0;
  return VoiceRecords::Key(m_rhythmSet, key - kFirstRhythmKey).GetMuteGroup();
}

SharedLfoClock* CPart::GetLfoClock(int tone, int lfo) const {
  if (m_controller == nullptr) return nullptr;
  return VoiceEngine::LfoClock(m_controller->GetEngine(), (m_index * 4 + tone) * 2 + lfo);
}

void CPart::SetLfoClockPeriod(int tone, int lfo, float period) {
  if (!(period > 0.0f)) return;
  SharedLfoClock* clock = GetLfoClock(tone, lfo);
  if (clock == nullptr) return;
  clock->period = period;
  const double increment = 4294967296.0 * static_cast<double>(clock->block) / (static_cast<double>(period) * clock->rate);
  clock->increment = increment > 0.0 && increment < 4294967296.0 ? static_cast<uint32_t>(increment) : 0;
}

void CPart::GetVoiceSettings(PartVoiceSettings& out) const {
  const CPartParams& p = m_params;
  out.partIndex = m_index;
  out.coarseTune = p.GetCoarseTune();
  out.fineTune = p.GetFineTuneCents();
  out.pitchBend = PartAccess::BendCents(m_state);
  for (int n = 0; n < 12; ++n) out.scaleTune[n] = p.GetScaleTune(n);
  out.character = p.GetCharacter();
  out.cutoffOffset = p.GetCutoff();
  out.resonanceOffset = p.GetResonance();
  out.volume = p.GetVolume();
  out.pan = p.GetPan();
  out.reverbSend = p.GetReverbSend();
  out.chorusSend = p.GetChorusSend();
  out.vibratoRate = p.GetVibratoRate();
  out.vibratoDepth = p.GetVibratoDepth();
  out.vibratoDelay = p.GetVibratoDelay();
  out.envAttack = p.GetEnvAttack();
  out.envDecay = p.GetEnvDecay();
  out.envRelease = p.GetEnvRelease();
  out.velocityDynamicsSens = p.GetVelocityDynamicsSens();
  out.velocitySwitchSens = p.GetVelocitySwitchSens();
  out.velocityAttackSens = p.GetVelocityAttackSens();
  out.randomModDepth = p.GetRandomModDepth();
  out.randomModRate = p.GetRandomModRate();
  out.stereoOff = p.GetStereoOff();
  out.modWheelOff = p.GetModWheelOff();
  out.modDepthRange = p.GetModDepthCents();
  out.cc1 = PartAccess::Cc(m_state, 1);
  out.cc2 = PartAccess::Cc(m_state, 2);
  out.cc11 = PartAccess::Cc(m_state, 11);
  // Only rhythm notes read the per-key settings.
  for (int k = 0; k < CPartParams::kRhythmKeyCount && !IsTonePart(); ++k) {
    const int key = k + kFirstRhythmKey;
    out.rhythmKeyCoarse[k] = static_cast<int8_t>(p.GetRhythmKeyCoarse(key));
    out.rhythmKeyFine[k] = static_cast<int8_t>(p.GetRhythmKeyFine(key));
    out.rhythmKeyLevel[k] = static_cast<uint8_t>(p.GetRhythmKeySpare(key));
    out.rhythmKeyStereoOff[k] = static_cast<uint8_t>(p.GetRhythmKeyStereoOff(key));
  }
  const CMasterSettings& master = m_controller->GetMaster();
  out.keyShift = master.GetKeyShift();
  out.masterTune = master.GetTuneCents();
  out.scaleTuningSwitch = static_cast<int>(master.GetScaleTuningSwitch());
  out.tempo = static_cast<int>(master.GetTempo());
}

// ---------------------------------------------------------------------------
// Helpers

uint32_t CPart::BlockCounter() const {
  return m_controller != nullptr ? VoiceEngine::BlockCounter(m_controller->GetEngine()) : 0;
}

void CPart::Notify(ParamId id) const {
  if (m_controller != nullptr) m_controller->NotifyParamChanged(id);
}

void CPart::NotifyPart(uint32_t number) const {
  Notify(MakeParamId(kGroupPart, number, static_cast<uint32_t>(m_index)));
}
