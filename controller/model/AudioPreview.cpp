#include "controller/model/AudioPreview.h"

#include <cstdio>

#include "engine/EngineLock.h"
#include "engine/SynthEngine.h"
#include "platform/AlignedMemory.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "platform/RiffFile.h"

namespace {

constexpr uint64_t kFrameBytes = 4;
constexpr uint64_t kFmtBytes = 16;
constexpr float kOutputScale = 2.5e-5f;
constexpr float kFadeSeconds = 0.1f;

uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

CAudioPreview::~CAudioPreview() { Stop(); }

int CAudioPreview::ReadInstallPath(const char* registryKey) {
  CRegistryKey key;
  if (registryKey == nullptr || !key.Open(registryKey)) return 0;
  std::string path;
  // Up to 256 bytes with the terminating zero.
  if (!key.QueryPath("InstallPath", path) || path.size() >= kMaxInstallPath) return 0;
  m_installPath = path;
  return 1;
}

uint32_t CAudioPreview::EngineRate() const { return m_engine != nullptr ? m_engine->GetInternalRate() : 44100; }

void CAudioPreview::FreeData() {
  AlignedFree(m_data);
  m_data = nullptr;
  m_dataBytes = 0;
}

void CAudioPreview::Stop() {
  CEngineLock lock(m_engine);
  m_playing.store(false, std::memory_order_release);
  m_position = 0;
  FreeData();
}

int CAudioPreview::Start(int index) {
  Stop();
  if (index < 0 || index >= kRecordingCount) return 0;
  // Without an install folder the name alone would be looked up in the
  // current folder, so a missing "InstallPath" fails every start.
  if (m_installPath.empty()) return 0;
  char name[16];
  std::snprintf(name, sizeof name, "stl%03d.brs", index);
  uint32_t fileRate = 0;
  if (!Load(JoinPath(m_installPath, name), fileRate)) return 0;

  CEngineLock lock(m_engine);
  m_step = (static_cast<uint64_t>(fileRate) * 65536u) / EngineRate();
  m_position = 0;
  m_gain = 1.0f;
  m_gainStep = 0.0f;
  m_playing.store(true, std::memory_order_release);
  return 1;
}

// The whole recording is read here, on the user-interface thread, so the
// block render only mixes. A file that does not hold 16-bit stereo frames in
// a "fmt " and a "data" chunk inside a "WAVE" form is refused.
bool CAudioPreview::Load(const std::string& path, uint32_t& fileRate) {
  CRiffFile file;
  RiffChunk form, fmt, data;
  if (!file.Open(path) || !file.DescendForm(RiffFourCc("WAVE"), form)) return false;
  if (!file.Descend(form, RiffFourCc("fmt "), fmt) || fmt.size < kFmtBytes) return false;
  uint8_t format[kFmtBytes];
  if (!file.Read(fmt, 0, format, sizeof format)) return false;
  fileRate = ReadLe32(format + 4);
  const uint16_t channels = ReadLe16(format + 2);
  const uint16_t bits = ReadLe16(format + 14);
  // A rate of 0 would never move the play on.
  if (fileRate == 0 || channels != 2 || bits != 16) return false;
  if (!file.Descend(form, RiffFourCc("data"), data)) return false;
  // A trailing part frame is dropped, so every frame read lies inside the data.
  const uint64_t bytes = data.size - data.size % kFrameBytes;
  if (bytes == 0 || bytes > SIZE_MAX) return false;

  auto* raw = static_cast<uint8_t*>(AlignedAlloc(static_cast<size_t>(bytes), 16));
  if (raw == nullptr) return false;
  if (!file.Read(data, 0, raw, bytes)) {
    AlignedFree(raw);
    return false;
  }
  auto* samples = reinterpret_cast<int16_t*>(raw);
  for (uint64_t i = 0; i < bytes / 2; ++i) samples[i] = static_cast<int16_t>(ReadLe16(raw + 2 * i));
  m_data = samples;
  m_dataBytes = bytes;
  return true;
}

void CAudioPreview::FadeOut() {
  // The render changes the gain, so the step is taken from it under the lock.
  CEngineLock lock(m_engine);
  m_gainStep = -(m_gain / (static_cast<float>(EngineRate()) * kFadeSeconds));
}

void CAudioPreview::Render(EffectFrame* bus0, int frames) {
  if (!m_playing.load(std::memory_order_acquire) || frames <= 0 || bus0 == nullptr || m_data == nullptr) return;
  for (int i = 0; i < frames; ++i) {
    const uint64_t k = m_position >> 16;
    // A file faster than the engine steps over frames, so the frame itself
    // is checked before it is read as well as the next one.
    if (kFrameBytes * k + kFrameBytes > m_dataBytes) {
      m_playing.store(false, std::memory_order_release);
      m_position = 0;
      return;
    }
    const float f = static_cast<float>(m_position & 65535u) / 65536.0f;
    const bool hasNext = kFrameBytes * k + kFrameBytes < m_dataBytes;
    const float l0 = m_data[2 * k];
    const float r0 = m_data[2 * k + 1];
    const float l1 = hasNext ? m_data[2 * k + 2] : 0.0f;
    const float r1 = hasNext ? m_data[2 * k + 3] : 0.0f;
    const float left = l0 + (l1 - l0) * f;
    const float right = r0 + (r1 - r0) * f;
    m_position += m_step;
    bus0[i].left += left * m_gain * kOutputScale;
    bus0[i].right += right * m_gain * kOutputScale;
    m_gain += m_gainStep;
    if (m_gain < 0.0f) {
      m_gain = 0.0f;
      m_gainStep = 0.0f;
    }
    // The data stay until the next start or stop frees them on the
    // user-interface thread: the render frees nothing.
    if (!hasNext || m_gain == 0.0f) {
      m_playing.store(false, std::memory_order_release);
      m_position = 0;
      return;
    }
  }
}
