#pragma once

class CSkinControl;
struct LayoutRecord;

// The controls the chorus and reverb panels build from their records: knobs,
// spin boxes, switches, the preset-edited lamp, the preset and store buttons
// and the close button; null for any other code.
CSkinControl* MakeEffectPanelControl(const LayoutRecord& record);
