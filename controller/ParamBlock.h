#pragma once
#include <cstdint>

#include "common/ParamId.h"

class CPart;
class CListenerRegistry;
class CSynthController;

// The header of the part and master records: where they announce changes and
// how they reach the parts. All null until the owner attaches the record; a
// record that is never attached (the library's) never broadcasts.
class CParamBlock {
 public:
  void AttachBlock(CPart* parts, CListenerRegistry* registry, CSynthController* controller) {
    m_parts = parts;
    m_registry = registry;
    m_controller = controller;
  }

  CPart* GetParts() const { return m_parts; }
  CListenerRegistry* GetRegistry() const { return m_registry; }
  CSynthController* GetController() const { return m_controller; }

  void NotifyChanged(ParamId id) const;
  void NotifySystem(int32_t code) const;

 protected:
  CPart* m_parts = nullptr;
  CListenerRegistry* m_registry = nullptr;
  CSynthController* m_controller = nullptr;
};
