/*
 * Passes parameter changes on to the controller: broadcasts go to its listeners, reports to its
 * control-change map manager. The notify mode can hold back either one, and without a controller
 * nothing is sent.
 */
#include "controller/model/ParamNotifier.h"

#include "controller/CcMapManager.h"
#include "controller/SynthController.h"

void CParamNotifier::Broadcast(ParamId id, int32_t notifyMode) const {
  if (notifyMode == kNotifyReportOnly) return;
  BroadcastAlways(id);
}

void CParamNotifier::BroadcastAlways(ParamId id) const {
  if (m_controller != nullptr) m_controller->NotifyParamChanged(id);
}

void CParamNotifier::Report(ParamId id, int32_t value, int32_t notifyMode) const {
  if (notifyMode == kNotifyBroadcastOnly || m_controller == nullptr) return;
  m_controller->GetCcMapManager().ReportParamChange(id, value);
}
