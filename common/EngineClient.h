#pragma once
#include "common/EffectFrame.h"

// The performance controller as the engine sees it. The engine calls
// ResetVoice from inside its block render, with the engine lock held, when a
// generator has fallen silent.
class IEngineClient {
 public:
  virtual void ResetVoice(int voice) = 0;
  virtual ~IEngineClient() = default;
  // The internal rate changed: silence every part and retune the voices.
  virtual void SetSampleRate(int rate) = 0;
  // Light-load switch: every sounding part stops.
  virtual void SilenceAllParts() = 0;
};

// The parameter model as the engine sees it: the two previews that run
// inside every block render.
class IEnginePreviews {
 public:
  virtual ~IEnginePreviews() = default;
  // Advances the phrase preview by this block's host frames.
  virtual void TickPhrase(int hostFrames) = 0;
  // Adds the audio preview's block into bus 0.
  virtual void RenderAudioPreview(EffectFrame* bus0, int frames) = 0;
  virtual bool IsAudioPreviewPlaying() const = 0;
};
