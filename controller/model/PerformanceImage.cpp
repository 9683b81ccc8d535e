/*
 * Turns the sound state held by the controller and the engine into a byte image and back. Writing
 * produces the version 0 layout; reading takes versions 0 and 3, which place the controller map
 * differently. A file is an identifier plus a body, and a part snapshot is one part record of a
 * body, so WritePart and ReadPart serve both. Reading follows the stored order, with selections
 * before the values that refine them, and ends in a broadcast that everything changed. The
 * CSynthModel methods at the end build a CPerformanceImage for one call, so nothing is kept
 * between calls.
 */
#include "controller/model/PerformanceImage.h"

#include <algorithm>
#include <cstring>

#include "common/ParamCatalogue.h"
#include "controller/CcMapManager.h"
#include "controller/Part.h"
#include "controller/PartParams.h"
#include "controller/SynthController.h"
#include "controller/Voice.h"
#include "controller/model/ParamNotifier.h"
#include "controller/model/SynthModel.h"
#include "engine/EngineLock.h"
#include "engine/SynthEngine.h"
#include "engine/effects/Chorus.h"
#include "engine/effects/Reverb.h"

namespace {

// A part record holds the mixer bytes at 0 to 9, the packed parameters at 10 to 450, the patch at
// 451 to 1398 and the rhythm set from 1399. The asserts pin these places: a changed size in one of
// the packed classes stops the build instead of silently moving the bytes of saved files.
constexpr int32_t kMixerBytes = 10;
constexpr int32_t kPatchOffset = kMixerBytes + static_cast<int32_t>(CPartParams::kPackedSize);
constexpr int32_t kRhythmOffset = kPatchOffset + static_cast<int32_t>(CPatch::kWorkingSize);
static_assert(kPatchOffset == 451);
static_assert(kRhythmOffset == 1399);
static_assert(kRhythmOffset + static_cast<int32_t>(CRhythmSet::kWorkingSize) == CPerformanceImage::kPartImageSize);

// Offsets with the suffix 0 hold for version 0 bodies only. Version 3 has 4 bytes of host slots
// where version 0 has the whole map block, so its parts start elsewhere.
constexpr int32_t kMasterSize = static_cast<int32_t>(CMasterSettings::kPackedSize);
constexpr int32_t kPartsOffset0 = kMasterSize + CCcMapManager::kBlockSize;
constexpr int32_t kEffectsOffset0 = kPartsOffset0 + kPartCount * CPerformanceImage::kPartImageSize;
static_assert(kEffectsOffset0 == 306605);
static_assert(kEffectsOffset0 + CPerformanceImage::kEffectsSize == CPerformanceImage::kBodySize0);

constexpr int32_t kEffectBlockBytes = 87;  // reverb type through chorus level
constexpr int32_t kOutputBytes = 17;       // 16 output pairs and the multi-output switch
// Index and edited flag of the reverb, then of the chorus. In version 0 they follow 87 effect
// bytes and 17 output bytes, hence offset 104 in WriteEffects; in version 3 the map image lies
// between.
constexpr int32_t kPresetBytes = 4;
constexpr int32_t kHostSlotSize = 4;
// The last bytes of a version 3 body. ReadBody steps over them unread, so that the count it
// returns still equals kBodySize3.
constexpr int32_t kSkippedTail3 = 2044;
static_assert(kMasterSize + kHostSlotSize + kPartCount * CPerformanceImage::kPartImageSize + kEffectBlockBytes +
                  kOutputBytes + CCcMap::kImageSize + kPresetBytes + kSkippedTail3 ==
              CPerformanceImage::kBodySize3);

// At two bytes a parameter a block takes 40 bytes, which is why the reverb level sits at 42,
// behind a block that starts at 2.
constexpr int32_t kEffectParams = 20;
constexpr uint32_t kPresetSlots = 16;

// Numbers are stored low byte first, whatever the byte order of the machine: 0x0102 becomes 02 01.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A null block is written as 40 zero bytes, so the fields behind it keep their places when an
// effect has no parameters to hand over.
void PutBlock(uint8_t* p, const uint16_t* block) {
  for (int32_t i = 0; i < kEffectParams; ++i) Put16(p + 2 * i, block != nullptr ? block[i] : 0);
}
void GetBlock(const uint8_t* p, uint16_t* block) {
  for (int32_t i = 0; i < kEffectParams; ++i) block[i] = Get16(p + 2 * i);
}

}  // namespace

// Versions 1 and 2 have a size here although ReadBody refuses them. An unknown version gives 0,
// which FileSize passes on as 0 too.
int32_t CPerformanceImage::BodySize(int32_t version) {
  switch (version) {
    case 0: return kBodySize0;
    case 1:
    case 2: return kBodySize12;
    case 3: return kBodySize3;
    default: return 0;
  }
}

int32_t CPerformanceImage::FileSize(int32_t version) {
  const int32_t body = BodySize(version);
  if (body == 0) return 0;
  // Only version 0 has a 4-byte body length between the identifier and the body.
  return body + static_cast<int32_t>(kIdSize) + (version == 0 ? 4 : 0);
}

// ---------------------------------------------------------------------------
// Part image

void CPerformanceImage::WritePart(uint32_t part, uint8_t* p) const {
  const CPart& target = m_controller->GetPart(static_cast<int>(part));
  const CPartParams& params = target.GetParams();
  const uint32_t bank = params.GetBank();
  // ReadPart does not take this byte back; the flag comes out of its program selection.
  p[0] = target.IsRhythm() == 1 ? 1 : 0;
  // The bank is split into two 7-bit halves with the low one first: bank 130 is stored as 2 and 1.
  p[1] = static_cast<uint8_t>(bank & 127);
  p[2] = static_cast<uint8_t>((bank >> 7) & 127);
  p[3] = static_cast<uint8_t>(params.GetProgram());
  p[4] = static_cast<uint8_t>(params.GetReceiveChannel());
  p[5] = params.GetSameKeyCut() == 1 ? 1 : 0;
  p[6] = static_cast<uint8_t>(params.GetVolume());
  // The shift makes pan an unsigned byte: -63 is stored as 1, the centre as 64 and 63 as 127.
  p[7] = static_cast<uint8_t>(params.GetPan() + 64);
  p[8] = static_cast<uint8_t>(params.GetReverbSend());
  p[9] = static_cast<uint8_t>(params.GetChorusSend());
  params.Pack(p + kMixerBytes);
  target.GetPatch().SaveImage(p + kPatchOffset);
  target.GetRhythmSet().SaveImage(p + kRhythmOffset);
}

// The rhythm flag follows the selected tone: the program selection sets it,
// and the part keeps no other switch for it.
//
// The whole part is swapped in under the engine lock, its bank and program
// selection too, so that no MIDI bank select of the audio thread falls
// between them. Nothing here reports to the host, which must never be called
// under the lock: these selections only broadcast.
void CPerformanceImage::ReadPart(uint32_t part, const uint8_t* p, int32_t version) {
  CEngineLock hold(EngineOf(m_controller));
  // Both bank halves go in before the program, since a MIDI bank select takes effect with the
  // program change that follows it. The parameters, patch and rhythm set are loaded after this
  // selection, so the stored edits have the last word over the tone it picks.
  m_model.SetPartParam(part, PartParam::BankSelectLsb, p[1], 1);
  m_model.SetPartParam(part, PartParam::BankSelectMsb, p[2], 1);
  m_model.SetPartParam(part, PartParam::Program, p[3], 1);
  m_model.SetPartParam(part, PartParam::ReceiveChannel, p[4], 1);

  CPart& target = m_controller->GetPart(static_cast<int>(part));
  CPartParams& params = target.GetParams();
  params.SetSameKeyCut(p[5] != 0 ? 1 : 0);
  // A value out of its range leaves the old one.
  if (p[6] < 128) params.SetVolume(p[6]);
  // A stored 0 would mean -64, which is outside the range, so it leaves the old pan; 1 gives -63.
  const int32_t pan = static_cast<int32_t>(p[7]) - 64;
  if (pan >= -63 && pan <= 63) params.SetPan(pan);
  if (p[8] < 128) params.SetReverbSend(p[8]);
  if (p[9] < 128) params.SetChorusSend(p[9]);
  // Part records have the same size and offsets in versions 0 and 3. Unpack is the only step here
  // that needs to know which one it reads.
  params.Unpack(p + kMixerBytes, version);
  target.GetPatch().LoadImage(p + kPatchOffset);
  target.GetRhythmSet().LoadImage(p + kRhythmOffset);
  // These calls follow the loads, so that they work from the new values and not from those of the
  // part before.
  target.ApplyEq();
  target.ApplyBend();
  target.MarkDirtyBits(kDirtyAll);
}

int32_t CPerformanceImage::SaveSnapshot(uint32_t part, std::vector<uint8_t>& out) const {
  // Clearing first means that a refused call leaves no stale snapshot behind the returned 0.
  out.clear();
  if (m_controller == nullptr || part >= static_cast<uint32_t>(kPartCount)) return 0;
  out.assign(kPartImageSize, 0);
  WritePart(part, out.data());
  return kPartImageSize;
}

bool CPerformanceImage::RestoreSnapshot(uint32_t part, const uint8_t* image, size_t length) {
  // ReadPart is given no length, so this exact match is what keeps it within the image.
  if (m_controller == nullptr || image == nullptr || length != static_cast<size_t>(kPartImageSize)) return false;
  if (part >= static_cast<uint32_t>(kPartCount)) return false;
  // A snapshot carries no version of its own: it is the record SaveSnapshot wrote, which has the
  // version 0 packing.
  ReadPart(part, image, 0);
  // ReadPart has returned by now and so has let go of its engine lock.
  BroadcastAllChanged();
  return true;
}

// ---------------------------------------------------------------------------
// Effects and outputs

void CPerformanceImage::WriteEffects(uint8_t* p) const {
  CSynthEngine* engine = m_controller->GetEngine();
  // Without an engine this area keeps the zeros that WriteBody filled in.
  if (engine == nullptr) return;
  const CReverb& reverb = engine->GetReverb();
  const CChorus& chorus = engine->GetChorus();
  // The unit's own type: the model reads type 1 back as 2.
  p[0] = static_cast<uint8_t>(std::clamp<uint32_t>(reverb.GetType(), 1, 4));
  p[1] = m_model.GetReverbParam(ReverbParam::Switch) != 0 ? 1 : 0;
  uint16_t block[kEffectParams];
  PutBlock(p + 2, reverb.CopyParams(block) ? block : nullptr);
  p[42] = static_cast<uint8_t>(m_model.GetReverbParam(ReverbParam::Level));
  p[43] = static_cast<uint8_t>(m_model.GetChorusParam(ChorusParam::Type));
  p[44] = m_model.GetChorusParam(ChorusParam::Switch) != 0 ? 1 : 0;
  PutBlock(p + 45, chorus.CopyParams(chorus.GetType(), block) ? block : nullptr);
  p[85] = static_cast<uint8_t>(m_model.GetChorusParam(ChorusParam::ReverbSendLevel));
  p[86] = static_cast<uint8_t>(m_model.GetChorusParam(ChorusParam::Level));
  for (uint32_t part = 0; part < static_cast<uint32_t>(kPartCount); ++part)
    p[87 + part] = static_cast<uint8_t>(m_model.GetOutputParam(OutputAssignParam::PartOutput, part));
  p[103] = static_cast<uint8_t>(m_model.GetOutputParam(OutputAssignParam::MultiOutput, 0));
  p[104] = static_cast<uint8_t>(reverb.m_presetIndex);
  p[105] = static_cast<uint8_t>(reverb.m_edited);
  p[106] = static_cast<uint8_t>(chorus.m_presetIndex);
  p[107] = static_cast<uint8_t>(chorus.m_edited);
}

// The model's setters check every range; a refused value leaves the old one.
void CPerformanceImage::ReadEffects(const uint8_t* p) {
  CSynthEngine* engine = m_controller->GetEngine();
  if (engine == nullptr) return;
  uint16_t block[kEffectParams];
  // The model never offers type 1, but a performance that names it keeps it.
  if (p[0] == 1) {
    engine->GetReverb().SetType(1);
  } else {
    m_model.SetReverbParam(ReverbParam::Type, p[0], 1);
  }
  // Only a stored 1 means on here, and WriteEffects writes nothing but 0 or 1. A 2 would read as
  // off.
  m_model.SetReverbParam(ReverbParam::Switch, p[1] == 1 ? 1 : 0, 1);
  // The parameters follow the type selection, so the stored values are the ones that stay.
  GetBlock(p + 2, block);
  engine->GetReverb().ApplyParams(block, 65535u, true, false);
  m_model.SetReverbParam(ReverbParam::Level, p[42], 1);
  m_model.SetChorusParam(ChorusParam::Type, p[43], 1);
  m_model.SetChorusParam(ChorusParam::Switch, p[44] == 1 ? 1 : 0, 1);
  GetBlock(p + 45, block);
  engine->GetChorus().ApplyParams(block, 65535u, false);
  m_model.SetChorusParam(ChorusParam::ReverbSendLevel, p[85], 1);
  m_model.SetChorusParam(ChorusParam::Level, p[86], 1);
}

// A pair above 3 leaves the part where it is: the setter refuses it.
void CPerformanceImage::ReadOutputs(const uint8_t* p) {
  for (uint32_t part = 0; part < static_cast<uint32_t>(kPartCount); ++part) {
    const int32_t pair = p[part];
    // No count churn for the same pair.
    if (m_model.GetOutputParam(OutputAssignParam::PartOutput, part) == pair) continue;
    m_model.SetOutputParam(OutputAssignParam::PartOutput, part, pair, 1);
  }
  // The switch is the byte behind the 16 pairs; unlike the effect switches it counts as on for
  // every non-zero value.
  m_model.SetOutputParam(OutputAssignParam::MultiOutput, 0, p[16] != 0 ? 1 : 0, 1);
}

// The preset index names a slot of the preset bank: one beyond the bank is
// not taken.
void CPerformanceImage::ReadPresetBytes(const uint8_t* p) {
  CSynthEngine* engine = m_controller->GetEngine();
  if (engine == nullptr) return;
  CReverb& reverb = engine->GetReverb();
  CChorus& chorus = engine->GetChorus();
  // An index of 16 or more keeps the old slot, while the edited flag beside it is taken all the
  // same. ReadBody calls this after the effects are set, so the stored marks are written last.
  if (p[0] < kPresetSlots) reverb.m_presetIndex = p[0];
  reverb.m_edited = p[1] != 0 ? 1 : 0;
  if (p[2] < kPresetSlots) chorus.m_presetIndex = p[2];
  chorus.m_edited = p[3] != 0 ? 1 : 0;
}

void CPerformanceImage::BroadcastAllChanged() const {
  CParamNotifier(m_controller).BroadcastAlways(kParamEverythingChanged);
}

// ---------------------------------------------------------------------------
// Body and file

int32_t CPerformanceImage::WriteBody(uint8_t* destination) const {
  // The destination must have room for kBodySize0 bytes. It is cleared first so that a byte no
  // writer touches has a fixed value.
  if (destination == nullptr || m_controller == nullptr) return 0;
  std::memset(destination, 0, kBodySize0);
  uint8_t* p = destination;
  m_controller->GetMaster().Pack(p);
  m_controller->GetCcMapManager().Save(p + kMasterSize);
  for (int32_t part = 0; part < kPartCount; ++part)
    WritePart(static_cast<uint32_t>(part), p + kPartsOffset0 + part * kPartImageSize);
  WriteEffects(p + kEffectsOffset0);
  return kBodySize0;
}

// Versions 1 and 2 hold part records of another packing, which no file of
// this system carries; they are refused (0 bytes consumed, nothing changed).
int32_t CPerformanceImage::ReadBody(const uint8_t* body, int32_t version) {
  // No length is passed in: the caller must supply BodySize(version) bytes. The refusals stand
  // before the first Unpack, so a refused body leaves the state as it was.
  if (body == nullptr || m_controller == nullptr) return 0;
  if (version != 0 && version != 3) return 0;
  const uint8_t* p = body;
  m_controller->GetMaster().Unpack(p, version);
  p += kMasterSize;
  if (version == 0) {
    m_controller->GetCcMapManager().Load(p, CCcMapManager::kBlockSize);
    p += CCcMapManager::kBlockSize;
  } else {
    // Version 3 has just the host slots at this place. Its controller map comes later, between the
    // outputs and the preset bytes.
    m_controller->GetCcMapManager().GetHostSlots().Load(p);
    p += kHostSlotSize;
  }
  for (int32_t part = 0; part < kPartCount; ++part, p += kPartImageSize)
    ReadPart(static_cast<uint32_t>(part), p, version);
  ReadEffects(p);
  p += kEffectBlockBytes;
  ReadOutputs(p);
  p += kOutputBytes;
  if (version == 3) {
    m_controller->GetCcMapManager().LoadMapBlock(p, CCcMap::kImageSize);
    p += CCcMap::kImageSize;
  }
  ReadPresetBytes(p);
  p += kPresetBytes;
  if (version == 3) p += kSkippedTail3;
  BroadcastAllChanged();
  // The distance walked is the result. LoadFile compares it with the body size of the version, so
  // each step of p has to match the layout exactly.
  return static_cast<int32_t>(p - body);
}

int32_t CPerformanceImage::SaveFile(std::vector<uint8_t>& out) const {
  out.assign(static_cast<size_t>(FileSize(0)), 0);
  std::memcpy(out.data(), kCurrentId, kIdSize);
  Put32(out.data() + kIdSize, kBodySize0);
  // The buffer exists here, so 0 can only mean a missing controller. The vector is emptied then,
  // and the caller does not get a bare header.
  if (WriteBody(out.data() + kIdSize + 4) == 0) {
    out.clear();
    return 0;
  }
  return static_cast<int32_t>(out.size());
}

// The identifier alone picks the version: the older one stands for 3, the current one for 0. The
// file must have the exact size of that version before its body is read, and a version 0 file must
// also repeat kBodySize0 in its length field. The result is 1 for a loaded file and 0 for a
// refused one.
int32_t CPerformanceImage::LoadFile(const uint8_t* image, size_t length) {
  if (image == nullptr || length < kIdSize) return 0;
  if (std::memcmp(image, kOlderId, kIdSize) == 0) {
    if (length != static_cast<size_t>(FileSize(3))) return 0;
    return ReadBody(image + kIdSize, 3) == kBodySize3 ? 1 : 0;
  }
  if (std::memcmp(image, kCurrentId, kIdSize) == 0) {
    if (length != static_cast<size_t>(FileSize(0))) return 0;
    if (Get32(image + kIdSize) != static_cast<uint32_t>(kBodySize0)) return 0;
    return ReadBody(image + kIdSize + 4, 0) == kBodySize0 ? 1 : 0;
  }
  if (std::memcmp(image, kRefusedId, kIdSize) == 0) return m_model.LoadRejectedPerformance(image, length);
  return 0;
}

// ---------------------------------------------------------------------------
// The model's operations

int32_t CSynthModel::GetPerformanceBodySize(int32_t version) { return CPerformanceImage::BodySize(version); }
int32_t CSynthModel::GetPerformanceFileSize(int32_t version) { return CPerformanceImage::FileSize(version); }

int32_t CSynthModel::WritePerformanceBody(uint8_t* destination) {
  return CPerformanceImage(*this, m_controller).WriteBody(destination);
}

int32_t CSynthModel::ReadPerformanceBody(const uint8_t* body, int32_t version) {
  return CPerformanceImage(*this, m_controller).ReadBody(body, version);
}

int32_t CSynthModel::SavePerformanceFile(std::vector<uint8_t>& out) {
  return CPerformanceImage(*this, m_controller).SaveFile(out);
}

int32_t CSynthModel::LoadPerformanceFile(const uint8_t* image, size_t length) {
  return CPerformanceImage(*this, m_controller).LoadFile(image, length);
}

// Files of that identifier carry a body this system does not read.
int32_t CSynthModel::LoadRejectedPerformance(const uint8_t* /*image*/, size_t /*length*/) { return 0; }

int32_t CSynthModel::SavePartSnapshot(int32_t part, std::vector<uint8_t>& out) {
  // The cast turns a negative part into a huge number, -1 into 4294967295, which fails the range
  // check against kPartCount. RestorePartSnapshot relies on the same check.
  return CPerformanceImage(*this, m_controller).SaveSnapshot(static_cast<uint32_t>(part), out);
}

bool CSynthModel::RestorePartSnapshot(int32_t part, const uint8_t* image, size_t length) {
  return CPerformanceImage(*this, m_controller).RestoreSnapshot(static_cast<uint32_t>(part), image, length);
}
