/*
 * Reads feature bits with cpuid; on other architectures, or when a leaf is unsupported, the flags
 * stay false.
 */
#include "platform/CpuId.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

CpuIdFeatures QueryCpuId() {
  CpuIdFeatures features;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) features.sse = (edx & (1u << 25)) != 0;
  // Bit 30 or 31 suffices.
  if (__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx)) features.amd3dNow = (edx & (3u << 30)) != 0;
#endif
  return features;
}
