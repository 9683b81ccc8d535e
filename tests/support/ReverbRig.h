#pragma once
// A bus 0 of one output stage for driving a reverb algorithm block by block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/CpuFeatures.h"
#include "engine/OutputStage.h"

namespace reverbtest {

constexpr int kBlock = 128;
inline const uint32_t kBuilds[] = {kCpuSse, kCpu3dNow};

struct ReverbStage {
  LevelMeters meters;
  COutputStage stage;
  explicit ReverbStage(uint32_t hostRate = 44100, bool lightLoad = false) {
    EXPECT_TRUE(stage.Open(hostRate, kBlock, &meters));
    stage.SetLightLoad(lightLoad);
  }
  // One block with the given reverb-send input; returns bus 0 after `run`.
  template <typename Run>
  std::vector<EffectFrame> Block(const std::vector<float>& send, Run run) {
    for (int i = 0; i < kBlock; ++i) {
      const float s = i < static_cast<int>(send.size()) ? send[i] : 0.0f;
      stage.Bus(0)[i] = EffectFrame{0.0f, 0.0f, s, 0.0f};
    }
    run();
    return std::vector<EffectFrame>(stage.Bus(0), stage.Bus(0) + kBlock);
  }
  // A unit impulse in the first frame, then `blocks` blocks in all.
  template <typename Run>
  std::vector<EffectFrame> Impulse(int blocks, Run run) {
    std::vector<EffectFrame> out;
    for (int b = 0; b < blocks; ++b) {
      const auto block = Block(b == 0 ? std::vector<float>{1.0f} : std::vector<float>{}, run);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }
};

// Energy of both sides over frames [from, to).
inline double Energy(const std::vector<EffectFrame>& out, size_t from, size_t to) {
  double e = 0.0;
  for (size_t i = from; i < to && i < out.size(); ++i) {
    e += static_cast<double>(out[i].left) * out[i].left + static_cast<double>(out[i].right) * out[i].right;
  }
  return e;
}

// A test signal: a decaying mix of sines with a few clicks.
inline std::vector<float> TestSignal(int block) {
  std::vector<float> in(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    const float n = static_cast<float>(block * kBlock + i);
    in[i] = block < 30 ? 0.5f * std::sin(0.05f * n) + 0.3f * std::sin(0.9f * n) : 0.0f;
  }
  if (block % 7 == 0) in[5] = 1.0f;
  return in;
}

}  // namespace reverbtest
