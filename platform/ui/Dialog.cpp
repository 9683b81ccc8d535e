#include "platform/ui/Dialog.h"

#include <algorithm>
#include <cstdlib>

#include "platform/MessageBox.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kCaption = RGB(0, 84, 153);

// The three button kinds share one class. A kind outside the switch gives nullptr, and Build
// passes over that entry.
std::unique_ptr<CWnd> NewControl(DialogControlKind kind) {
  switch (kind) {
    case DialogControlKind::PushButton:
    case DialogControlKind::DefPushButton:
    case DialogControlKind::CheckBox: return std::make_unique<CButton>();
    case DialogControlKind::Static: return std::make_unique<CStatic>();
    case DialogControlKind::Edit: return std::make_unique<CEdit>();
    case DialogControlKind::ComboBox: return std::make_unique<CComboBox>();
    case DialogControlKind::UpDown: return std::make_unique<CSpinButtonCtrl>();
    case DialogControlKind::Progress: return std::make_unique<CProgressCtrl>();
  }
  return nullptr;
}

// Prefers the parent's host, then the first active one, then simply the first. The result is
// nullptr only when no host exists, and Build fails in that case.
CUiHost* HostFor(CWnd* parent) {
  if (parent != nullptr && parent->Host() != nullptr) return parent->Host();
  const auto& hosts = CUiContext::Get().Hosts();
  for (CUiHost* host : hosts) {
    if (host->IsActive()) return host;
  }
  return hosts.empty() ? nullptr : hosts.front();
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (control == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = control->GetWindowText();
    return;
  }
  if (auto* edit = dynamic_cast<CEdit*>(control))
    edit->SetText(value);
  else
    control->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  if (dx->Failed()) return;
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (control == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    std::string text = std::to_string(value);
    DDX_Text(dx, id, text);
    return;
  }
  long parsed = 0;
  if (!ParseDialogInt(control->GetWindowText(), parsed) || parsed < -2147483647L - 1 || parsed > 2147483647L) {
    dx->m_pDlgWnd->MessageBox("Please enter an integer.", nullptr, MB_OK | MB_ICONEXCLAMATION);
    control->SetFocus();
    dx->Fail();
    return;
  }
  value = static_cast<int>(parsed);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  auto* button = dynamic_cast<CButton*>(dx->m_pDlgWnd->GetDlgItem(id));
  if (button == nullptr) return;
  if (dx->m_bSaveAndValidate)
    value = button->GetCheck();
  else
    button->SetCheck(value);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* combo = dynamic_cast<CComboBox*>(dx->m_pDlgWnd->GetDlgItem(id));
  if (combo == nullptr) return;
  if (dx->m_bSaveAndValidate)
    index = combo->GetCurSel();
  else
    combo->SetCurSel(index);
}

// Acts in both directions, since a control object has to be attached before either can use it.
// Once it is attached, later calls find it in place and change nothing.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  auto* dialog = dynamic_cast<CDialog*>(dx->m_pDlgWnd);
  if (dialog == nullptr || !dialog->AdoptControl(id, control)) dx->Fail();
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parentWindow(parent) {}

CDialog::~CDialog() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void CDialog::SetTemplate(const DialogTemplate& dialogTemplate) {
  m_template = dialogTemplate;
  m_haveTemplate = true;
}

CRect CDialog::ControlRect(const DialogControl& control) const {
  CRect r(control.rect);
  // Scaling comes first, because the caption's height is already in pixels. OnPaint draws the
  // caption inside the client area, so the controls must start below it.
  MapDialogRect(&r);
  r.OffsetRect(0, CaptionHeight());
  return r;
}

void CDialog::MapDialogRect(RECT* rect) const {
  if (rect == nullptr) return;
  // Multiplying before dividing keeps the fraction until the end: with m_baseX 6, 54 units give
  // 324 / 4 = 81 pixels, where 54 / 4 first would give 78.
  rect->left = rect->left * m_baseX / 4;
  rect->right = rect->right * m_baseX / 4;
  rect->top = rect->top * m_baseY / 8;
  rect->bottom = rect->bottom * m_baseY / 8;
}

bool CDialog::Build(CWnd* parentWindow, bool visible) {
  if (!m_haveTemplate) {
    if (!LoadDialogTemplate(m_templateId, m_template)) return false;
    m_haveTemplate = true;
  }
  CUiHost* host = HostFor(parentWindow);
  if (host == nullptr) return false;
  // Dialog units follow the font: a quarter of its average letter width, an eighth of its height.
  if (m_dialogFont.CreatePointFont(m_template.fontPoints * 10, m_template.fontFace.c_str())) {
    const int letters = m_dialogFont.TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The sample has 52 letters, so letters / 26 is twice their average width, and adding 1 before
    // halving rounds it. A width of 338 gives 13, then 14 / 2 = 7. The floor of 1 keeps dialogs
    // from shrinking to nothing.
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, m_dialogFont.Height());
  }
  CRect size(0, 0, m_template.rect.right - m_template.rect.left, m_template.rect.bottom - m_template.rect.top);
  MapDialogRect(&size);
  size.bottom += CaptionHeight();
  CWnd* root = host->Root();
  // The window hangs under the host's root, not under the parent passed in, which only helps to
  // choose the host.
  const DWORD style = WS_CHILD | WS_POPUP | (visible ? DWORD{WS_VISIBLE} : 0u);
  if (!CWnd::Create(nullptr, m_template.caption.c_str(), style, size, root, 0)) return false;
  SetFont(m_dialogFont.GetSafeHandle() != nullptr ? &m_dialogFont : nullptr, 0);
  CenterWindow();
  m_owned.clear();
  for (const DialogControl& c : m_template.controls) {
    std::unique_ptr<CWnd> control = NewControl(c.kind);
    // An entry whose control cannot be made is dropped and the rest of the dialog is still built.
    if (control == nullptr || !CreateDialogControl(*control, c, ControlRect(c), this)) continue;
    m_owned.push_back(std::move(control));
  }
  // Must precede WM_INITDIALOG, so that a spin position set in OnInitDialog can already show in
  // its buddy.
  LinkBuddies();
  const BOOL focusFirst = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
  // The handler may have destroyed the window. A result of 0 from it means that it has placed the
  // focus itself.
  if (GetSafeHwnd() == nullptr) return false;
  if (focusFirst) FocusFirst();
  return true;
}

void CDialog::LinkBuddies() {
  CWnd* previous = nullptr;
  for (const DialogControl& c : m_template.controls) {
    CWnd* window = GetDlgItem(c.id);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(window); spin != nullptr && previous != nullptr)
      spin->SetBuddy(previous);
    if (window != nullptr) previous = window;
  }
}

void CDialog::FocusFirst() {
  for (CWnd* child : Children()) {
    if ((child->GetStyle() & WS_TABSTOP) && child->IsWindowEnabled()) {
      child->SetFocus();
      return;
    }
  }
  SetFocus();
}

bool CDialog::AdoptControl(int id, CWnd& control) {
  CWnd* existing = GetDlgItem(id);
  if (existing == &control) return true;
  const DialogControl* entry = nullptr;
  for (const DialogControl& c : m_template.controls) {
    if (c.id == id) entry = &c;
  }
  if (entry == nullptr || existing == nullptr) return false;
  const std::string text = existing->GetWindowText();
  const DWORD disabled = existing->GetStyle() & WS_DISABLED;
  // The new window takes the old one's place in the tab order.
  const auto& siblings = Children();
  const auto at = std::find(siblings.begin(), siblings.end(), existing);
  CWnd* below = at + 1 != siblings.end() ? *(at + 1) : nullptr;
  existing->DestroyWindow();
  m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(),
                               [existing](const std::unique_ptr<CWnd>& w) { return w.get() == existing; }),
                m_owned.end());
  if (!CreateDialogControl(control, *entry, ControlRect(*entry), this)) return false;
  control.SetWindowText(text);
  control.ModifyStyle(0, disabled);
  if (below != nullptr) control.SetWindowPos(below, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  LinkBuddies();
  return true;
}

INT_PTR CDialog::DoModal() {
  if (GetSafeHwnd() != nullptr) return -1;
  CWnd* previousFocus = GetFocus();
  // The handle is kept rather than the pointer, since the window that had the focus may vanish
  // while the dialog runs. It is looked up again at the end.
  const HWND previousHwnd = previousFocus != nullptr ? previousFocus->GetSafeHwnd() : nullptr;
  if (!Build(m_parentWindow, true)) {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    return -1;
  }
  SetModalFallback(IDCANCEL);
  // Tells EndDialog that there is a loop to end; without the flag it would merely hide the window.
  m_runningModal = true;
  const int result = RunModalLoop();
  m_runningModal = false;
  // From here the controls' contents are gone, so callers of DoModal must rely on variables that
  // UpdateData has saved.
  DestroyWindow();
  m_owned.clear();
  if (CWnd* back = FromHandle(previousHwnd)) back->SetFocus();
  return result;
}

// An id of 0 keeps the template in use, and a different id discards it, including one given by
// SetTemplate. The window starts hidden, so the caller has to show it.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (GetSafeHwnd() != nullptr) return 0;
  if (templateId != 0 && templateId != m_templateId) {
    m_templateId = templateId;
    m_haveTemplate = false;
  }
  m_parentWindow = parent;
  if (Build(parent, false)) return 1;
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  return 0;
}

void CDialog::EndDialog(int result) {
  if (m_runningModal) {
    EndModalLoop(result);
    return;
  }
  // A dialog made by Create is only hidden: its window and contents remain, and a further Create
  // returns 0 until the window is destroyed.
  ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(0);
  // A result of 1 makes Build put the focus on the first control that takes it.
  return 1;
}

void CDialog::OnOK() {
  // When a field is refused the dialog stays open for the user to correct it. OnCancel skips this
  // step, so the variables are not saved.
  if (!UpdateData(1)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// With 0 the variables go into the controls, otherwise the controls are read back. Saving is not
// all or nothing: fields exchanged before a failing one have already changed their variables.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.Failed() ? 0 : 1;
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr) return;
  if (auto* edit = dynamic_cast<CEdit*>(control))
    edit->SetText(text);
  else
    control->SetWindowText(text);
}

int CDialog::GetDlgItemText(int id, std::string& text) const {
  CWnd* control = GetDlgItem(id);
  text = control != nullptr ? control->GetWindowText() : std::string();
  return static_cast<int>(text.size());
}

void CDialog::SetDlgItemInt(int id, int value, BOOL) { SetDlgItemText(id, std::to_string(value)); }

// 0 is returned both for a real zero and for text that is no int; only translated tells them
// apart. The last argument is ignored and the number is always read as signed.
int CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL) const {
  std::string text;
  GetDlgItemText(id, text);
  long value = 0;
  const bool ok = ParseDialogInt(text, value) && value >= -2147483647L - 1 && value <= 2147483647L;
  if (translated != nullptr) *translated = ok ? 1 : 0;
  return ok ? static_cast<int>(value) : 0;
}

void CDialog::CheckDlgButton(int id, int check) {
  if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id))) button->SetCheck(check);
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
  return button != nullptr ? static_cast<UINT>(button->GetCheck()) : 0;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control != nullptr) control->SetFocus();
}

// The first default push button of the template counts; without one, Enter acts as IDOK.
int CDialog::DefaultButtonId() const {
  for (const DialogControl& c : m_template.controls) {
    if (c.kind == DialogControlKind::DefPushButton) return c.id;
  }
  return IDOK;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  if (LOWORD(wParam) == IDOK) {
    OnOK();
    return 1;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    OnCancel();
    return 1;
  }
  return 0;
}

void CDialog::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_RETURN) {
    CWnd* button = GetDlgItem(DefaultButtonId());
    if (button == nullptr || button->IsWindowEnabled())
      SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(DefaultButtonId()), BN_CLICKED), 0);
    return;
  }
  if (key == VK_ESCAPE) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return;
  }
  if (key != VK_TAB) return;
  // Tab moves the focus to the next control that takes it.
  const auto& children = Children();
  CWnd* focus = GetFocus();
  auto start = std::find(children.begin(), children.end(), focus);
  for (size_t step = 1; step <= children.size(); ++step) {
    const size_t base = start == children.end() ? children.size() - 1 : static_cast<size_t>(start - children.begin());
    CWnd* next = children[(base + step) % children.size()];
    if ((next->GetStyle() & WS_TABSTOP) && next->IsWindowEnabled()) {
      next->SetFocus();
      return;
    }
  }
}

void CDialog::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  CBrush* brush = OnCtlColor(&dc, this, CTLCOLOR_DLG);
  // A brush from OnCtlColor overrides the standard face colour.
  dc.FillSolidRect(r, brush != nullptr ? brush->Colour() : kFace);
  if (!m_template.hasCaption) return;
  dc.FillSolidRect(0, 0, r.Width(), kCaptionHeight, kCaption);
  if (CFont* font = GetFont()) dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect title(6, 0, r.right - 6, kCaptionHeight);
  dc.DrawText(GetWindowText(), &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  CBrush frame(kCaption);
  dc.FrameRect(&r, &frame);
}

LRESULT CDialog::OnNcHitTest(CPoint screenPoint) {
  CPoint p = screenPoint;
  ScreenToClient(&p);
  // The caption is part of the client area, so it has to be reported here for the strip to act as
  // a title bar.
  if (m_template.hasCaption && p.y >= 0 && p.y < kCaptionHeight) return HTCAPTION;
  return CWnd::OnNcHitTest(screenPoint);
}
