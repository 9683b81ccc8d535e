#include "controller/SynthController.h"

int CSynthController::Open(CSynthEngine* engine, CSynthModel* model, const char* /*registryKey*/) {
  m_engine = engine;
  m_model = model;
  m_open = true;
  return 1;
}

void CSynthController::Close() {
  // Closes at most once, also after a failed open.
  if (!m_open) return;
  m_open = false;
}
