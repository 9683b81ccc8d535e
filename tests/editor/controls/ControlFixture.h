#pragma once
#include <memory>

#include "editor/controls/SkinBitmap.h"
#include "tests/editor/PanelFixture.h"

constexpr int kTestFace = 423;  // 490 x 280
constexpr COLORREF kKeyBlue = RGB(0, 0, 255);

constexpr ParamId PartParamId(uint32_t number, uint32_t part) { return MakeParamId(kGroupPart, number, part); }

// A panel holding the one control a record makes, opened on the headless screen.
class ControlFixture : public PanelFixture {
 protected:
  template <typename Control>
  Control* Open(const LayoutRecord& record) {
    m_record = record;
    m_layout = {3, kTestFace, &m_record, 1};
    m_panel = std::make_unique<CTablePanel>(&m_layout);
    EXPECT_TRUE(m_panel->Open(host.Root(), &model()));
    host.Pump();
    EXPECT_EQ(m_panel->Controls().size(), 1u);
    return m_panel->Controls().empty() ? nullptr : dynamic_cast<Control*>(m_panel->Controls()[0]);
  }
  void Pump() {
    UiClock::Advance(1000);
    host.Pump();
  }
  // Pixels of the control on screen that differ from the skin's frame at
  // (left, 0) laid over the panel face (the key colour shows the face).
  int Mismatches(const CSkinControl* control, int bitmapId, int left, int top = 0) {
    CSkinBitmap* skin = CSkinCache::GetBitmap(bitmapId);
    CSkinBitmap* face = CSkinCache::GetBitmap(kTestFace);
    if (skin == nullptr || face == nullptr) return -1;
    int n = 0;
    for (int y = 0; y < control->Height(); ++y) {
      for (int x = 0; x < control->Width(); ++x) {
        COLORREF want = skin->Surface().GetPixel(left + x, top + y);
        if (want == kKeyBlue) want = face->Surface().GetPixel(control->X() + x, control->Y() + y);
        const CPoint at = On(control, x, y);
        n += host.Surface().GetPixel(at.x, at.y) != want;
      }
    }
    return n;
  }

  LayoutRecord m_record{};
  LayoutHeader m_layout{};
  std::unique_ptr<CTablePanel> m_panel;
};
