#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/ParamCatalogue.h"
#include "controller/CcMap.h"
#include "controller/HostParamSlots.h"

class CSynthModel;
class IHostNotifier;

// Owns the control-change map, the learn flag (in the map), the "Record Panel
// Operations" output mode (0 nothing, 1 controller echo, 2 host automation)
// and the host parameter slot. A member of the controller; the model and the
// host notifier are linked when the plug-in links its objects.
class CCcMapManager {
 public:
  // Output mode, the map image and the host slot.
  static constexpr int32_t kBlockSize = 1 + CCcMap::kImageSize + 4;
  static_assert(kBlockSize == 7686);
  static constexpr uint8_t kDefaultOutputMode = SystemParam::kRecordHostAutomation;

  CCcMapManager();
  virtual ~CCcMapManager() = default;
  CCcMapManager(const CCcMapManager&) = delete;
  CCcMapManager& operator=(const CCcMapManager&) = delete;

  void SetModel(CSynthModel* model) { m_model = model; }
  void SetHostNotifier(IHostNotifier* notifier) { m_notifier = notifier; }
  CCcMap& GetMap() { return m_map; }
  const CCcMap& GetMap() const { return m_map; }
  CHostParamSlots& GetHostSlots() { return m_hostSlots; }

  uint8_t GetOutputMode() const { return m_outputMode.load(std::memory_order_relaxed); }
  // 0..2 are stored; any other mode is ignored (false).
  bool SetOutputMode(int32_t mode);

  // Every reporting model setter calls this; what reaches the host follows
  // the output mode.
  void ReportParamChange(ParamId id, int32_t value);
  void EchoControlChange(ParamId id, int32_t value);
  void ReportHostAutomation(ParamId id, int32_t value);

  // The host's setParameter and getParameter.
  void SetHostParamValue(int32_t index, float hostValue);
  float GetHostParamValue(int32_t index);
  ParamId GetHostParamId(int32_t index) const { return m_hostSlots.GetParamId(index); }
  int32_t SetHostParamId(ParamId id, int32_t index) { return m_hostSlots.Assign(id, index); }

  // Texts: each returns its length and writes at most size - 1 characters.
  int32_t GetHostParamLabel(int32_t index, char* buffer, size_t size);
  int32_t GetControllerName(int32_t channel, int32_t controller, char* buffer, size_t size);
  static int32_t GetStandardControllerName(int32_t controller, char* buffer, size_t size);

  // A negative channel or controller unbinds the parameter.
  int32_t AssignController(ParamId id, int32_t channel, int32_t controller);
  // Part n's parameter on channel n for every part; groups 1 and 3 only.
  int32_t AssignControllerAllParts(ParamId id, int32_t controller);
  int32_t FindController(ParamId id, int32_t* channel, int32_t* controller) const {
    return m_map.Find(CanonicalParamId(id), channel, controller);
  }
  void StartLearn() { m_map.m_learn.store(1, std::memory_order_relaxed); }
  void StopLearn() { m_map.m_learn.store(0, std::memory_order_relaxed); }

  // The map image, 7,681 bytes, for the map file and the option file.
  int32_t SaveMapBlock(std::vector<uint8_t>& out) const;
  // 7,681, or 0 (and no change) for data of any other size: a map file is
  // exactly one image.
  int32_t LoadMapBlock(const uint8_t* data, size_t size) {
    if (size != static_cast<size_t>(CCcMap::kImageSize)) return 0;
    return m_map.ReadBlock(data, size);
  }
  // The text listing with its terminating zero; returns out's length.
  int32_t WriteMapListing(std::vector<uint8_t>& out);

  // The manager block of a performance: 7,686, or 0 for a short block.
  int32_t Save(uint8_t* buffer) const;
  int32_t Load(const uint8_t* data, size_t size);

  int32_t LoadPresetMap(int32_t index) { return m_map.SelectPresetMap(index); }

  static int32_t IsAssignableParam(ParamId id);
  // Group and parameter, plus the part for groups 1 to 3 and the key for group 2.
  static ParamId CanonicalParamId(ParamId id);

 private:
  int32_t BoundName(ParamId id, char* buffer, size_t size);

  CCcMap m_map;
  CHostParamSlots m_hostSlots;
  std::atomic<uint8_t> m_outputMode{kDefaultOutputMode};
  CSynthModel* m_model = nullptr;
  IHostNotifier* m_notifier = nullptr;
};
