/*
 * Composes a control's picture off screen from its panel's background and an image list frame, so
 * that the target receives one finished copy without flicker.
 */
#include "editor/controls/PanelFace.h"

#include "editor/SkinPanel.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinImageList.h"
#include "platform/ui/Bitmap.h"

void CopyPanelFace(CDC* dc, const CSkinPanel* owner, int x, int y, int width, int height) {
  // Without an owner or a background the context keeps what it held.
  CSkinBitmap* face = owner != nullptr ? owner->GetBackground() : nullptr;
  // Blit takes source edges, not a size: x 10 with width 20 reads columns 10 to 29.
  if (face != nullptr) face->Blit(dc, 0, 0, x, y, x + width, y + height, SRCCOPY);
}

void DrawFrameOverPanelFace(CDC* target, const CSkinPanel* owner, int x, int y, int width, int height,
                            const CSkinImageList* images, int frame) {
  if (target == nullptr || images == nullptr || width <= 0 || height <= 0) return;
  CBitmap work;
  if (!work.CreateCompatibleBitmap(target, width, height)) return;
  CDC workDc;
  workDc.CreateCompatibleDC(target);
  CBitmap* old = workDc.SelectObject(&work);
  CopyPanelFace(&workDc, owner, x, y, width, height);
  images->Draw(&workDc, 0, 0, frame);
  target->BitBlt(0, 0, width, height, &workDc, 0, 0, SRCCOPY);
  workDc.SelectObject(old);
}
