#pragma once
// A wave memory with test ROM images bound, both renderer builds on it and
// plain buffers as their destination: each stage runs on a known signal
// without a patch library or a generator.
#include <memory>
#include <vector>

#include "StreamTestSupport.h"
#include "engine/StreamRenderer3dNow.h"
#include "engine/StreamRendererSse.h"
#include "engine/WaveMemory.h"
#include "platform/FpStateGuard.h"

namespace streamtest {

struct WaveSpec {
  uint32_t start = kShiftTableBytes;
  uint32_t loopStart = kShiftTableBytes;
  uint32_t end = kShiftTableBytes + 99;
  uint32_t loopMode = 0;
  uint32_t rom = 0;
};

class StreamRig {
 public:
  explicit StreamRig(uint32_t pages = 1) : rom(pages) {}

  bool Open(uint32_t streamCount = 64) {
    const uint8_t* images[] = {rom.Data()};
    uint32_t sizes[] = {rom.Size()};
    if (!memory.LoadWithRomImages(streamCount, 128, images, sizes, 1)) return false;
    bus.assign(128, EffectFrame{});
    parts.assign(16 * 128, EffectFrame{});
    return sse.Init(&memory, nullptr, eq, nullptr) && now.Init(&memory, nullptr, eq, nullptr);
  }

  // What a generator does when it starts a stream: decoder state from the
  // wave, phase 0, unit gains, and the stream joins its part's list.
  SampleStream& Start(uint32_t index, uint32_t part, const WaveSpec& wave, uint32_t increment = 32768) {
    SampleStream& s = memory.Streams()[index];
    StreamDecoderState& d = memory.DecoderStates()[index];
    s = SampleStream{};
    s.active = 1;
    s.part = static_cast<uint8_t>(part);
    s.incrementA = s.incrementB = increment;
    s.amplitude = s.amplitudeTarget = 1.0f;
    s.leftGain = s.leftGainTarget = 1.0f;
    s.rightGain = s.rightGainTarget = 1.0f;
    float* ring = d.ring;
    d = StreamDecoderState{};
    d.ring = ring;
    d.romIndex = wave.rom;
    d.position = static_cast<int32_t>(wave.start);
    d.loopLength = static_cast<int32_t>(wave.end - wave.loopStart);
    d.endPosition = static_cast<int32_t>(wave.end);
    d.loopMode = wave.loopMode;
    if ((wave.loopMode & 4) != 0) std::swap(d.position, d.endPosition);
    memory.AddToPartList(part, &s);
    return s;
  }

  StreamRenderTargets Targets(uint32_t routingMode = 0) {
    StreamRenderTargets t;
    t.bus0 = bus.data();
    t.partBuffers = parts.data();
    t.routingMode = routingMode;
    for (uint32_t p = 0; p < 16; ++p) t.busOfPart[p] = busOfPart[p];
    return t;
  }

  // One block of the SSE or the 3DNow! build, decoding first, with flush-to-zero as RenderBlock runs it.
  void Block(bool useSse, uint32_t routingMode = 0) {
    CFpStateGuard guard;
    if (useSse) {
      sse.DecodeStreams();
      sse.RenderBlockInto(Targets(routingMode));
    } else {
      now.DecodeStreams();
      now.RenderBlockInto(Targets(routingMode));
    }
  }

  RomImage rom;
  CWaveMemory memory;
  CStreamRendererSse sse;
  CStreamRenderer3dNow now;
  uint8_t eq[16] = {};
  uint32_t busOfPart[16] = {};
  std::vector<EffectFrame> bus;
  std::vector<EffectFrame> parts;
};

}  // namespace streamtest
