#pragma once
#include "platform/ui/Dc.h"

class CSkinControl;

// The owner panel's face behind the control, so that text can go over it.
void DrawPanelFace(const CSkinControl& control, CDC* dc);
