#include "editor/ReverbLayout.h"

#include <iterator>

namespace {

constexpr LayoutRecord kRecords[] = {
    {919, 15, 41, 0x04020000, 0, 2, 4},       // "Reverb Type"
    {505, 368, 41, 0x04130000, 0, 0, 1},      // preset edited
    {1401, 377, 40, 0x04120000, 0, 0, 0},     // "Reverb Preset"
    {416, 493, 41, 0x080C0000, 0, 0, 0},      // store into a user slot
    {414, 523, 13, 0x08060000, 0, 0, 0},      // close
    {101, 21, 85, 0x04080000, 0, 0, 125},     // "Reverb Pre Dly"
    {1003, 20, 114, 0x04080000, 0, 0, 125},
    {101, 65, 85, 0x04090000, 0, 0, 127},     // "Reverb Time"
    {1002, 67, 114, 0x04090000, 0, 0, 127},
    {101, 110, 85, 0x040A0000, 0, 1, 8},      // "Reverb Size"
    {1002, 112, 114, 0x040A0000, 0, 1, 8},
    {101, 155, 85, 0x040B0000, 0, 0, 20},     // "Reverb High Cut"
    {1004, 152, 114, 0x040B0000, 0, 0, 20},
    {101, 202, 85, 0x040C0000, 0, 0, 127},    // "Reverb Density"
    {1002, 204, 114, 0x040C0000, 0, 0, 127},
    {101, 249, 85, 0x040D0000, 0, 0, 127},    // "Reverb Diffusion"
    {1002, 251, 114, 0x040D0000, 0, 0, 127},
    {101, 304, 85, 0x040E0000, 0, 0, 19},     // "Reverb LF Damp Freq"
    {1003, 303, 114, 0x040E0000, 0, 0, 19},
    {101, 345, 85, 0x040F0000, 0, -36, 0},    // "Reverb LF Damp Gain"
    {1002, 347, 114, 0x040F0000, 0, -36, 0},
    {101, 400, 85, 0x04100000, 0, 0, 5},      // "Reverb HF Damp Freq"
    {1004, 396, 114, 0x04100000, 0, 0, 5},
    {101, 440, 85, 0x04110000, 0, -36, 0},    // "Reverb HF Damp Gain"
    {1002, 442, 114, 0x04110000, 0, -36, 0},
    {101, 495, 85, 0x04010000, 0, 0, 127},    // "Reverb Level"
    {1002, 498, 114, 0x04010000, 0, 0, 127},
};
static_assert(std::size(kRecords) == kReverbRecordCount);

}  // namespace

const LayoutHeader kReverbLayout = {5, 477, kRecords, kReverbRecordCount};
