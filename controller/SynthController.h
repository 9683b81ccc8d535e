#pragma once
#include "common/EngineClient.h"
#include "controller/MidiRouter.h"

class CSynthEngine;
class CSynthModel;
class CHostNotifier;

// The performance controller: parts, channels, router and voices.
// Not yet built: it holds the router and the links and plays nothing.
class CSynthController : public IEngineClient {
 public:
  CSynthController() = default;
  ~CSynthController() override { Close(); }
  CSynthController(const CSynthController&) = delete;
  CSynthController& operator=(const CSynthController&) = delete;

  int Open(CSynthEngine* engine, CSynthModel* model, const char* registryKey);
  void Close();
  void ProcessBlock() {}
  void ClearBlockVoiceCount() { m_voicesRequested = 0; }

  void ResetVoice(int /*voice*/) override {}
  void SetSampleRate(int rate) override { m_sampleRate = rate; }
  void SilenceAllParts() override {}

  CMidiRouter* GetRouter() { return &m_router; }
  void SetHostNotifier(CHostNotifier* notifier) { m_hostNotifier = notifier; }
  int GetSampleRate() const { return m_sampleRate; }

 private:
  CMidiRouter m_router;
  CSynthEngine* m_engine = nullptr;
  CSynthModel* m_model = nullptr;
  CHostNotifier* m_hostNotifier = nullptr;
  int m_voicesRequested = 0;
  int m_sampleRate = 0;
  bool m_open = false;
};
