#pragma once

// What the processor itself reports (cpuid): SSE in the standard feature
// flags, 3DNow! or its extensions in the extended ones.
struct CpuIdFeatures {
  bool sse = false;
  bool amd3dNow = false;
};
CpuIdFeatures QueryCpuId();
