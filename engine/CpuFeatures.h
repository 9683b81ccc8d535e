#pragma once
#include <cstdint>

#include "platform/CpuId.h"

// Processor flags: which build of every two-path signal loop runs. Units test
// kCpuSse first: SSE when it is set, otherwise the 3DNow! build.
inline constexpr uint32_t kCpuSse = 2;
inline constexpr uint32_t kCpu3dNow = 4;

// Detected once per process (the registry's "PreferredSSE" under
// "Software\TALVEN\JXCommon" and cpuid); later calls return the same flags.
uint32_t DetectCpuFeatures();

// The decision itself: both extensions run 3DNow! unless SSE is preferred.
uint32_t CombineCpuFeatures(const CpuIdFeatures& cpu, bool preferSse);

// Reads "PreferredSSE": any non-zero value prefers SSE; a missing key or value does not.
bool ReadPreferredSse();

// Test seam: later DetectCpuFeatures calls answer these flags (for example
// to run the 3DNow! build, or none). ClearCpuFeaturesOverride returns to the
// detected flags.
void SetCpuFeaturesOverride(uint32_t flags);
void ClearCpuFeaturesOverride();
