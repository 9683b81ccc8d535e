#pragma once
#include <cstdint>

// The factory performance templates: for parts 1 to 16 six words each
// {bank select LSB, program, pan, volume, reverb send, chorus send}, then the
// reverb preset and the chorus preset. A part whose bank LSB or program is
// negative is an empty part. Every used part is on bank select MSB 0.
constexpr int kPerformanceTemplateCount = 14;
constexpr int kTemplateWords = 98;
constexpr int kTemplatePartWords = 6;
constexpr int kTemplateReverbWord = 96;
constexpr int kTemplateChorusWord = 97;

extern const int32_t kPerformanceTemplates[kPerformanceTemplateCount][kTemplateWords];
// The names the template panel shows.
extern const char* const kPerformanceTemplateNames[kPerformanceTemplateCount];
