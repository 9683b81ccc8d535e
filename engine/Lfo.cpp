/*
 * Computes one LFO value per engine block from a 32-bit phase in which 2^32 is one full cycle.
 * Init sets the starting phase and fade counter; Tick then reads the waveform, adds the offset,
 * scales by the fade and only afterwards advances phase and fade, so the first block uses the
 * starting state. One counter covers both delay (lower half) and fade (upper half). Until a rate
 * above 0 is set, Tick leaves the outputs unchanged.
 */
#include "engine/Lfo.h"

#include <bit>
#include <cmath>

#include "engine/FloatConvert.h"
#include "engine/SharedLfoClock.h"

namespace {

constexpr uint32_t kDelayEnd = 0x7FFFFFFFu;  // 2^31 - 1: end of the delay part
constexpr uint32_t kFadeEnd = 0xFFFFFFFFu;   // 2^32 - 1: end of the fade part

// Entry 256 closes the cycle, so interpolating from entry 255 needs no wrap.
std::array<float, 257> BuildLfoSine() {
  std::array<float, 257> table{};
  const double pi = 3.14159265358979323846;
  for (int i = 0; i <= 256; ++i) table[i] = static_cast<float>(0.5 * std::sin(2.0 * pi * i / 256.0));
  return table;
}

// Waveforms span about -0.5 to 0.5: offset 4 lifts them to 0..1, offset 0 lowers them to -1..0.
const float kOffsets[5] = {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f};

float Signed16(uint32_t v) { return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(v))); }

}  // namespace

const std::array<float, 257> kLfoSine = BuildLfoSine();

void CLfo::Init(LfoParams* params) {
  m_params = params;
  if (params->clock != nullptr) {
    m_phase = params->clock->phase;
    m_previousPhase = params->clock->phase;
  } else {
    m_phase = 0;
    // Phase 0 is below this value, so the first Tick counts as a wrap and waveforms 5 and 9 draw
    // at once. With a clock both phases start equal, and the first draw waits for a real wrap.
    m_previousPhase = 0xFFFFFFFFu;
  }
  m_cycles = 0;
  if (params->delayTime == 0.0f && params->fadeTime == 0.0f) {
    m_fadeCounter = kFadeEnd;
  } else if (params->delayTime == 0.0f) {
    m_fadeCounter = kDelayEnd;
  } else {
    m_fadeCounter = 0;
  }
  const uint32_t mode = params->fadeMode;
  m_fadeRunning = (mode == kLfoFadeInAfterKeyOn || mode == kLfoFadeOutAfterKeyOn) ? 1 : 0;
}

// Lets the counter run in the key-off modes. Until then it stands still, and a set delay or fade
// holds the factor at 0 (fade-in) or 1 (fade-out).
void CLfo::KeyTrigger() {
  if (m_params == nullptr) return;
  const uint32_t mode = m_params->fadeMode;
  if (mode == kLfoFadeInAfterKeyOff || mode == kLfoFadeOutAfterKeyOff) m_fadeRunning = 1;
}

// The parameters are copied into ownParams, which must outlive its use here; a clock pointer in
// them still refers to the same clock. Rate, block length and cached increment are not taken over.
void CLfo::CopyFrom(LfoParams* ownParams, const CLfo& other) {
  if (other.m_params != nullptr) *ownParams = *other.m_params;
  m_params = ownParams;
  m_phase = other.m_phase;
  m_fadeRunning = other.m_fadeRunning;
  m_fadeCounter = other.m_fadeCounter;
  m_random = other.m_random;
  m_previousRandom = other.m_previousRandom;
  m_output = other.m_output;
  m_value = other.m_value;
  m_previousPhase = other.m_previousPhase;
  m_cycles = other.m_cycles;
}

// Seven steps of a 16-bit feedback shift register; a seed of 1 runs 3, 7, 14, 29, 58, 116, 233.
// Low bits of all zero would stay zero for ever, hence the replacement by 1. Bits above 15 never
// feed back, so callers may drop them.
uint32_t CLfo::NextRandom(uint32_t seed) {
  uint32_t value = (seed & 0xFFFFu) == 0 ? 1u : seed;
  for (int n = 0; n < 7; ++n) {
    const uint32_t bit = ((value >> 15) ^ (value >> 11) ^ (value >> 2) ^ value) & 1u;
    value = value * 2u + bit;
  }
  return value;
}

void CLfo::DrawRandom() {
  SharedLfoClock* clock = m_params->clock;
  m_previousRandom = m_random;
  const uint32_t seed = clock != nullptr ? clock->randomValue : m_random;
  m_random = static_cast<uint16_t>(NextRandom(seed));
  // The draw that finds the flag clear stores its result in the clock; while the flag is set,
  // later draws start from that value without replacing it.
  if (clock != nullptr && clock->randomDrawn == 0) {
    clock->randomValue = m_random;
    clock->randomDrawn = 1;
  }
}

float CLfo::WaveformValue(uint32_t h) const {
  switch (m_params->waveform) {
    case 0: {
      const uint32_t i = h >> 8;
      const float f = static_cast<float>(h & 0xFFu) / 256.0f;
      return kLfoSine[i] + f * (kLfoSine[i + 1] - kLfoSine[i]);
    }
    case 1: {
      int32_t v;
      if (h < 0x4000u) {
        v = static_cast<int32_t>(h / 2);
      } else if (h < 0xC000u) {
        v = 0x4000 - static_cast<int32_t>(h / 2);
      } else {
        v = static_cast<int32_t>(h / 2) - 0x8000;
      }
      return static_cast<float>(static_cast<int16_t>(v)) / 16384.0f;
    }
    case 2: return static_cast<float>(static_cast<int32_t>(h / 4) - 0x2000) / 16384.0f;
    case 3: return static_cast<float>(0x2000 - static_cast<int32_t>(h / 4)) / 16384.0f;
    case 4: return h < 0x8000u ? 0.5f : -0.5f;
    case 5: {
      const int32_t a = static_cast<int16_t>(m_previousRandom);
      const int32_t c = static_cast<int16_t>(m_random);
      // Straight line from the previous draw to the current one: from 0 to 16384, half way (h =
      // 0x8000) gives 2048, or 0.125.
      const int64_t line = ((static_cast<int64_t>((c - a) >> 2) * h) >> 16) + (a >> 2);
      return static_cast<float>(line) / 16384.0f;
    }
    // Waveforms 6 and 7 run once, from about -0.5 or 0.5 to 0, and stay at 0 after the first wrap.
    case 6: return m_cycles == 0 ? -static_cast<float>((0xFFFFu - h) / 8) / 16384.0f : 0.0f;
    case 7: return m_cycles == 0 ? static_cast<float>((0xFFFFu - h) / 8) / 16384.0f : 0.0f;
    case 8:
      // A trapezoid whose pieces meet: the rise reaches 8192 / 16384 = 0.5 at 0x2000, and the fall
      // runs from 0x6000 to 0xA000.
      if (h <= 0x2000u || h >= 0xE000u) return Signed16(h) / 16384.0f;
      if (h <= 0x6000u) return 0.5f;
      if (h < 0xA000u) return static_cast<float>(0x8000 - static_cast<int32_t>(h)) / 16384.0f;
      return -0.5f;
    case 9:
    case 10: return static_cast<float>(static_cast<int16_t>(m_previousRandom) >> 2) / 16384.0f;
    default: return 0.0f;  // the patch field holds 0..10 only
  }
}

float CLfo::FadeFactor() const {
  const uint32_t h = m_fadeCounter >> 16;
  const uint32_t mode = m_params->fadeMode;
  const bool fadeIn = mode == kLfoFadeInAfterKeyOn || mode == kLfoFadeInAfterKeyOff;
  if (fadeIn) {
    if (h < 0x8000u) return 0.0f;
    if (h == 0xFFFFu) return 1.0f;
    // h = 0xC000 gives 16384 / 32767, about 0.5.
    return static_cast<float>(h - 32768u) / 32767.0f;
  }
  if (h < 0x8000u) return 1.0f;
  if (h == 0xFFFFu) return 0.0f;
  return static_cast<float>(65535u - h) / 32767.0f;
}

void CLfo::AdvanceFade() {
  if (m_fadeRunning == 0) return;
  const double perSecond = static_cast<double>(m_block) / m_rate * 2147483648.0;
  if (m_fadeCounter < kDelayEnd) {
    if (m_params->delayTime == 0.0f) {
      m_fadeCounter = kDelayEnd;
      return;
    }
    // The 64-bit sum cannot wrap before the clamp. With 128 frames at 32000 Hz and a delay of 1 s,
    // each block adds 8589934. Stopping exactly at kDelayEnd makes the next call start the fade.
    const uint64_t sum = m_fadeCounter + TruncToU64(perSecond / m_params->delayTime);
    m_fadeCounter = sum >= kDelayEnd ? kDelayEnd : static_cast<uint32_t>(sum);
    return;
  }
  if (m_fadeCounter < kFadeEnd) {
    if (m_params->fadeTime == 0.0f) {
      m_fadeCounter = kFadeEnd;
      return;
    }
    const uint64_t sum = m_fadeCounter + TruncToU64(perSecond / m_params->fadeTime);
    m_fadeCounter = sum >= kFadeEnd ? kFadeEnd : static_cast<uint32_t>(sum);
  }
}

uint32_t CLfo::PhaseIncrement() {
  const float period = m_params->period;
  // Comparing bits lets even a NaN match itself, so the cache holds for any repeated input.
  const auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
  if (m_incrementKnown && same(period, m_incrementPeriod) && same(m_rate, m_incrementRate) &&
      same(m_block, m_incrementBlock)) {
    return m_increment;
  }
  // Only the low 32 bits of the increment count; periods shorter than a
  // block are not expected, and any value of them stays bounded here.
  const double increment = static_cast<double>(m_block) / (static_cast<double>(period) * m_rate) * 4294967296.0;
  m_increment = static_cast<uint32_t>(TruncToU64(increment));
  m_incrementPeriod = period;
  m_incrementRate = m_rate;
  m_incrementBlock = m_block;
  m_incrementKnown = true;
  return m_increment;
}

void CLfo::Tick() {
  if (m_params == nullptr || !(m_rate > 0.0f)) return;
  const uint32_t waveform = m_params->waveform;
  const bool wrapped = m_phase < m_previousPhase;
  // Draw before reading the waveform, so a new cycle starts with its new pair of values; waveform
  // 10 draws every block.
  if (waveform == 10 || ((waveform == 5 || waveform == 9) && wrapped)) DrawRandom();

  const uint32_t offset = m_params->offset;
  m_value = WaveformValue(m_phase >> 16) + (offset < 5 ? kOffsets[offset] : 0.0f);
  const bool fades = m_params->delayTime != 0.0f || m_params->fadeTime != 0.0f;
  m_output = fades ? m_value * FadeFactor() : m_value;

  m_previousPhase = m_phase;
  m_phase += PhaseIncrement();
  if (m_phase < m_previousPhase) ++m_cycles;
  AdvanceFade();
}
