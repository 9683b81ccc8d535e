#pragma once
#include "editor/Layout.h"

// The part edit panel's two pages: the tone page with its mixer strip and
// tone adjustments (the keyboard sits below them), and the rhythm page, which
// edits one rhythm key at a time.
extern const LayoutHeader kToneEditLayout;
extern const LayoutHeader kRhythmEditLayout;
constexpr int32_t kToneEditRecordCount = 74;
constexpr int32_t kRhythmEditRecordCount = 46;

// The rhythm key selector's range, which the rhythm page's key never leaves.
constexpr int kRhythmEditLowKey = 27;
constexpr int kRhythmEditHighKey = 88;
