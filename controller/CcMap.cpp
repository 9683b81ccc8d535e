/*
 * Binds a parameter identifier to a pair of channel and controller, and keeps a bank mode beside
 * the table. The table is filled from a preset, from a stored block, or one binding at a time
 * through Assign; Get goes from position to identifier and Find the other way. Entries are
 * separate relaxed atomics, so a reader never gets half an identifier, but one that runs during a
 * load can meet old and new entries side by side.
 */
#include "controller/CcMap.h"

#include "common/MidiNumbers.h"
#include "common/ParamCatalogue.h"

namespace {

// The part is left out because the loaders fill it in from the channel.
struct MapRow {
  uint8_t controller;
  uint8_t group;
  uint8_t number;
};

// Part parameters on the controllers of the "Normal Map", every channel c
// binding part c.
constexpr MapRow kNormalMapRows[] = {
    {MidiCc::kPortamentoTime, kGroupPart, PartParam::PortamentoTime},
    {MidiCc::kVolume, kGroupPart, PartParam::Volume},
    {MidiCc::kPan, kGroupPart, PartParam::Pan},
    {16, kGroupPart, PartParam::CoarseTuning},
    {17, kGroupPart, PartParam::FineTuning},
    {18, kGroupPart, PartParam::Character},
    {19, kGroupPart, PartParam::PanKeyfollow},
    {20, kGroupPart, PartParam::VelDynamicsSens},
    {21, kGroupPart, PartParam::VelSwitchSens},
    {22, kGroupPart, PartParam::VelAttackSens},
    {23, kGroupPart, PartParam::ModDepth},
    {24, kGroupPart, PartParam::RandModRate},
    {25, kGroupPart, PartParam::RandModDepth},
    {26, kGroupPart, PartParam::BendRange},
    {27, kGroupPart, PartParam::EqSwitch},
    {28, kGroupPart, PartParam::LowGain},
    {29, kGroupPart, PartParam::MidGain},
    {30, kGroupPart, PartParam::HighGain},
    {31, kGroupPart, PartParam::SoloRetrigger},
    {33, kGroupPart, PartParam::Stereo},
    {MidiCc::kPortamento, kGroupPart, PartParam::PortamentoSw},
    {MidiCc::kLegato, kGroupPart, PartParam::ToneDec},
    {MidiCc::kHold2, kGroupPart, PartParam::ToneInc},
    {MidiCc::kResonance, kGroupPart, PartParam::FilterResonance},
    {MidiCc::kReleaseTime, kGroupPart, PartParam::EnvRelease},
    {MidiCc::kAttackTime, kGroupPart, PartParam::EnvAttack},
    {MidiCc::kBrightness, kGroupPart, PartParam::FilterCutoff},
    {MidiCc::kDecayTime, kGroupPart, PartParam::EnvDecay},
    {MidiCc::kVibratoRate, kGroupPart, PartParam::VibratoRate},
    {MidiCc::kVibratoDepth, kGroupPart, PartParam::VibratoDepth},
    {MidiCc::kVibratoDelay, kGroupPart, PartParam::VibratoDelay},
    {80, kGroupPart, PartParam::SoloSwitch},
    {MidiCc::kReverbSend, kGroupPart, PartParam::ReverbSend},
    {MidiCc::kChorusSend, kGroupPart, PartParam::ChorusSend},
};
static_assert(sizeof(kNormalMapRows) / sizeof(kNormalMapRows[0]) == 34);

// "Logic": the effect rows carry the channel in their part field too; the
// effect parameters ignore it. The controllers are bound whatever their usual meaning.
constexpr MapRow kLogicMapRows[] = {
    {MidiCc::kBreath, kGroupPart, PartParam::Volume},
    {MidiCc::kFoot, kGroupPart, PartParam::Pan},
    {MidiCc::kPortamentoTime, kGroupPart, PartParam::ReverbSend},
    {MidiCc::kDataEntryMsb, kGroupPart, PartParam::ChorusSend},
    {12, kGroupReverb, ReverbParam::Preset},
    {14, kGroupChorus, ChorusParam::Preset},
    {13, kGroupReverb, ReverbParam::Level},
    {15, kGroupChorus, ChorusParam::Level},
    {16, kGroupPart, PartParam::SoloSwitch},
    {17, kGroupPart, PartParam::EnvAttack},
    {18, kGroupPart, PartParam::EnvRelease},
    {19, kGroupPart, PartParam::Character},
    {20, kGroupPart, PartParam::BendRange},
    {21, kGroupPart, PartParam::EqSwitch},
    {22, kGroupPart, PartParam::LowGain},
    {23, kGroupPart, PartParam::MidGain},
    {24, kGroupPart, PartParam::HighGain},
};
static_assert(sizeof(kLogicMapRows) / sizeof(kLogicMapRows[0]) == 17);

// Least significant byte first whatever the processor: 0x01070200 becomes 00 02 07 01.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bytes are widened before the shift, since 0x80 or more shifted left by 24 as an int would
// reach the sign bit.
uint32_t GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

CCcMap::CCcMap() {
  // kParamNone is 0x0D000000, so an entry left at zero would read as parameter 0 of the system
  // group, not as unbound.
  for (auto& entry : m_entries) entry.store(kParamNone, std::memory_order_relaxed);
}

void CCcMap::Clear() {
  for (auto& entry : m_entries) entry.store(kParamNone, std::memory_order_relaxed);
  m_bankMode.store(0, std::memory_order_relaxed);
}

void CCcMap::LoadNormalMap() {
  // Needed first, because the rows touch only the controllers they name and an earlier map's
  // bindings would stay on the others.
  Clear();
  for (int32_t c = 0; c < kChannels; ++c) {
    for (const MapRow& row : kNormalMapRows) {
      // On channel 2 a kGroupPart row gives 0x01nn0200, nn being its number.
      Set(c, row.controller, MakeParamId(row.group, row.number, static_cast<uint32_t>(c)));
    }
  }
  // A system parameter has no part, so it is bound once, on channel 0, outside the loop.
  Set(0, 3, MakeParamId(kGroupSystem, SystemParam::MasterVolume));
}

void CCcMap::LoadLogicMap() {
  Clear();
  for (int32_t c = 0; c < kChannels; ++c) {
    for (const MapRow& row : kLogicMapRows) {
      Set(c, row.controller, MakeParamId(row.group, row.number, static_cast<uint32_t>(c)));
    }
  }
  m_bankMode.store(1, std::memory_order_relaxed);
}

// Entries are taken as stored: Get hides bank select, and every user of an
// entry dispatches on its group, so an unknown identifier only does nothing.
int32_t CCcMap::ReadBlock(const uint8_t* data, size_t size) {
  // Checked before the first store, so a short block leaves the map as it was; a longer one is
  // accepted and its tail ignored.
  if (data == nullptr || size < static_cast<size_t>(kImageSize)) return 0;
  for (int32_t i = 0; i < kEntryCount; ++i) SetRaw(i, GetLe32(data + 4 * i));
  m_bankMode.store(data[kEntryCount * 4] != 0 ? 1 : 0, std::memory_order_relaxed);
  return kImageSize;
}

int32_t CCcMap::WriteBlock(uint8_t* buffer) const {
  if (buffer == nullptr) return 0;
  // Raw entries, so what a loaded block held at the bank select positions is written back too.
  for (int32_t i = 0; i < kEntryCount; ++i) PutLe32(buffer + 4 * i, GetRaw(i));
  buffer[kEntryCount * 4] = m_bankMode.load(std::memory_order_relaxed) != 0 ? 1 : 0;
  return kImageSize;
}

int32_t CCcMap::SelectPresetMap(int32_t index) {
  switch (index) {
    case kMinimumMap: Clear(); return 1;
    case kNormalMap: LoadNormalMap(); return 1;
    case kLogicMap: LoadLogicMap(); return 1;
    default: return 0;
  }
}

// Controller 0 is the MIDI bank select MSB, hence the lower bound of 1. Get relies on this test
// before it forms a table index.
bool CCcMap::IsValidPosition(int32_t channel, int32_t controller) {
  if (channel < 0 || channel >= kChannels) return false;
  return controller >= 1 && controller < kControllers && controller != MidiCc::kBankSelectLsb;
}

ParamId CCcMap::Get(int32_t channel, int32_t controller) const {
  if (!IsValidPosition(channel, controller)) return kParamNone;
  return GetRaw(channel * kControllers + controller);
}

// A loaded image may fill the bank select positions, which never bind
// anything: an edit found there would be echoed as a bank select.
int32_t CCcMap::Find(ParamId id, int32_t* channel, int32_t* controller) const {
  // Controllers are the outer loop: with one identifier at channel 0, controller 20 and at channel
  // 5, controller 16, the result is channel 5, controller 16.
  for (int32_t n = 0; n < kControllers; ++n) {
    if (!IsValidPosition(0, n)) continue;
    for (int32_t c = 0; c < kChannels; ++c) {
      // All bits count, so a canonical effect identifier, whose part is 0, matches the Logic map's
      // rows only at channel 0.
      if (GetRaw(c * kControllers + n) != id) continue;
      if (channel != nullptr) *channel = c;
      if (controller != nullptr) *controller = n;
      return 1;
    }
  }
  return 0;
}

void CCcMap::Assign(ParamId id, int32_t channel, int32_t controller) {
  if (!IsValidPosition(channel, controller)) return;
  int32_t oldChannel = 0;
  int32_t oldController = 0;
  // The old position is released before the new one is set, so assigning an identifier to where it
  // already sits leaves it bound. kParamNone skips the search, which would find some unbound
  // position.
  if (id != kParamNone && Find(id, &oldChannel, &oldController) != 0) Set(oldChannel, oldController, kParamNone);
  Set(channel, controller, id);
}
