#pragma once
#include <string>

#include "editor/controls/SkinControl.h"
#include "editor/controls/SkinFonts.h"

struct LayoutRecord;

// A fixed label from the string table, drawn over the panel face.
class CStaticLabel : public CSkinControl {
 public:
  void Init(uint32_t stringId, int left, int top, int right, int bottom, COLORREF colour);
  bool Create(CSkinPanel* owner) override;
  void Draw(CDC* dc) override;
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
  CSkinFont m_font;
};

// A label of the record's string in black (the settings page's colour);
// panels that want another colour make their own.
CSkinControl* MakeStaticLabel(const LayoutRecord& record);
