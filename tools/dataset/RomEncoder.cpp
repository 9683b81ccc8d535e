#include "tools/dataset/RomEncoder.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t Unit(int shift) { return int64_t{1} << (14 + shift); }

// The delta that best moves `from` towards `to` in steps of `unit`.
int RoundedDelta(int64_t from, int64_t to, int64_t unit, bool& clamped) {
  const double steps = std::nearbyint(static_cast<double>(to - from) / static_cast<double>(unit));
  clamped = steps > 127.0 || steps < -128.0;
  return static_cast<int>(std::clamp(steps, -128.0, 127.0));
}

}  // namespace

void CRomEncoder::NewPage() {
  const uint64_t base = m_image.size();
  m_image.resize(base + kPageSize, 0);
  m_next = base + kShiftTableSize;
}

uint32_t CRomEncoder::GetPageCount() const {
  return static_cast<uint32_t>(std::max<size_t>(m_image.size() / kPageSize, 1));
}

std::vector<uint8_t> CRomEncoder::TakeImage() {
  if (m_image.empty()) NewPage();
  std::vector<uint8_t> image;
  image.swap(m_image);
  m_next = 0;
  return image;
}

void CRomEncoder::SetShift(uint64_t position, int shift) {
  const uint64_t at = (position & ~uint64_t{kPageSize - 1}) + ((position >> 5) & (kShiftTableSize - 1));
  uint8_t& byte = m_image[at];
  byte =
      (position & 16) ? static_cast<uint8_t>((byte & 0x0F) | shift << 4) : static_cast<uint8_t>((byte & 0xF0) | shift);
}

bool CRomEncoder::AddWave(const std::vector<int32_t>& targets, uint32_t loopIndex, EncodedWave& out) {
  const uint64_t n = targets.size();
  if (n == 0 || loopIndex >= n || n > kPageSize - kShiftTableSize) return false;
  if (m_image.empty()) NewPage();
  // Waves start on a shift group and never cross into the next page's table.
  m_next = (m_next + kGroup - 1) / kGroup * kGroup;
  // A full page leaves m_next on the next page's table, which does not exist yet.
  const uint64_t pageEnd = m_image.size();
  if (m_next >= pageEnd || m_next + n > pageEnd) NewPage();
  const uint64_t start = m_next;

  std::vector<int> deltas(n);
  std::vector<int> shifts(n);
  std::vector<int64_t> values(n);  // accumulator after each sample
  int64_t accumulator = 0;
  for (uint64_t g = 0; g < n; g += kGroup) {
    const uint64_t count = std::min<uint64_t>(kGroup, n - g);
    // The smallest shift that follows the targets without running out of delta.
    int shift = 0;
    for (; shift < kMaxShift; ++shift) {
      int64_t a = accumulator;
      bool fits = true;
      for (uint64_t i = g; i < g + count && fits; ++i) {
        bool clamped = false;
        a += RoundedDelta(a, targets[i], Unit(shift), clamped) * Unit(shift);
        fits = !clamped;
      }
      if (fits) break;
    }
    SetShift(start + g, shift);
    for (uint64_t i = g; i < g + count; ++i) {
      bool clamped = false;
      deltas[i] = RoundedDelta(accumulator, targets[i], Unit(shift), clamped);
      shifts[i] = shift;
      accumulator += deltas[i] * Unit(shift);
      values[i] = accumulator;
    }
  }

  // Close the loop: the deltas from loopIndex to the end must add up to exactly
  // nothing. The rest is taken out of the loop's deltas, coarsest steps first
  // and from the end backwards, so the correction sits where the loop turns.
  const int64_t before = loopIndex == 0 ? 0 : values[loopIndex - 1];
  int64_t rest = before - values[n - 1];
  for (int shift = kMaxShift; shift >= 0 && rest != 0; --shift) {
    for (uint64_t i = n; i-- > loopIndex && rest != 0;) {
      if (shifts[i] != shift) continue;
      const int64_t want = rest / Unit(shift);
      const int64_t moved = std::clamp<int64_t>(want, -128 - deltas[i], 127 - deltas[i]);
      deltas[i] += static_cast<int>(moved);
      rest -= moved * Unit(shift);
    }
  }
  if (rest != 0) return false;

  for (uint64_t i = 0; i < n; ++i) m_image[start + i] = static_cast<uint8_t>(static_cast<int8_t>(deltas[i]));
  out.start = static_cast<uint32_t>(start);
  out.loopStart = static_cast<uint32_t>(start + loopIndex);
  out.end = static_cast<uint32_t>(start + n - 1);
  m_next = start + n;
  return true;
}

std::vector<int32_t> CRomEncoder::Decode(const std::vector<uint8_t>& image, const EncodedWave& wave, uint32_t count) {
  std::vector<int32_t> out;
  out.reserve(count);
  uint32_t accumulator = 0;  // wraps modulo 2^32
  uint64_t position = wave.start;
  const uint64_t loopLength = wave.end - wave.loopStart;
  for (uint32_t k = 0; k < count && position < image.size(); ++k) {
    const uint64_t at = (position & ~uint64_t{kPageSize - 1}) + ((position >> 5) & (kShiftTableSize - 1));
    const int shift = (position & 16) ? image[at] >> 4 : image[at] & 15;
    const int32_t delta = static_cast<int8_t>(image[position]);
    const int32_t step = static_cast<int32_t>(static_cast<uint32_t>(delta) << 24) >> ((10 - shift) & 31);
    accumulator += static_cast<uint32_t>(step);
    out.push_back(static_cast<int32_t>(accumulator));
    position = position == wave.end ? position - loopLength : position + 1;
  }
  return out;
}
