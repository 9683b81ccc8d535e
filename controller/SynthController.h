#pragma once
#include <cstdint>

#include "controller/CcMap.h"
#include "controller/model/ListenerRegistry.h"

class CSynthModel;

// Stand-in of the controller object: only what the MIDI channels and the
// master settings reach. The real controller replaces this file.
class CSynthController {
 public:
  CListenerRegistry& GetListenerRegistry() { return m_registry; }
  CCcMap& GetCcMap() { return m_ccMap; }
  CSynthModel* GetModel() const { return m_model; }
  // The first switched-off part takes the channel: 1, or 0 when none is off.
  int32_t AssignFreePart(int32_t /*channel*/) { return 0; }
  // The master volume gain for the engine's output pairs and meters.
  void ApplyMasterGain(float /*gain*/) {}

 private:
  CListenerRegistry m_registry;
  CCcMap m_ccMap;
  CSynthModel* m_model = nullptr;
};
