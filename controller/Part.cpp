#include "controller/Part.h"

#include <algorithm>
#include <cmath>

#include "common/MidiNumbers.h"
#include "common/ParamCatalogue.h"
#include "controller/MasterSettings.h"
#include "controller/MidiRouter.h"
#include "controller/PartTone.h"
#include "controller/SynthController.h"
#include "engine/EngineLock.h"
#include "engine/Generator.h"
#include "engine/SharedLfoClock.h"
#include "engine/SynthEngine.h"
#include "soundlib/PatchLibrary.h"

namespace {

constexpr uint32_t kFlagPending = 2;
constexpr int32_t kEqGainOffset = 15;
// A note joining a note that has sounded longer than this counts as legato.
constexpr uint32_t kLegatoBlocks = 8;
// The glide source follows the last note once this many blocks have passed.
constexpr uint32_t kGlideSourceBlocks = 8;

// Velocity curves -2, -1, +1 and +2 (curve 0 is the identity).
constexpr uint8_t kVelocityCurves[4][128] = {
    {0,   1,   1,   1,   2,   2,   2,   3,   3,   4,   4,   5,   5,   6,   6,   7,   7,   8,  8,  9,  9,  10,
     11,  11,  12,  12,  13,  14,  14,  15,  16,  16,  17,  18,  18,  19,  20,  20,  21,  22, 23, 24, 24, 25,
     26,  27,  28,  28,  29,  30,  31,  32,  33,  34,  34,  35,  36,  37,  38,  39,  40,  41, 42, 43, 44, 45,
     46,  47,  48,  49,  50,  51,  52,  53,  55,  56,  57,  58,  59,  60,  61,  63,  64,  65, 66, 67, 69, 70,
     71,  72,  73,  75,  76,  77,  79,  80,  81,  83,  84,  85,  87,  88,  89,  91,  92,  94, 95, 96, 98, 99,
     101, 102, 104, 105, 107, 108, 110, 111, 113, 114, 116, 117, 119, 121, 122, 124, 125, 127},
    {0,   1,   1,   2,   3,   3,   4,   5,   5,   6,   7,   7,   8,   9,   9,   10,  11,  11, 12, 13,  14,  14,
     15,  16,  17,  17,  18,  19,  20,  21,  21,  22,  23,  24,  25,  25,  26,  27,  28,  29, 30, 31,  31,  32,
     33,  34,  35,  36,  37,  38,  39,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49, 50, 51,  52,  53,
     54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  66,  67,  68,  69,  70,  71,  72, 73, 74,  76,  77,
     78,  79,  80,  81,  82,  84,  85,  86,  87,  88,  90,  91,  92,  93,  94,  96,  97,  98, 99, 101, 102, 103,
     104, 106, 107, 108, 110, 111, 112, 114, 115, 116, 118, 119, 120, 122, 123, 124, 126, 127},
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

// A start or take-over already merged into a fade of the sounding note.
bool IsFadingIntoStart(const CGenerator& generator) {
  return TraitsOf(generator.GetCommand()).step == CommandStep::FadeThen;
}

}  // namespace

CPart::CPart() {
  m_state.Reset();
  m_keyTracker.SetOwner(this);
}

// ---------------------------------------------------------------------------
// Life and selection

void CPart::Attach(int index, CSynthController* controller) {
  m_index = index;
  m_controller = controller;
  m_library = CSynthController::GetPatchLibrary();
  m_params.AttachBlock(controller->GetParts(), &controller->GetListenerRegistry(), controller);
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
  m_state.SetBank(static_cast<uint16_t>(defaultBank));
}

void CPart::Subscribe() {
  CMidiRouter* router = m_controller != nullptr ? m_controller->GetRouter() : nullptr;
  if (router == nullptr) return;
  const uint32_t channel = m_params.GetReceiveChannel();
  if (channel >= CPartParams::kChannelOff) {
    router->DetachListener(this);
    return;
  }
  // AttachListener drops an earlier subscription itself, so subscribing twice does not double the
  // notes.
  router->AttachListener(this, static_cast<int32_t>(channel));
}

void CPart::Reinit() {
  m_params.SetProgram(0);
  m_state.Reset();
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
  if (channel != CPartParams::kChannelOff && router != nullptr)
    router->AttachListener(this, static_cast<int32_t>(channel));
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
  const PartTone tone = PartTone::Lookup(*m_library, bank, program);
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
      for (CVoice* v = list->GetHead(); v != nullptr; v = v->GetOlder()) v->KeepOldTone(1);
    }
  } else {
    AllSoundOff();
  }
  const int portamentoSwitch = GetPortamentoSwitch();
  const int portamentoTime = GetPortamentoTime();
  const int soloRetrigger = static_cast<int>(m_patch.Common().GetSoloRetrigger());
  const uint32_t poly = m_params.GetPoly();
  const int bendRange = m_params.GetBendRange();
  const int coarse = m_params.GetCoarseTune();
  const int fine = m_params.GetFineTuneCentsInt();

  m_params.ResetFields();
  const bool copied = patch != nullptr || rhythm != nullptr;
  if (patch != nullptr) {
    m_rhythm = 0;
    m_patch = *patch;
  } else if (rhythm != nullptr) {
    m_rhythm = 1;
    m_rhythmSet = *rhythm;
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
  if (!PartTone::StoreToUser(*m_library, bank, program, IsTonePart() ? &m_patch : nullptr,
                             IsTonePart() ? nullptr : &m_rhythmSet, defaults)) {
    return false;
  }
  if (defaults != nullptr) defaults->CopySettings(m_params);
  m_params.SetBank(bank);
  m_params.SetProgram(program);
  NotifyPart(PartParam::Program);
  if (m_params.GetModified() != 0) {
    m_params.SetModified(0);
  }
  return true;
}

void CPart::MarkDirtyAll(CSynthController* controller, uint32_t bits) {
  if (controller == nullptr) return;
  for (int p = 0; p < kPartCount; ++p) controller->GetParts()[p].MarkDirtyBits(bits);
}

// The exchange takes the gathered bits and clears them in one atomic step, so a bit set while the
// lists are being walked waits for the next call instead of being lost.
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
  // The velocity is clamped to 0..127 before it indexes a row. Curves -2 and -1 use rows 0 and 1,
  // and +1 and +2 use rows 2 and 3; a curve outside -2..2 acts as the identity. No row turns a
  // nonzero velocity into 0, which LegatoNote would read as a request to keep the old velocity.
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
  m_state.IncrementNote(key);
  if (!IsTonePart()) m_controller->NotifyPartNoteOn(m_index, key, v);
  m_keyTracker.Press(key);
}

void CPart::PolyNoteOn(int key, int v) {
  if (m_params.GetSameKeyCut() == 1) CutSameKey(key);
  uint32_t legato = 0;
  CVoice* oldest = m_sounding.GetTail();
  if (oldest != nullptr && BlockCounter() - oldest->GetStartBlock() > kLegatoBlocks) legato = 1;
  AllocateVoices(key, v, nullptr, legato);
}

// A match in the sounding list wins over one in the held list, and that over one in the released
// list.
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
  // Keys 29, 30 and 31 cut groups 1, 10 and 11 with a release value that falls as the strike gets
  // harder. For key 31, velocity 1 gives 5.47, truncated to 5, and velocity 127 gives 5.5 - 4.2 =
  // 1.3, truncated to 1.
  if (key == 29) CutGroupAll(1, static_cast<float>(std::trunc(3.0 - vv * vv * 0.00011780023560047121)));
  if (key == 30) CutGroupAll(10, static_cast<float>(std::trunc(3.0 - vv * vv * 0.00013020026040052083)));
  if (key == 31) CutGroupAll(11, static_cast<float>(std::trunc(5.5 - vv * 0.03307086614173228)));
  // Groups 1, 10 and 11 are cut only by the three keys above, so their other members do not
  // silence each other. They take the same-key cut instead, as do keys without a group; a key of
  // another group stops one voice of that group.
  if (group != 0 && group != 1 && group != 10 && group != 11) {
    if (CVoice* voice = FindFirstOfGroup(group)) voice->Stop();
  } else if (m_params.GetSameKeyCut() == 1) {
    CutSameKey(key);
  }
  AllocateVoices(key, v, nullptr, 0);
}

void CPart::CutSameKey(int key) {
  // The search runs from released to sounding, so the voice nearest its end goes first, and one
  // voice at most is stopped.
  for (CVoiceList* list : {&m_released, &m_held, &m_sounding}) {
    if (CVoice* v = list->FindCuttableOfKey(key)) {
      v->Stop();
      return;
    }
  }
  // With nothing to cut, the marks that AllocateVoices set on voices of this key are cleared.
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
      generator->PostCommand(GeneratorCommand::Clear, 0);
    } else if (generator == nullptr || !IsFadingIntoStart(*generator)) {
      AllocateVoices(key, v, oldVoice, 1);
      return;
    } else {
      // A sounding generator takes a stop in place of the merged fade.
      generator->PostCommand(GeneratorCommand::Stop, 0);
    }
  }
  CVoice* link = oldVoice->GetLinkedVoice();
  oldVoice->Reset();
  AllocateVoices(key, v, link, 1);
}

void CPart::OnNoteOff(int32_t key, int32_t velocity) {
  if (key < 0 || key > 127) return;
  if (m_state.GetNoteCount(key) == 0) return;
  m_state.DecrementNote(key);
  CVoice* voice = m_sounding.FindByTargetKey(key);
  if (voice == nullptr) {
    m_keyTracker.Release(key, false);
    return;
  }
  if (IsMonoPlay()) {
    for (int k = 127; k >= 0; --k) {
      if (m_state.GetNoteCount(k) == 0) continue;
      LegatoNote(k, 0, voice);
      m_keyTracker.Press(k);
      return;
    }
  }
  voice->SetNoteOffVelocity(static_cast<uint32_t>(velocity));
  m_pedals.ReleaseOrHold(*voice);
  m_keyTracker.Release(key, false);
}

// ---------------------------------------------------------------------------
// Voice allocation

void CPart::AllocateVoices(int key, int velocity, CVoice* link, uint32_t legato) {
  CVoice* voice = m_allocator.AllocateVoice(key, velocity, link, legato);
  if (voice == nullptr) return;
  if (IsTonePart()) {
    voice->StartPatchNote();
  } else {
    voice->StartRhythmNote();
  }
  m_lastKey = key;
  m_lastVoice = voice;
}

void CPart::TrackLastNote() {
  const uint32_t now = BlockCounter();
  if (now - m_blockStamp < kGlideSourceBlocks) return;
  m_blockStamp = now;
  m_glideSourceKey = m_lastKey;
  m_glideSourceVoice = m_lastVoice;
}

void CPart::ForgetVoiceAll(CSynthController* controller, const CVoice* voice) {
  if (controller == nullptr) return;
  CPart* parts = controller->GetParts();
  for (int p = 0; p < kPartCount; ++p) parts[p].ForgetVoice(voice);
}

void CPart::ForgetVoice(const CVoice* voice) {
  // This runs first because it can turn the last voice into the glide source, which the next test
  // must then catch.
  TrackLastNote();
  if (m_glideSourceVoice == voice) m_glideSourceVoice = nullptr;
  // The last voice becomes the glide source once eight blocks have passed;
  // a voice reused by another note must not.
  if (m_lastVoice == voice) m_lastVoice = nullptr;
}

// ---------------------------------------------------------------------------
// Program change and controllers

void CPart::OnProgramChange(int32_t program) {
  const uint32_t bank = m_state.GetBank();
  const uint32_t slot = static_cast<uint32_t>(program);
  if (m_library != nullptr && program >= 0 && program <= MidiValue::kMax && m_library->HasBank(bank) &&
      m_library->IsProgramFilled(bank, slot)) {
    m_params.SetBank(bank);
    m_params.SetProgram(slot);
    SelectProgram(bank, slot);
  }
  NotifyPart(PartParam::Program);
  NotifyPart(PartParam::Name);
}

void CPart::OnControlChange(int32_t controller, int32_t value) {
  if (controller < 0 || controller >= MidiCc::kControllers) return;
  const int v = value & 127;
  const uint16_t bank = m_state.GetBank();
  switch (controller) {
    case MidiCc::kBankSelectMsb: m_state.SetBank(static_cast<uint16_t>(v * 128 + (bank & 127))); return;
    case MidiCc::kBankSelectLsb: m_state.SetBank(static_cast<uint16_t>((bank & 0x3F80) + v)); return;
    case MidiCc::kModulation:
      if (!IsTonePart()) return;
      m_state.SetControllerValue(MidiCc::kModulation, v);
      MarkDirtyBits(kDirtyModulation);
      return;
    case MidiCc::kExpression:
      m_state.SetControllerValue(MidiCc::kExpression, v);
      MarkDirtyBits(kDirtyLevel);
      return;
    case MidiCc::kHold: m_pedals.OnHold(v); return;
    case MidiCc::kSostenuto: m_pedals.OnSostenuto(v); return;
    case MidiCc::kAllSoundOff: AllSoundOff(); return;
    case MidiCc::kResetAllControllers: ResetControllers(); return;
    case MidiCc::kLocalControl: return;
    case MidiCc::kAllNotesOff:
    case MidiCc::kOmniOff:
    case MidiCc::kOmniOn: AllNotesOff(); return;
    case MidiCc::kMonoOn:
    case MidiCc::kPolyOn:
      AllSoundOff();
      m_params.SetPoly(controller == MidiCc::kPolyOn ? 1 : 0);
      m_params.MarkModified();
      NotifyPart(PartParam::SoloSwitch);
      return;
    default: m_state.SetControllerValue(controller, v); return;
  }
}

void CPart::ResetControllers() {
  m_state.SetControllerValue(MidiCc::kModulation, 0);
  m_state.SetControllerValue(MidiCc::kExpression, 127);
  m_pedals.OnHold(0);
  m_state.SetControllerValue(MidiCc::kPortamento, 0);
  if (IsTonePart()) m_patch.Common().SetPortamentoSwitch(0);
  NotifyPart(PartParam::PortamentoSw);
  m_pedals.OnSostenuto(0);
  m_state.SetControllerValue(MidiCc::kSoft, 0);
  const uint32_t channel = m_params.GetReceiveChannel();
  if (channel != CPartParams::kChannelOff && m_controller != nullptr && m_controller->GetRouter() != nullptr) {
    m_controller->GetRouter()->ResetRpnNrpn(static_cast<int32_t>(channel));
  }
  m_rpn.ResetControllers();
  m_state.SetBendValue(MidiValue::kCentre14);
  MarkDirtyBits(kDirtyAll);
}

// The loop ends only because Stop takes the voice out of its list.
void CPart::StopVoicesOf(CVoiceList& list) {
  while (CVoice* v = list.GetHead()) v->Stop();
}

void CPart::AllSoundOff() {
  StopVoicesOf(m_sounding);
  StopVoicesOf(m_held);
  StopVoicesOf(m_released);
  m_keyTracker.Reset();
  // Every note has ended, so no later note-off may find a key still counted.
  m_state.ClearNoteCounters();
}

void CPart::AllNotesOff() {
  for (int key = 0; key < CNoteCounter::kKeys; ++key) {
    for (int n = m_state.GetNoteCount(key); n > 0; --n) OnNoteOff(key, 64);
  }
}

void CPart::OnPitchBend(int32_t value) {
  m_state.SetBendValue(std::min(std::max(value, 0), MidiValue::kMax14));
  MarkDirtyBits(kDirtyPitch);
}

void CPart::OnChannelPressure(int32_t value) { m_state.SetChannelPressure(value); }

bool CPart::SetBendRangeDirect(int semitones) {
  if (!m_params.StoreBendRange(semitones)) return false;
  m_state.SetBendRange(semitones, 0);
  MarkDirtyBits(kDirtyPitch);
  return true;
}

void CPart::ApplyBend() { m_state.SetBendRange(m_params.GetBendRange(), 0); }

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

// An out-of-range value is clamped, not refused. A data byte of 0 arrives as 0 - 64 = -64 and is
// stored as -63.
bool CPart::SetScaleTune(int note, int value) {
  if (note < 0 || note > 11) return false;
  return m_params.SetScaleTune(note, std::min(std::max(value, -63), 63));
}

bool CPart::SetRhythmKeyFine(int key, int cents) {
  // Here a value outside the range is refused. Data bytes 14..114 give -50..50 and are taken;
  // those below or above leave the key's tuning as it was.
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
// Accessors

bool CPart::SetRhythmKeyValue(RhythmKeyField field, int key, int value) {
  if (IsTonePart() || !IsRhythmKey(key) || value < 0 || value > 127) return false;
  CRhythmKey& rk = *m_rhythmSet.Key(key - kFirstRhythmKey);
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
  const CRhythmKey& rk = *m_rhythmSet.Key(key - kFirstRhythmKey);
  switch (field) {
    case kKeyLevel: return static_cast<int>(rk.GetLevel());
    case kKeyPan: return static_cast<int>(rk.GetPan());
    case kKeyChorusSend: return static_cast<int>(rk.GetChorusSend());
    case kKeyReverbSend: return static_cast<int>(rk.GetReverbSend());
  }
  return -1;
}

bool CPart::GetRhythmKeyName(int key, char* name13) const {
  if (!IsRhythmKey(key) || name13 == nullptr) return false;
  m_rhythmSet.Key(key - kFirstRhythmKey)->GetName(name13);
  name13[12] = 0;
  return true;
}

int CPart::GetPortamentoSwitch() const { return static_cast<int>(m_patch.Common().GetPortamentoSwitch()); }
void CPart::SetPortamentoSwitch(int value) {
  m_patch.Common().SetPortamentoSwitch(static_cast<uint32_t>(value));
  m_params.MarkModified();
}
int CPart::GetPortamentoTime() const { return static_cast<int>(m_patch.Common().GetPortamentoTime()); }
void CPart::SetPortamentoTime(int value) {
  m_patch.Common().SetPortamentoTime(static_cast<uint32_t>(value));
  m_params.MarkModified();
}
int CPart::GetPanKeyfollow() const { return static_cast<int>(m_patch.Partial(0).GetPanKeyfollow()); }
void CPart::SetPanKeyfollow(int value) {
  m_patch.Partial(0).SetPanKeyfollow(static_cast<uint32_t>(value));
  m_params.MarkModified();
}
bool CPart::SetSoloRetrigger(int value) {
  if (!IsTonePart()) return false;
  m_patch.Common().SetSoloRetrigger(static_cast<uint32_t>(value));
  m_params.MarkModified();
  return true;
}

bool CPart::IsLinkedLegatoTone() const { return IsTonePart() && m_patch.Common().GetSoloRetrigger() != 0; }

bool CPart::IsPedalTone() const {
  if (!IsTonePart()) return false;
  const uint32_t category = m_patch.Common().GetCategory();
  return category == 1 || category == 2;
}

bool CPart::IsExclusiveKey(int key) const {
  if (!IsRhythmKey(key)) return false;
  return m_rhythmSet.Key(key - kFirstRhythmKey)->GetField(CRhythmKey::kSameKeyCut) == 1;
}

uint32_t CPart::GetMuteGroup(int key) const {
  if (!IsRhythmKey(key)) return 0;
  return m_rhythmSet.Key(key - kFirstRhythmKey)->GetMuteGroup();
}

SharedLfoClock* CPart::GetLfoClock(int tone, int lfo) const {
  CSynthEngine* engine = EngineOf(m_controller);
  if (engine == nullptr) return nullptr;
  return engine->GetClock(static_cast<uint32_t>((m_index * 4 + tone) * 2 + lfo));
}

void CPart::SetLfoClockPeriod(int tone, int lfo, float period) {
  if (!(period > 0.0f)) return;
  SharedLfoClock* clock = GetLfoClock(tone, lfo);
  if (clock == nullptr) return;
  clock->period = period;
  const double increment =
      4294967296.0 * static_cast<double>(clock->block) / (static_cast<double>(period) * clock->rate);
  clock->increment = increment > 0.0 && increment < 4294967296.0 ? static_cast<uint32_t>(increment) : 0;
}

void CPart::GetVoiceSettings(PartVoiceSettings& out) const {
  const CPartParams& p = m_params;
  out.partIndex = m_index;
  out.coarseTune = p.GetCoarseTune();
  out.fineTune = p.GetFineTuneCents();
  out.pitchBend = m_state.GetBendCents();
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
  out.cc1 = m_state.GetControllerValue(MidiCc::kModulation);
  out.cc2 = m_state.GetControllerValue(MidiCc::kBreath);
  out.cc11 = m_state.GetControllerValue(MidiCc::kExpression);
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
  const CSynthEngine* engine = EngineOf(m_controller);
  return engine != nullptr ? engine->GetBlockCounter() : 0;
}

void CPart::Notify(ParamId id) const {
  if (m_controller != nullptr) m_controller->NotifyParamChanged(id);
}

void CPart::NotifyPart(PartParam::Number number) const {
  Notify(MakeParamId(kGroupPart, number, static_cast<uint32_t>(m_index)));
}
