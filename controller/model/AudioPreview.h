#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "common/EffectFrame.h"

class CSynthEngine;
class CCriticalSection;

// Plays the demo recording of a performance template: loads the RIFF WAVE
// file from the install folder on the user-interface thread and mixes it,
// resampled to the engine's rate, into the first output bus inside the block
// render.
class CAudioPreview {
 public:
  static constexpr int kRecordingCount = 14;
  static constexpr size_t kMaxInstallPath = 256;

  CAudioPreview() = default;
  ~CAudioPreview();
  CAudioPreview(const CAudioPreview&) = delete;
  CAudioPreview& operator=(const CAudioPreview&) = delete;

  void SetEngine(CSynthEngine* engine) { m_engine = engine; }
  // Reads "InstallPath" from the key; 1 on success, else 0 (the path stays).
  int ReadInstallPath(const char* registryKey);
  const std::string& GetInstallPath() const { return m_installPath; }

  // Recording 0..13 ("stl000.brs".."stl013.brs"); 1 when it loaded and plays.
  int Start(int index);
  // The gain falls to 0 over 0.1 s; the play then ends by itself.
  void FadeOut();
  void Stop();
  // One engine block into bus 0; the engine's block render calls it under the engine lock.
  void Render(EffectFrame* bus0, int frames);
  bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }

  uint64_t GetStep() const { return m_step; }
  float GetGain() const { return m_gain; }

 private:
  bool Load(const std::string& path, uint32_t& fileRate);
  void FreeData();
  uint32_t EngineRate() const;

  CSynthEngine* m_engine = nullptr;
  std::string m_installPath;
  // Stereo frames, left then right, decoded from the file's little-endian samples.
  int16_t* m_data = nullptr;
  uint64_t m_dataBytes = 0;  // whole frames only
  uint64_t m_position = 0;   // file frames, 16 fraction bits
  uint64_t m_step = 0;       // per engine frame, same form
  float m_gain = 1.0f;
  float m_gainStep = 0.0f;
  std::atomic<bool> m_playing{false};
};
