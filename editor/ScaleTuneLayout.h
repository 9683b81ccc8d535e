#pragma once
#include "editor/Layout.h"

// The scale tune panel: temperament, a one-octave keyboard and the offset of
// each of the twelve notes. Group 3 identifiers take the panel's part.
extern const LayoutHeader kScaleTuneLayout;
constexpr int32_t kScaleTuneRecordCount = 38;
// The keys of the keyboard play C4..B4.
constexpr int32_t kScaleTuneFirstKey = 60;
