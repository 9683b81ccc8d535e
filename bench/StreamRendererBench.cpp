// The stream renderer alone (decode and mix of one engine block), per build,
// at 1, 32 and 128 sounding stereo generators (two streams each), filter on
// (resonant low-pass, type 1) and off (type 0). "ns_per_voice_frame" is the
// time of one stream for one frame; "ns_per_generator_frame" of one stereo
// generator (its two streams) for one frame. With "moving" the amplitude,
// filter and pan of every stream ramp in every block, as under envelopes and
// LFOs (otherwise they hold still, as in a sustained note).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/EffectFrame.h"
#include "engine/StreamRenderer3dNow.h"
#include "engine/StreamRendererSse.h"
#include "engine/WaveMemory.h"
#include "platform/FpStateGuard.h"

namespace {

constexpr uint32_t kPage = 1048576;
constexpr uint32_t kWaveStart = 32768;
constexpr uint32_t kWaveLength = 200000;

struct Bench {
  std::vector<uint8_t> rom = std::vector<uint8_t>(kPage, 0);
  CWaveMemory memory;
  CStreamRendererSse sse;
  CStreamRenderer3dNow now;
  uint8_t eq[16] = {};
  std::vector<EffectFrame> bus = std::vector<EffectFrame>(128);
  std::vector<EffectFrame> parts = std::vector<EffectFrame>(16 * 128);

  bool Open(uint32_t generators, bool filter) {
    uint32_t noise = 1;
    for (uint32_t p = kWaveStart; p < kWaveStart + kWaveLength; ++p) {
      noise = noise * 1664525u + 1013904223u;
      rom[p] = static_cast<uint8_t>(static_cast<int>(noise >> 27) - 16);
    }
    for (uint32_t b = 0; b < kWaveStart; ++b) rom[b] = 0x88;  // shift 8 everywhere
    const uint8_t* images[] = {rom.data()};
    uint32_t sizes[] = {kPage};
    if (!memory.LoadWithRomImages(1024, 128, images, sizes, 1)) return false;
    if (!sse.Init(&memory, nullptr, eq, nullptr) || !now.Init(&memory, nullptr, eq, nullptr)) return false;
    for (uint32_t g = 0; g < generators; ++g) {
      for (uint32_t side = 0; side < 2; ++side) {
        uint32_t index = g * 8 + side;
        SampleStream& s = memory.Streams()[index];
        StreamDecoderState& d = memory.DecoderStates()[index];
        s.active = 1;
        s.part = static_cast<uint8_t>(g % 16);
        // Pitch ratios between 1 and 1.5: 128 to 192 samples decoded per block.
        s.incrementA = s.incrementB = 32768 + (g * 997) % 16384;
        s.filterType = filter ? 1 : 0;
        s.filterFreq = s.filterFreqTarget = filter ? 0.3f : 0.0f;
        s.filterDamping = s.filterDampingTarget = filter ? 0.5f : 0.0f;
        s.amplitude = s.amplitudeTarget = 0.5f;
        s.leftGain = s.leftGainTarget = side == 0 ? 1.0f : 0.0f;
        s.rightGain = s.rightGainTarget = side == 0 ? 0.0f : 1.0f;
        s.reverbSend = s.reverbSendTarget = 0.3f;
        s.chorusSend = s.chorusSendTarget = 0.2f;
        d.position = static_cast<int32_t>(kWaveStart + side * 1000);
        d.endPosition = static_cast<int32_t>(kWaveStart + kWaveLength - 1);
        d.loopLength = static_cast<int32_t>(kWaveLength - 5000);
        d.loopMode = kLoopForward;
        memory.AddToPartList(s.part, &s);
      }
    }
    return true;
  }

  // New targets for every stream, alternating block by block, and their deltas.
  void MoveTargets(uint32_t generators, bool up) {
    for (uint32_t g = 0; g < generators; ++g) {
      for (uint32_t side = 0; side < 2; ++side) {
        SampleStream& s = memory.Streams()[g * 8 + side];
        auto ramp = [up](float current, float& target, float& delta, float low, float high) {
          target = up ? high : low;
          delta = (target - current) * (1.0f / 128.0f);
        };
        if (s.filterType != 0) ramp(s.filterFreq, s.filterFreqTarget, s.filterFreqDelta, 0.25f, 0.35f);
        ramp(s.amplitude, s.amplitudeTarget, s.amplitudeDelta, 0.4f, 0.6f);
        ramp(side == 0 ? s.leftGain : s.rightGain, side == 0 ? s.leftGainTarget : s.rightGainTarget,
             side == 0 ? s.leftGainDelta : s.rightGainDelta, 0.8f, 1.0f);
      }
    }
  }

  StreamRenderTargets Targets() {
    StreamRenderTargets t;
    t.bus0 = bus.data();
    t.partBuffers = parts.data();
    return t;
  }
};

enum class Stage { kDecodeAndMix, kMix };

template <bool kSse, Stage kStage = Stage::kDecodeAndMix>
void BM_StreamRenderer(benchmark::State& state) {
  const uint32_t generators = static_cast<uint32_t>(state.range(0));
  const bool filter = state.range(1) != 0;
  const bool moving = state.range(2) != 0;
  auto bench = std::make_unique<Bench>();
  if (!bench->Open(generators, filter)) {
    state.SkipWithError("open failed");
    return;
  }
  StreamRenderTargets targets = bench->Targets();
  bool up = false;
  for (auto _ : state) {
    if (moving) bench->MoveTargets(generators, up = !up);
    if constexpr (kSse) {
      if constexpr (kStage != Stage::kMix) bench->sse.DecodeStreams();
      CFpStateGuard flushToZero;
      bench->sse.RenderBlockInto(targets);
    } else {
      if constexpr (kStage != Stage::kMix) bench->now.DecodeStreams();
      CFpStateGuard flushToZero;
      bench->now.RenderBlockInto(targets);
    }
    benchmark::DoNotOptimize(bench->bus.data());
    benchmark::ClobberMemory();
  }
  const double streamFrames = 2.0 * generators * 128;
  state.counters["ns_per_voice_frame"] = benchmark::Counter(
      streamFrames * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ns_per_generator_frame"] = benchmark::Counter(
      generators * 128.0 * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Arguments(benchmark::internal::Benchmark* b) {
  for (int generators : {1, 32, 128}) {
    for (int filter : {0, 1}) b->Args({generators, filter, 0});
  }
  b->Args({128, 1, 1});
  b->ArgNames({"generators", "filter", "moving"});
}

BENCHMARK(BM_StreamRenderer<true>)->Name("StreamRendererSse")->Apply(Arguments);
BENCHMARK(BM_StreamRenderer<false>)->Name("StreamRenderer3dNow")->Apply(Arguments);
// The mix alone, over rings decoded once (the decode costs the difference).
// Decoding alone cannot be timed this way: with the read position standing
// still the decoder refills whole rings.
BENCHMARK(BM_StreamRenderer<true, Stage::kMix>)->Name("StreamMixSse")->Apply(Arguments);
BENCHMARK(BM_StreamRenderer<false, Stage::kMix>)->Name("StreamMix3dNow")->Apply(Arguments);

}  // namespace
