#pragma once
#include "editor/Layout.h"

// The settings panel: its page set and close button.
extern const LayoutHeader kSettingsLayout;
constexpr int32_t kSettingsRecordCount = 2;

// Its pages: tuning, files and options.
constexpr int kSettingsPageCount = 3;
extern const LayoutHeader kSettingsPages[kSettingsPageCount];
constexpr int32_t kTuningPageRecordCount = 5;
constexpr int32_t kFilesPageRecordCount = 8;
constexpr int32_t kOptionsPageRecordCount = 12;
