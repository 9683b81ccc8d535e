#pragma once
#include "common/ParamCatalogue.h"
#include "editor/Layout.h"

// The tone browser: the part, the bank switches, the list of the bank's
// tones, and keep, new snapshot and cancel.
extern const LayoutHeader kToneBrowserLayout;
constexpr int32_t kToneBrowserRecordCount = 9;

// Commands that the bank switches post straight to the browser, with their position.
// Bank 0..6 (the six instrument groups and the rhythm sets), and preset or user.
constexpr ParamId kToneBrowserBankLsbCommand = MakeParamId(kGroupEditorCommand, EditorCommand::BankLsb);
constexpr ParamId kToneBrowserBankMsbCommand = MakeParamId(kGroupEditorCommand, EditorCommand::BankMsb);
