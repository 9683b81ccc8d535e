#include "editor/SettingsLayout.h"

#include <iterator>

namespace {

constexpr LayoutRecord kSettingsRecords[] = {
    {1302, 9, 35, 0x0D000000, 0, 0, 0},   // the pages
    {414, 302, 14, 0x08060000, 0, 0, 0},  // close
};
static_assert(std::size(kSettingsRecords) == kSettingsRecordCount);

constexpr LayoutRecord kTuningRecords[] = {
    {102, 49, 63, 0x00010000, 0, 4153, 4662},   // master tuning in 0.1 Hz
    {1004, 43, 92, 0x00010000, 0, 4153, 4662},
    {102, 99, 63, 0x00020000, 0, -24, 24},      // master key shift
    {1002, 102, 92, 0x00020000, 0, -24, 24},
    {417, 218, 72, 0x00060000, 0, 0, 1},        // scale tuning switch
};
static_assert(std::size(kTuningRecords) == kTuningPageRecordCount);

constexpr LayoutRecord kFilesRecords[] = {
    {424, 166, 32, 0x081E0000, 0, 0, 0},   // load user tones
    {425, 210, 32, 0x081F0000, 0, 0, 0},   // save user tones
    {424, 166, 55, 0x08200000, 0, 0, 0},   // load a performance
    {425, 210, 55, 0x08210000, 0, 0, 0},   // save a performance
    {424, 166, 79, 0x080B0000, 0, 0, 0},   // load reverb presets
    {425, 210, 79, 0x080C0000, 0, 0, 0},   // save reverb presets
    {424, 166, 103, 0x080D0000, 0, 0, 0},  // load chorus presets
    {425, 210, 103, 0x080E0000, 0, 0, 0},  // save chorus presets
};
static_assert(std::size(kFilesRecords) == kFilesPageRecordCount);

// Static labels carry a string id, and their width and height in min and max.
constexpr LayoutRecord kOptionsRecords[] = {
    {2000, 30, 30, 53, 0, 150, 15},         // "Control Change Map"
    {426, 186, 26, 0x08220000, 0, 0, 0},    // the map menu
    {427, 230, 26, 0x08230000, 0, 0, 0},    // command 35: save the map
    {429, 35, 55, 0x000A0000, 0, 0, 1},     // tone remain
    {2000, 55, 53, 61, 0, 220, 15},
    {429, 35, 73, 0x00080000, 0, 0, 1},     // enable phrase preview
    {2000, 55, 71, 54, 0, 200, 15},
    {429, 35, 91, 0x00070000, 0, 0, 1},     // record panel operations
    {2000, 55, 89, 55, 0, 200, 15},
    {429, 35, 109, 0x00090000, 0, 0, 1},    // light load mode
    {2000, 55, 107, 56, 0, 180, 15},
    {428, 250, 105, 0x08080000, 0, 0, 0},   // command 8: about panel
};
static_assert(std::size(kOptionsRecords) == kOptionsPageRecordCount);

}  // namespace

const LayoutHeader kSettingsLayout = {9, 484, kSettingsRecords, kSettingsRecordCount};

const LayoutHeader kSettingsPages[kSettingsPageCount] = {
    {200, 486, kTuningRecords, kTuningPageRecordCount},
    {201, 485, kFilesRecords, kFilesPageRecordCount},
    {202, 483, kOptionsRecords, kOptionsPageRecordCount},
};
