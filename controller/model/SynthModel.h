#pragma once
#include <string>

#include "common/EngineClient.h"
#include "common/ParamId.h"
#include "controller/model/AudioPreview.h"
#include "controller/model/PhrasePlayer.h"

class CSynthController;
class CCriticalSection;

// The parameter model through which everything is read, set, named and
// shown. Not yet built: it holds the previews and the links, has no
// parameters and binds nothing to the host parameter.
class CSynthModel : public IEnginePreviews {
 public:
  CSynthModel() = default;
  ~CSynthModel() override = default;
  CSynthModel(const CSynthModel&) = delete;
  CSynthModel& operator=(const CSynthModel&) = delete;

  int LoadUserOptions() { return 0; }
  int SaveUserOptions() { return 0; }
  // The MIDI channels set bound parameters here; nothing is bound yet.
  int32_t SetParam(ParamId /*id*/, int32_t /*value*/, int32_t /*notifyMode*/) { return 0; }
  void ApplyTemplate(int /*index*/, int /*notifyMode*/) {}
  float GetHostParamValue(int /*index*/) { return 0.0f; }
  void SetHostParamValue(int /*index*/, float /*value*/) {}
  ParamId GetHostParamId(int /*index*/) const { return kParamNone; }

  void SetController(CSynthController* controller) { m_controller = controller; }
  void SetEngineLock(CCriticalSection* engineLock) { m_engineLock = engineLock; }
  CPhrasePlayer& GetPhrasePlayer() { return m_phrasePlayer; }
  CAudioPreview& GetAudioPreview() { return m_audioPreview; }

  void TickPhrase(int hostFrames) override { m_phrasePlayer.Tick(hostFrames); }
  void RenderAudioPreview(EffectFrame* bus0, int frames) override { m_audioPreview.Render(bus0, frames); }
  bool IsAudioPreviewPlaying() const override { return m_audioPreview.IsPlaying(); }

 private:
  CPhrasePlayer m_phrasePlayer;
  CAudioPreview m_audioPreview;
  CSynthController* m_controller = nullptr;
  CCriticalSection* m_engineLock = nullptr;
  std::string m_optionFilePath;
};
