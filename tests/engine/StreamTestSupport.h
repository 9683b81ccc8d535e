#pragma once
// Helpers for the wave memory, decoder and renderer tests: temporary folders,
// hand-made wave ROM images, and recorders for boxes and the loading window.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/LoadingWindow.h"
#include "platform/MessageBox.h"

namespace streamtest {

inline constexpr uint32_t kPage = 1048576;
inline constexpr uint32_t kShiftTableBytes = 32768;
inline constexpr const char* kKey = "Software\\TALVEN\\Belvantine VST";

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/belv-streams-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~TempFolder() {
    if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// A wave ROM image built sample by sample in the delta code.
class RomImage {
 public:
  explicit RomImage(uint32_t pages = 1) : m_bytes(static_cast<size_t>(pages) * kPage, 0) {}

  void SetShift(uint32_t position, uint32_t shift) {
    uint8_t& byte = m_bytes[(position & ~0xFFFFFu) + ((position >> 5) & 32767)];
    if ((position & 16) != 0) {
      byte = static_cast<uint8_t>((byte & 0x0F) | (shift << 4));
    } else {
      byte = static_cast<uint8_t>((byte & 0xF0) | (shift & 15));
    }
  }
  void SetDelta(uint32_t position, int8_t delta) { m_bytes[position] = static_cast<uint8_t>(delta); }

  // Writes a looped wave of deltas (shift 0 for all: each delta is worth d x 2^14).
  void WriteDeltas(uint32_t start, const std::vector<int8_t>& deltas) {
    for (size_t i = 0; i < deltas.size(); ++i) SetDelta(start + static_cast<uint32_t>(i), deltas[i]);
  }
  // Sets one shift for every sample of [start, start + count).
  void SetShiftRange(uint32_t start, uint32_t count, uint32_t shift) {
    for (uint32_t p = start; p < start + count; ++p) SetShift(p, shift);
  }

  const uint8_t* Data() const { return m_bytes.data(); }
  uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
  std::vector<uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

// Deltas of one period of a sine of `period` samples whose accumulator comes
// back to where it started, so a loop over them is exactly periodic.
inline std::vector<int8_t> SinePeriodDeltas(uint32_t period, double amplitude = 100.0) {
  std::vector<int8_t> deltas(period);
  double previous = 0.0;
  int sum = 0;
  for (uint32_t i = 0; i < period; ++i) {
    double value = amplitude * std::sin(2.0 * M_PI * (i + 1) / period);
    int d = static_cast<int>(std::lround(value - previous));
    if (i + 1 == period) d = -sum;
    deltas[i] = static_cast<int8_t>(d);
    sum += d;
    previous += d;
  }
  return deltas;
}

struct BoxRecorder {
  std::vector<std::string> texts;
  void* previousContext = nullptr;
  MessageBoxHandler previous = nullptr;
  BoxRecorder() { previous = SetMessageBoxHandler(&Record, this, &previousContext); }
  ~BoxRecorder() { SetMessageBoxHandler(previous, previousContext); }
  static int Record(void* context, const char* text, const char*, uint32_t) {
    static_cast<BoxRecorder*>(context)->texts.push_back(text);
    return IDOK;
  }
};

struct LoadingRecorder : ILoadingWindowObserver {
  int shows = 0, closes = 0;
  uint32_t range = 0, steps = 0;
  std::string caption;
  ILoadingWindowObserver* previous = nullptr;
  LoadingRecorder() { previous = SetLoadingWindowObserver(this); }
  ~LoadingRecorder() override { SetLoadingWindowObserver(previous); }
  void OnShow(const std::string& text, uint32_t r) override {
    ++shows;
    caption = text;
    range = r;
  }
  void OnStep(uint32_t s, uint32_t) override { steps = s; }
  void OnClose() override { ++closes; }
};

inline std::string RegistryText(const std::vector<std::pair<std::string, std::string>>& values) {
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\r\n";
  for (const auto& [name, value] : values) text += "\"" + name + "\"=\"" + value + "\"\r\n";
  return text;
}

}  // namespace streamtest
