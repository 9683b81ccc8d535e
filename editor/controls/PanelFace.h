#pragma once
#include "platform/ui/Dc.h"

class CSkinPanel;
class CSkinImageList;

// Draws a control's picture over the part of its panel's face it covers: the
// face under the control goes into a work picture of the control's size, the
// image list frame is drawn over it with the mask, and the result is copied
// to the target in one piece, so the face shows through the frame's key colour.
void DrawFrameOverPanelFace(CDC* target, const CSkinPanel* owner, int x, int y, int width, int height,
                            const CSkinImageList* images, int frame);

// Copies the panel face under a control at (x, y) to (0, 0) of the context.
void CopyPanelFace(CDC* dc, const CSkinPanel* owner, int x, int y, int width, int height);
