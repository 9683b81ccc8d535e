/*
 * Broadcasts parameter changes and system codes through a cursor on the attached registry, and
 * does nothing while none is attached.
 */
#include "controller/ParamBlock.h"

#include "controller/model/ListenerRegistry.h"

void CParamBlock::NotifyChanged(ParamId id) const {
  if (m_registry == nullptr) return;
  CListenerCursor cursor(*m_registry);
  cursor.BroadcastParameterChanged(static_cast<int32_t>(id));
}

void CParamBlock::NotifySystem(int32_t code) const {
  if (m_registry == nullptr) return;
  CListenerCursor cursor(*m_registry);
  cursor.BroadcastSystemNotify(code);
}
