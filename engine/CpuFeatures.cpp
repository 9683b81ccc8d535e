/*
 * Decides once per process which processor flags the signal loops see, from cpuid and a registry
 * preference. An override, while set, is answered first and leaves the detected value untouched.
 */
#include "engine/CpuFeatures.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/Registry.h"

namespace {
// call_once makes the write to g_detected visible to every caller that returns from it, so that
// value needs no atomic.
std::once_flag g_detectOnce;
uint32_t g_detected = 0;
std::atomic<bool> g_hasOverride{false};
std::atomic<uint32_t> g_override{0};
}  // namespace

bool ReadPreferredSse() {
  CRegistryKey key;
  if (!key.Open("Software\\TALVEN\\JXCommon")) return false;
  std::vector<uint8_t> bytes;
  uint32_t value = 0;
  // Whatever the value's type, its first four bytes count (little-endian).
  if (key.QueryBytes("PreferredSSE", bytes)) {
    // Missing bytes count as zero. A text value "0" starts with byte 48 and so reads as non-zero.
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  }
  key.Close();
  return value != 0;
}

uint32_t CombineCpuFeatures(const CpuIdFeatures& cpu, bool preferSse) {
  uint32_t flags = cpu.sse ? kCpuSse : 0;
  if (cpu.amd3dNow) {
    flags |= kCpu3dNow;
    // The SSE bit must go, since units test it first: with both extensions the result is 4, or 6
    // when SSE is preferred.
    if (!preferSse) flags = kCpu3dNow;
  }
  return flags;
}

uint32_t DetectCpuFeatures() {
  if (g_hasOverride.load()) return g_override.load();
  std::call_once(g_detectOnce, [] { g_detected = CombineCpuFeatures(QueryCpuId(), ReadPreferredSse()); });
  return g_detected;
}

void SetCpuFeaturesOverride(uint32_t flags) {
  // Stored before the switch, so a thread that sees the override on does not read flags from
  // before it.
  g_override.store(flags);
  g_hasOverride.store(true);
}

void ClearCpuFeaturesOverride() { g_hasOverride.store(false); }
