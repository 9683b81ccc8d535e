#include "platform/ui/WindowMessageBox.h"

#include <algorithm>
#include <vector>

#include "platform/StringTable.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiFiber.h"
#include "platform/ui/UiHost.h"

namespace {

struct BoxButton {
  int id;
  const char* text;
};

// The low four bits of the style choose the set, and a value not listed here gets a lone OK. The
// order is the order on screen, left to right, and MB_DEFBUTTON2 refers to the second entry.
std::vector<BoxButton> ButtonsOf(uint32_t style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// The answer that changes nothing: Cancel where there is one, else No, else OK.
int CancellingAnswer(uint32_t style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

constexpr uint32_t kCaptionString = 1;

class CMessageBoxDlg : public CDialog {
 public:
  CMessageBoxDlg(const char* text, const char* caption, uint32_t style, CWnd* owner) : CDialog(0, owner) {
    const std::vector<BoxButton> buttons = ButtonsOf(style);
    // Laid out in dialog units of the box's font (about 6 x 15 pixels per 4 x 8 units).
    CFont font;
    font.CreatePointFont(90, "Arial");
    CBitmap scratch;
    scratch.CreateBitmap(1, 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&scratch);
    dc.SelectObject(&font);
    const int textWidthPx = std::clamp(dc.GetTextExtent(text).cx, 120, 360);
    CRect measure(0, 0, textWidthPx, 0);
    dc.DrawText(text, &measure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    const int letters = font.TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseX = std::max(1, (letters / 26 + 1) / 2), baseY = std::max(1, font.Height());
    const int textW = textWidthPx * 4 / baseX + 4, textH = std::max(measure.Height(), baseY) * 8 / baseY + 2;
    const int buttonsW = static_cast<int>(buttons.size()) * 54;
    m_icon = style & 0x00F0;
    // The icon stands left of the text, as the platform's boxes show it.
    const int iconW = m_icon != 0 ? kIconUnits : 0;
    const int width = std::max(textW + iconW, buttonsW) + 14;

    DialogTemplate t;
    t.caption = caption;
    t.fontFace = "Arial";
    t.fontPoints = 9;
    t.rect = RECT{0, 0, width, textH + 38};
    DialogControl label;
    label.kind = DialogControlKind::Static;
    label.text = text;
    label.rect = RECT{7 + iconW, 7, 7 + iconW + textW, 7 + textH};
    t.controls.push_back(label);
    const int defaultIndex = (style & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    int x = (width - buttonsW) / 2 + 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
      DialogControl button;
      button.kind =
          static_cast<int>(i) == defaultIndex ? DialogControlKind::DefPushButton : DialogControlKind::PushButton;
      button.id = buttons[i].id;
      button.text = buttons[i].text;
      button.rect = RECT{x, textH + 16, x + 50, textH + 30};
      t.controls.push_back(button);
      x += 54;
    }
    SetTemplate(t);
    m_default = buttons[static_cast<size_t>(defaultIndex)].id;
    m_cancel = buttons.size() == 1 ? IDOK : ((style & 0x000F) == MB_YESNO ? 0 : IDCANCEL);
  }
  BOOL OnInitDialog() override {
    if (CWnd* button = GetDlgItem(m_default)) button->SetFocus();
    return 0;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (HIWORD(wParam) != BN_CLICKED) return 0;
    const int id = LOWORD(wParam);
    if (id == IDCANCEL && GetDlgItem(IDCANCEL) == nullptr) {
      // Escape: a box without Cancel closes only as OK does, or not at all.
      if (m_cancel != 0) Answer(m_cancel);
      return 1;
    }
    Answer(id);
    return 1;
  }
  bool Answered() const { return m_answered; }
  void OnPaint() override {
    CDialog::OnPaint();
    if (m_icon == 0) return;
    // A disc in the kind's colour with its sign: question, exclamation, error, information.
    const bool error = m_icon == MB_ICONERROR, warning = m_icon == MB_ICONEXCLAMATION;
    const COLORREF disc = error ? RGB(200, 40, 40) : warning ? RGB(230, 170, 20) : RGB(30, 100, 190);
    const char* sign = error ? "X" : warning ? "!" : m_icon == MB_ICONQUESTION ? "?" : "i";
    CClientDC dc(this);
    const int left = 12, top = CaptionHeight() + 11, size = 30;
    CRgn round;
    round.CreateRoundRectRgn(left, top, left + size, top + size, size, size);
    CBrush brush(disc);
    dc.FillRgn(&round, &brush);
    CFont font;
    font.CreateFont(-20, 0, 0, 0, 700, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect box(left, top, left + size, top + size);
    dc.DrawText(sign, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }

 private:
  static constexpr int kIconUnits = 26;
  uint32_t m_icon = 0;
  void Answer(int id) {
    m_answered = true;
    EndDialog(id);
  }
  int m_default = IDOK;
  int m_cancel = IDCANCEL;
  bool m_answered = false;
};

}  // namespace

int ShowWindowMessageBox(CWnd* owner, const char* text, const char* caption, uint32_t style) {
  text = text != nullptr ? text : "";
  const std::string productCaption = caption != nullptr ? std::string() : LoadString(kCaptionString);
  if (caption == nullptr) caption = productCaption.c_str();
  // A test's recorder answers every box of the process.
  if (MessageBoxHandlerInstalled()) return ShowMessageBox(text, caption, style);
  CUiHost* host = owner != nullptr && owner->GetSafeHwnd() != nullptr ? owner->Host() : nullptr;
  // No editor to show it in, or asked on another thread (the audio thread never waits).
  if (host == nullptr || !host->OnItsThread()) return ShowMessageBoxOnStandardError(text, caption, style);
  CMessageBoxDlg box(text, caption, style, owner);
  const INT_PTR result = box.DoModal();
  if (box.Answered() && result > 0) return static_cast<int>(result);
  // The editor closed under it: nobody answered, so nothing may change.
  if (UiFiber::Abandoning(host)) return CancellingAnswer(style);
  // Shown where no input can ever come: the form without a window answers.
  return DefaultMessageBoxAnswer(style);
}
