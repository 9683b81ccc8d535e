#include "editor/controls/PanelFace.h"

#include "editor/SkinPanel.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinControl.h"

void DrawPanelFace(const CSkinControl& control, CDC* dc) {
  CSkinPanel* owner = control.GetOwner();
  CSkinBitmap* face = owner != nullptr ? owner->GetBackground() : nullptr;
  if (face == nullptr) return;
  face->Blit(dc, 0, 0, control.X(), control.Y(), control.X() + control.Width(), control.Y() + control.Height());
}
