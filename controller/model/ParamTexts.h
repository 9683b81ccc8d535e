#pragma once
#include <cstddef>
#include <cstdint>

// The display texts of parameter values ("R12", "440.0", "1250", "MONO"):
// one routine per group, each formatting the value it is given. A result is
// the text length, or -1 for a parameter that shows no text. Texts that need
// more than the value (names, bank labels, preset names) are made by the model.
namespace ParamTexts {

int32_t System(uint32_t number, int32_t value, char* buffer, size_t size);
int32_t Part(uint32_t number, int32_t value, char* buffer, size_t size);
int32_t RhythmKey(uint32_t number, int32_t value, char* buffer, size_t size);
int32_t ScaleTune(int32_t value, char* buffer, size_t size);
int32_t Reverb(uint32_t number, int32_t value, char* buffer, size_t size);
int32_t Chorus(uint32_t number, int32_t value, char* buffer, size_t size);
int32_t SimpleReverb(uint32_t number, char* buffer, size_t size);
int32_t SimpleChorus(uint32_t number, char* buffer, size_t size);

// Reverb and chorus pre-delay in milliseconds; -1 above 125.
int32_t PreDelay(int32_t value, char* buffer, size_t size);

}  // namespace ParamTexts
