// One engine block through the reverb unit, per type (1 A, 2 and 3 C with
// bank 0 or 1, 4 B) and per build; "ns_per_frame" is the time of one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/CpuFeatures.h"
#include "engine/OutputStage.h"
#include "engine/effects/Reverb.h"

namespace {

void BM_ReverbBlock(benchmark::State& state) {
  const uint32_t type = static_cast<uint32_t>(state.range(0));
  SetCpuFeaturesOverride(state.range(1) != 0 ? kCpuSse : kCpu3dNow);
  LevelMeters meters;
  COutputStage stage;
  stage.Open(44100, kEngineBlock, &meters);
  auto reverb = std::make_unique<CReverb>();
  ClearCpuFeaturesOverride();
  reverb->Open(&stage);
  reverb->SetType(type);
  for (int i = 0; i < 3; ++i) reverb->Process();  // fade out, clear, fade in
  EffectFrame* bus = stage.Bus(0);
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < kEngineBlock; ++i, ++n)
      bus[i] = EffectFrame{0.0f, 0.0f, std::sin(0.01f * static_cast<float>(n % 4096)), 0.0f};
    reverb->Process();
    benchmark::DoNotOptimize(bus[0].left);
  }
  state.counters["ns_per_frame"] = benchmark::Counter(
      kEngineBlock * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ReverbBlock)->ArgsProduct({{1, 2, 3, 4}, {1, 0}})->ArgNames({"type", "sse"});

}  // namespace
