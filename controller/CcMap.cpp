#include "controller/CcMap.h"

namespace {

constexpr int32_t kBankSelectLsb = 32;

struct MapRow {
  uint8_t controller;
  uint8_t group;
  uint8_t number;
};

// Part parameters on the controllers of the "Normal Map", every channel c
// binding part c.
constexpr MapRow kNormalMap[] = {
    {5, 1, 29},  {7, 1, 7},   {10, 1, 8},  {16, 1, 26}, {17, 1, 27}, {18, 1, 13}, {19, 1, 49},
    {20, 1, 36}, {21, 1, 45}, {22, 1, 46}, {23, 1, 31}, {24, 1, 47}, {25, 1, 48}, {26, 1, 35},
    {27, 1, 14}, {28, 1, 15}, {29, 1, 16}, {30, 1, 19}, {31, 1, 44}, {33, 1, 50}, {65, 1, 28},
    {68, 1, 54}, {69, 1, 53}, {71, 1, 12}, {72, 1, 22}, {73, 1, 20}, {74, 1, 11}, {75, 1, 21},
    {76, 1, 23}, {77, 1, 24}, {78, 1, 25}, {80, 1, 30}, {91, 1, 10}, {93, 1, 9},
};
static_assert(sizeof(kNormalMap) / sizeof(kNormalMap[0]) == 34);

// "Logic": the effect rows carry the channel in their part field too; the
// effect parameters ignore it.
constexpr MapRow kLogicMap[] = {
    {2, 1, 7},   {4, 1, 8},   {5, 1, 10},  {6, 1, 9},   {12, 4, 18}, {14, 5, 20}, {13, 4, 1},  {15, 5, 2},  {16, 1, 30},
    {17, 1, 20}, {18, 1, 22}, {19, 1, 13}, {20, 1, 35}, {21, 1, 14}, {22, 1, 15}, {23, 1, 16}, {24, 1, 19},
};
static_assert(sizeof(kLogicMap) / sizeof(kLogicMap[0]) == 17);

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

CCcMap::CCcMap() {
  for (auto& entry : m_entries) entry.store(kParamNone, std::memory_order_relaxed);
}

void CCcMap::Clear() {
  for (auto& entry : m_entries) entry.store(kParamNone, std::memory_order_relaxed);
  m_bankMode.store(0, std::memory_order_relaxed);
}

void CCcMap::LoadNormalMap() {
  Clear();
  for (int32_t c = 0; c < kChannels; ++c) {
    for (const MapRow& row : kNormalMap) {
      Set(c, row.controller, MakeParamId(row.group, row.number, static_cast<uint32_t>(c)));
    }
  }
  Set(0, 3, MakeParamId(kGroupSystem, 0));
}

void CCcMap::LoadLogicMap() {
  Clear();
  for (int32_t c = 0; c < kChannels; ++c) {
    for (const MapRow& row : kLogicMap) {
      Set(c, row.controller, MakeParamId(row.group, row.number, static_cast<uint32_t>(c)));
    }
  }
  m_bankMode.store(1, std::memory_order_relaxed);
}

// Entries are taken as stored: Get hides bank select, and every user of an
// entry dispatches on its group, so an unknown identifier only does nothing.
int32_t CCcMap::ReadBlock(const uint8_t* data, size_t size) {
  if (data == nullptr || size < static_cast<size_t>(kImageSize)) return 0;
  for (int32_t i = 0; i < kEntryCount; ++i) SetRaw(i, GetLe32(data + 4 * i));
  m_bankMode.store(data[kEntryCount * 4] != 0 ? 1 : 0, std::memory_order_relaxed);
  return kImageSize;
}

int32_t CCcMap::WriteBlock(uint8_t* buffer) const {
  if (buffer == nullptr) return 0;
  for (int32_t i = 0; i < kEntryCount; ++i) PutLe32(buffer + 4 * i, GetRaw(i));
  buffer[kEntryCount * 4] = m_bankMode.load(std::memory_order_relaxed) != 0 ? 1 : 0;
  return kImageSize;
}

int32_t CCcMap::SelectPresetMap(int32_t index) {
  switch (index) {
    case 0:
      Clear();
      return 1;
    case 1:
      LoadNormalMap();
      return 1;
    case 2:
      LoadLogicMap();
      return 1;
    default:
      return 0;
  }
}

bool CCcMap::IsValidPosition(int32_t channel, int32_t controller) {
  if (channel < 0 || channel >= kChannels) return false;
  return controller >= 1 && controller < kControllers && controller != kBankSelectLsb;
}

ParamId CCcMap::Get(int32_t channel, int32_t controller) const {
  if (!IsValidPosition(channel, controller)) return kParamNone;
  return GetRaw(channel * kControllers + controller);
}

// A loaded image may fill the bank select positions, which never bind
// anything: an edit found there would be echoed as a bank select.
int32_t CCcMap::Find(ParamId id, int32_t* channel, int32_t* controller) const {
  for (int32_t n = 0; n < kControllers; ++n) {
    if (!IsValidPosition(0, n)) continue;
    for (int32_t c = 0; c < kChannels; ++c) {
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
  if (id != kParamNone && Find(id, &oldChannel, &oldController) != 0) Set(oldChannel, oldController, kParamNone);
  Set(channel, controller, id);
}
