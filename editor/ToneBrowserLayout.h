#pragma once
#include "common/ParamId.h"
#include "editor/Layout.h"

// The tone browser: the part, the bank switches, the list of the bank's
// tones, and keep, new snapshot and cancel.
extern const LayoutHeader kToneBrowserLayout;
constexpr int32_t kToneBrowserRecordCount = 9;

// Commands that the bank switches post straight to the browser, with their position.
constexpr ParamId kToneBrowserBankLsbCommand = 0x08190000;  // 25: bank 0..6
constexpr ParamId kToneBrowserBankMsbCommand = 0x081A0000;  // 26: preset or user
