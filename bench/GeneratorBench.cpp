/*
 * Times the per-block work of 128 generators, first alone, then with the decoding and mixing of
 * their streams behind it. Both benchmarks fill the pending parameters from BenchPartial, post
 * Start and call UpdateBlock on the whole set in every iteration. Generators and renderers meet in
 * the streams of one CWaveMemory: the update sets targets there and the renderer works towards
 * them. With no renderer running, the first benchmark has to move the streams on to their targets
 * itself.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include <vector>

#include "common/EngineClient.h"
#include "engine/Generator.h"
#include "engine/StreamRenderer3dNow.h"
#include "engine/StreamRendererSse.h"
#include "engine/WaveMemory.h"
#include "platform/FpStateGuard.h"

namespace {

class NullClient : public IEngineClient {
 public:
  void ResetVoice(int) override {}
  void SetSampleRate(int) override {}
  void SilenceAllParts() override {}
};

// The index spreads the partials apart: t = 0 gives pitch 0, filter type 1 and resonance 0, t = 3
// gives pitch 300, filter type 4 and resonance 60.
PartialParams BenchPartial(int t) {
  PartialParams p{};
  p.on = 1;
  p.delayMode = kDelayNone;
  p.panGain = 1.0f;
  p.level = 0.8f;
  p.sustainSwitch = 1;
  p.pitch = 100.0f * t;
  p.pitchEnvDepth = 50.0f;
  p.filterEnvDepth = 4000.0f;
  p.filterType = 1 + t % 6;
  p.cutoffValue = 80;
  p.resonance = static_cast<uint8_t>(20 * t);
  for (int k = 0; k < 4; ++k) p.pitchEnvTimes[k] = p.filterEnvTimes[k] = p.ampEnvTimes[k] = 0.5f;
  for (int k = 0; k < 5; ++k) p.pitchEnvLevels[k] = p.filterEnvLevels[k] = p.ampEnvLevels[k] = 0.5f + 0.1f * k;
  p.lfo1 = {0, 0.2f, 2, nullptr, 0, 0.1f, 0.2f};
  p.lfo2 = {5, 0.3f, 2, nullptr, 1, 0.0f, 0.3f};
  for (int k = 0; k < kLfoDepthCount; ++k) p.lfo1Depths[k] = p.lfo2Depths[k] = 10.0f;
  p.lfo1Depths[kLfoDepthAmplitude] = p.lfo2Depths[kLfoDepthAmplitude] = 0.2f;
  p.waveSlots[0] = {1, 1.0f, 0, {0, 1000, 2000, 9000, 0, 0.0f, 0.0f}, {0, 0, 0, 0, 0, 0.0f, 0.0f}};
  return p;
}

// The per-block update of 128 sounding four-partial patch notes: every
// envelope, LFO, glide and stream target the engine computes per block.
void BM_GeneratorBlockUpdate128Voices(benchmark::State& state) {
  CWaveMemory memory;
  if (!memory.LoadWithRomImages(1024, 128, nullptr, nullptr, 0)) {
    state.SkipWithError("no wave memory");
    return;
  }
  // Declared before the generators, like the wave memory, so that both outlive the objects holding
  // their addresses.
  NullClient client;
  std::unique_ptr<CGenerator[]> gens(new CGenerator[128]);
  for (uint32_t i = 0; i < 128; ++i) {
    gens[i].Init(&memory, i, 44100, 128, &client);
    gens[i].m_maxStep = memory.m_maxStreamStep;
    GeneratorParams* p = gens[i].GetPendingParams();
    p->part = static_cast<uint8_t>(i % 16);
    p->kind = kNoteKindPatch;
    p->voiceCount = 4;
    for (int t = 0; t < kPartialCount; ++t) p->partials[t] = BenchPartial(t);
    gens[i].PostCommand(GeneratorCommand::Start, 0);
    // One update ahead of the loop keeps the block that follows Start out of the timing.
    gens[i].UpdateBlock();
  }
  SampleStream* streams = memory.Streams();
  for (auto _ : state) {
    for (uint32_t i = 0; i < 128; ++i) gens[i].UpdateBlock();
    // The renderer's write-back, so the next block's deltas are real.
    for (uint32_t s = 0; s < 1024; ++s) {
      // This copy runs inside the timed loop, so its cost is part of the figure.
      streams[s].amplitude = streams[s].amplitudeTarget;
      streams[s].leftGain = streams[s].leftGainTarget;
      streams[s].rightGain = streams[s].rightGainTarget;
    }
    benchmark::DoNotOptimize(streams[0].amplitude);
  }
  // An item is one generator's block, not one partial or stream.
  state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(BM_GeneratorBlockUpdate128Voices);

// A whole 128-voice engine block up to the buses: every generator's update,
// then the decode and the mix of its streams (four mono partials each, so
// 512 streams), in the SSE or the 3DNow! build. Effects are not included.
template <bool kSse>
void BM_VoiceBlock128(benchmark::State& state) {
  constexpr uint32_t kPage = 1048576, kWaveStart = 32768, kWaveLength = 200000;
  std::vector<uint8_t> rom(kPage, 0);
  uint32_t noise = 1;
  for (uint32_t p = kWaveStart; p < kWaveStart + kWaveLength; ++p) {
    noise = noise * 1664525u + 1013904223u;
    // The top five bits give 0 to 31, shifted to -16 to 15 and stored as a signed byte: the first
    // step yields 7, so -9, stored as 0xF7.
    rom[p] = static_cast<uint8_t>(static_cast<int>(noise >> 27) - 16);
  }
  for (uint32_t b = 0; b < kWaveStart; ++b) rom[b] = 0x88;
  const uint8_t* images[] = {rom.data()};
  uint32_t sizes[] = {kPage};
  CWaveMemory memory;
  CStreamRendererSse sse;
  CStreamRenderer3dNow now;
  uint8_t eq[16] = {};
  // Both renderers are set up whichever one is timed, so the two builds start from the same state.
  if (!memory.LoadWithRomImages(1024, 128, images, sizes, 1) || !sse.Init(&memory, nullptr, eq, nullptr) ||
      !now.Init(&memory, nullptr, eq, nullptr)) {
    state.SkipWithError("no wave memory");
    return;
  }
  std::vector<EffectFrame> bus(128), parts(16 * 128);
  StreamRenderTargets targets;
  targets.bus0 = bus.data();
  targets.partBuffers = parts.data();
  NullClient client;
  std::unique_ptr<CGenerator[]> gens(new CGenerator[128]);
  for (uint32_t i = 0; i < 128; ++i) {
    gens[i].Init(&memory, i, 44100, 128, &client);
    gens[i].m_maxStep = memory.m_maxStreamStep;
    GeneratorParams* p = gens[i].GetPendingParams();
    p->part = static_cast<uint8_t>(i % 16);
    p->kind = kNoteKindPatch;
    p->voiceCount = 4;
    for (int t = 0; t < kPartialCount; ++t) {
      p->partials[t] = BenchPartial(t);
      // Replaces the positions from BenchPartial with ones inside the noise: the partials start
      // 1000 apart, from 32768 to 35768, and the end, 232767, is the last byte written above.
      p->partials[t].waveSlots[0].firstWave = {
          0, kWaveStart + 1000u * t, kWaveStart + 5000, kWaveStart + kWaveLength - 1, 0, 0.0f, 0.0f};
    }
    gens[i].PostCommand(GeneratorCommand::Start, 0);
  }
  for (auto _ : state) {
    CFpStateGuard guard;
    // The updates must come before the decode and the mix, which use the stream state they set.
    for (uint32_t i = 0; i < 128; ++i) gens[i].UpdateBlock();
    if (kSse) {
      sse.DecodeStreams();
      sse.RenderBlockInto(targets);
    } else {
      now.DecodeStreams();
      now.RenderBlockInto(targets);
    }
    benchmark::DoNotOptimize(bus[0].left);
  }
  state.SetItemsProcessed(state.iterations() * 128);
}
BENCHMARK(BM_VoiceBlock128<true>)->Name("BM_VoiceBlock128/Sse");
BENCHMARK(BM_VoiceBlock128<false>)->Name("BM_VoiceBlock128/3dNow");

}  // namespace
