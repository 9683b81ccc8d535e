/*
 * Runs a popup menu as a modal loop and returns the id that was chosen. TrackPopupMenu keeps a
 * CMenuTracker on its stack, publishes it in g_tracker and calls Run, which opens the first level,
 * captures the mouse and loops. The level windows pass their input to the tracker as screen
 * points; it finds the item hit, moves the selection and opens or closes submenus. End stops the
 * loop with an id, or 0 for none, and Run then closes the levels. The handlers reach the tracker
 * through g_tracker alone, so it must be set before Run.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/UiHost.h"

// The showing of popup menus: one window per open level (the menu and the
// submenus opened from it), drawn above everything in the owner's host. The
// first level holds the mouse capture and routes input for all levels.

namespace {

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kFrame = RGB(120, 120, 120);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kGreyText = RGB(160, 160, 160);
constexpr int kTextItemHeight = 18;
constexpr int kSeparatorHeight = 7;
constexpr int kMarkWidth = 18;
constexpr int kArrowWidth = 16;

// Made on first use and never deleted, so the reference stays valid until the process ends.
const CFont& MenuFont() {
  static CFont* font = [] {
    auto* f = new CFont;
    f->CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
    return f;
  }();
  return *font;
}

// Resolves the & prefixes: "&Open" gives "Open", "A&&B" gives "A&B", and a lone & at the end is
// dropped. A tab becomes four spaces. Layout measures and OnPaint draws this same text, so the
// width fits.
std::string ShownText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&' && i + 1 < text.size()) {
      out.push_back(text[++i]);
    } else if (c == '\t') {
      out += "    ";
    } else if (c != '&') {
      out.push_back(c);
    }
  }
  return out;
}

// The window of one open level. It lays out, paints and hit-tests its items, but leaves what input
// means to the tracker, because the captured first level also receives input aimed at the
// submenus.
class CMenuLevelWnd : public CWnd {
 public:
  CMenuLevelWnd(HMENU menu, CMenu* maker) : m_menu(menu), m_maker(maker) {}
  bool Open(CWnd* root, POINT at, UINT flags, int avoidLeft);
  int ItemAt(POINT client) const;
  // An index out of range gives an empty rectangle, which FindItem takes as "no such item".
  CRect ItemRect(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_rects.size() ? m_rects[static_cast<size_t>(index)] : CRect();
  }
  HMENU Menu() const { return m_menu; }
  const MenuItem* Item(int index) const;
  int ItemCount() const { return static_cast<int>(m_rects.size()); }
  void Select(int index);
  int Selected() const { return m_selected; }

  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnRButtonUp(UINT flags, CPoint point) override { OnLButtonUp(flags, point); }
  // The second press of a quick pair arrives as a double click, so it is handled as a plain press.
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnCaptureChanged(CWnd* window) override;

 private:
  void Layout();
  HMENU m_menu;
  CMenu* m_maker;
  // Client rectangles, one per menu item in the same order, as they were when Layout ran.
  std::vector<CRect> m_rects;
  std::vector<int> m_columnBars;  // x of the bars between columns
  int m_selected = -1;
};

// Holds the stack of open levels: index 0 is the menu itself, and each further entry was opened
// from the selected item of the one before it. Levels are added and removed at the end only.
class CMenuTracker {
 public:
  CMenuTracker(HMENU menu, CMenu* maker, CWnd* root) : m_root(root), m_maker(maker), m_menu(menu) {}
  ~CMenuTracker() { CloseFrom(0); }
  UINT Run(POINT rootPoint, UINT flags);
  void Move(POINT screen);
  void Press(POINT screen);
  void Release(POINT screen);
  void Key(UINT key);
  void End(UINT id);
  bool FindItem(HMENU menu, UINT position, RECT* rect) const;
  bool Running() const { return !m_levels.empty(); }
  HMENU Menu() const { return m_menu; }

 private:
  // The deepest level under a screen point, or -1.
  int LevelAt(POINT screen, int* item) const;
  void OpenSubmenu(int level);
  void CloseFrom(int level);
  void Choose(int level, int item);

  CWnd* m_root;
  CMenu* m_maker;
  HMENU m_menu;
  std::vector<std::unique_ptr<CMenuLevelWnd>> m_levels;
};

CMenuTracker* g_tracker = nullptr;

// Looks the menu up again on each call, so a menu that has gone or lost items gives null instead
// of a stale item.
const MenuItem* CMenuLevelWnd::Item(int index) const {
  MenuData* data = LiveMenu(m_menu);
  if (data == nullptr || index < 0 || static_cast<size_t>(index) >= data->items.size()) return nullptr;
  return &data->items[static_cast<size_t>(index)];
}

// Measures the items first, then places them. An item gets its top and bottom at once, but its
// left and right only when its column closes and the widest item is known.
void CMenuLevelWnd::Layout() {
  MenuData* data = LiveMenu(m_menu);
  m_rects.clear();
  m_columnBars.clear();
  if (data == nullptr) return;
  const CFont& font = MenuFont();
  std::vector<CSize> sizes;
  for (const MenuItem& item : data->items) {
    if (item.flags & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT mis;
      mis.itemID = item.id;
      mis.itemData = item.data;
      if (m_maker != nullptr) m_maker->MeasureItem(&mis);
      sizes.emplace_back(static_cast<int>(mis.itemWidth), static_cast<int>(mis.itemHeight));
    } else if (item.flags & MF_SEPARATOR) {
      sizes.emplace_back(0, kSeparatorHeight);
    } else {
      sizes.emplace_back(kMarkWidth + font.TextWidth(ShownText(item.text)) + kArrowWidth, kTextItemHeight);
    }
  }
  // Columns: each break starts a new one; items of a column share its widest width.
  int x = 1, y = 1, columnStart = 0, columnWidth = 0, tallest = 0;
  // Gives the items from columnStart up to end their common width and moves x to the column's
  // right edge.
  auto closeColumn = [&](size_t end) {
    for (size_t k = static_cast<size_t>(columnStart); k < end; ++k) {
      m_rects[k].left = x;
      m_rects[k].right = x + columnWidth;
    }
    x += columnWidth;
  };
  for (size_t i = 0; i < data->items.size(); ++i) {
    const UINT flags = data->items[i].flags;
    // A break on the first item is ignored, since it would only close an empty column.
    if (i > 0 && (flags & (MF_MENUBARBREAK | MF_MENUBREAK))) {
      closeColumn(i);
      if (flags & MF_MENUBARBREAK) {
        // The bar gets a gap of three pixels. With columns 100 and 60 wide, the first spans 1 to
        // 101, 101 is stored, the second spans 104 to 164, and OnPaint draws the bar at 102, the
        // middle of the gap.
        m_columnBars.push_back(x);
        x += 3;
      }
      columnStart = static_cast<int>(i);
      columnWidth = 0;
      y = 1;
    }
    m_rects.emplace_back(0, y, 0, y + sizes[i].cy);
    y += sizes[i].cy;
    tallest = std::max(tallest, y);
    columnWidth = std::max(columnWidth, std::max(sizes[i].cx, 40));
  }
  closeColumn(data->items.size());
  m_columnBars.push_back(x);  // the right edge, used for the window width
  (void)tallest;
}

// Sizes the window from the layout and places it in root's client coordinates. avoidLeft is the
// parent level's left edge, or -1 for the first level. In an area 800 wide, a submenu of width 150
// wanted at 700 beside a parent that starts at 600 would end at 850, so it opens at 450 and ends
// where the parent begins.
bool CMenuLevelWnd::Open(CWnd* root, POINT at, UINT flags, int avoidLeft) {
  Layout();
  int width = m_columnBars.empty() ? 2 : m_columnBars.back() + 1;
  int height = 2;
  // Item bottoms are exclusive, so the extra pixel is the lower frame line: three text items end
  // at 55 and give a height of 56.
  for (const CRect& r : m_rects) height = std::max(height, r.bottom + 1);
  // The last entry is the window's right edge, not a bar, so it must go before OnPaint draws the
  // bars.
  m_columnBars.pop_back();
  CRect area;
  root->GetClientRect(&area);
  int x = at.x, y = at.y;
  if (flags & TPM_RIGHTALIGN) x -= width;
  else if (flags & TPM_CENTERALIGN) x -= width / 2;
  // Kept inside the host's area; a submenu that would leave it on the right opens to the left of its parent.
  if (x + width > area.right) x = avoidLeft >= 0 ? avoidLeft - width : area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  // These limits come last, so a menu larger than the area keeps its top left corner in view.
  x = std::max(x, 0);
  y = std::max(y, 0);
  return Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_POPUP, CRect(x, y, x + width, y + height), root, 0) != 0;
}

// A point on the frame or in the gap between columns gives -1; separators and grey items are still
// hit.
int CMenuLevelWnd::ItemAt(POINT client) const {
  for (size_t i = 0; i < m_rects.size(); ++i) {
    if (m_rects[i].PtInRect(client)) return static_cast<int>(i);
  }
  return -1;
}

void CMenuLevelWnd::Select(int index) {
  if (index == m_selected) return;
  m_selected = index;
  Invalidate(0);
}

void CMenuLevelWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, kFace);
  CBrush frame(kFrame);
  dc.FrameRect(&client, &frame);
  for (int bar : m_columnBars) dc.FillSolidRect(bar + 1, 1, 1, client.Height() - 2, kFrame);
  const CFont& font = MenuFont();
  dc.SelectObject(const_cast<CFont*>(&font));
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < ItemCount(); ++i) {
    const MenuItem* item = Item(i);
    // The menu may have become shorter since Layout made the rectangles.
    if (item == nullptr) break;
    const CRect r = m_rects[static_cast<size_t>(i)];
    // A separator can be selected by the mouse but is not drawn as such.
    const bool selected = i == m_selected && !(item->flags & MF_SEPARATOR);
    const bool grey = (item->flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (item->flags & MF_OWNERDRAW) {
      DRAWITEMSTRUCT dis;
      dis.itemID = item->id;
      dis.itemState = (selected ? UINT{ODS_SELECTED} : 0u) | ((item->flags & MF_CHECKED) ? UINT{ODS_CHECKED} : 0u) |
                      (grey ? UINT{ODS_GRAYED} : 0u);
      dis.hwndItem = GetSafeHwnd();
      dis.hDC = &dc;
      dis.rcItem = r;
      dis.itemData = item->data;
      // The maker draws the whole item; the highlight, text, check mark and arrow below are
      // skipped for it.
      if (m_maker != nullptr) m_maker->DrawItem(&dis);
      continue;
    }
    if (item->flags & MF_SEPARATOR) {
      dc.FillSolidRect(r.left + 2, r.top + kSeparatorHeight / 2, r.Width() - 4, 1, kFrame);
      continue;
    }
    if (selected) dc.FillSolidRect(r, kHighlight);
    const COLORREF text = grey ? kGreyText : (selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    dc.SetTextColor(text);
    CRect textRect(r.left + kMarkWidth, r.top, r.right - kArrowWidth, r.bottom);
    // ShownText has already resolved the prefixes, so DT_NOPREFIX keeps the & of "A&B" from being
    // read as one again.
    dc.DrawText(ShownText(item->text), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    if (item->flags & MF_CHECKED) {
      DrawCheckMark(dc, CRect(r.left + 2, r.top + (r.Height() - 13) / 2, r.left + 15, r.top + (r.Height() + 13) / 2), text);
    }
    if (item->flags & MF_POPUP) {
      const int cx = r.right - 10, cy = r.top + r.Height() / 2;
      // Four columns of 7, 5, 3 and 1 pixels, centred on cy, make a triangle pointing right.
      for (int k = 0; k < 4; ++k) dc.FillSolidRect(cx + k, cy - 3 + k, 1, 7 - 2 * k, text);
    }
  }
}

// The point is relative to the window that got the message, which may not be the level under the
// mouse, so it goes on as a screen point.
void CMenuLevelWnd::OnMouseMove(UINT, CPoint point) {
  ClientToScreen(&point);
  if (g_tracker != nullptr) g_tracker->Move(point);
}

void CMenuLevelWnd::OnLButtonDown(UINT, CPoint point) {
  ClientToScreen(&point);
  if (g_tracker != nullptr) g_tracker->Press(point);
}

void CMenuLevelWnd::OnLButtonUp(UINT, CPoint point) {
  ClientToScreen(&point);
  if (g_tracker != nullptr) g_tracker->Release(point);
}

void CMenuLevelWnd::OnKeyDown(UINT key, UINT, UINT) {
  if (g_tracker != nullptr) g_tracker->Key(key);
}

void CMenuLevelWnd::OnCaptureChanged(CWnd* window) {
  // Something else took the mouse: the menu closes, as it would on the platform.
  if (g_tracker != nullptr && window != this && g_tracker->Running()) g_tracker->End(0);
}

// Shows the menu at a point in root's client coordinates and returns the chosen id. The result is
// 0 both when the menu is dismissed and when its window can't be created.
UINT CMenuTracker::Run(POINT rootPoint, UINT flags) {
  auto first = std::make_unique<CMenuLevelWnd>(m_menu, m_maker);
  if (!first->Open(m_root, rootPoint, flags, -1)) return 0;
  // Stays valid throughout the loop, as Move and Key close levels from 1 upwards only.
  CMenuLevelWnd* level0 = first.get();
  m_levels.push_back(std::move(first));
  level0->SetCapture();
  level0->SetModalFallback(0);
  // The result is taken before CloseFrom, which ends the loop again with 0.
  const int result = level0->RunModalLoop();
  CloseFrom(0);
  return static_cast<UINT>(result);
}

int CMenuTracker::LevelAt(POINT screen, int* item) const {
  // Searched from the deepest level, because submenus lie above their parents where they overlap.
  for (int level = static_cast<int>(m_levels.size()) - 1; level >= 0; --level) {
    const CMenuLevelWnd& w = *m_levels[static_cast<size_t>(level)];
    CRect r;
    w.GetWindowRect(&r);
    if (!r.PtInRect(screen)) continue;
    CPoint client(screen);
    w.ScreenToClient(&client);
    *item = w.ItemAt(client);
    return level;
  }
  *item = -1;
  return -1;
}

// Outside all levels the selection stays as it is. On a level, a new item closes everything deeper
// and then opens its own submenu, if it has one and isn't grey.
void CMenuTracker::Move(POINT screen) {
  int item = -1;
  const int level = LevelAt(screen, &item);
  if (level < 0) return;
  CMenuLevelWnd& w = *m_levels[static_cast<size_t>(level)];
  // Coming back from a submenu to the item that opened it changes nothing, so the submenu stays
  // open.
  if (item == w.Selected()) return;
  // Must come before OpenSubmenu, which opens the submenu of the selected item.
  w.Select(item);
  CloseFrom(level + 1);
  const MenuItem* it = w.Item(item);
  if (it != nullptr && (it->flags & MF_POPUP) && !(it->flags & (MF_GRAYED | MF_DISABLED))) OpenSubmenu(level);
}

// Only a press outside all levels acts, and it dismisses the menu; inside, the choice waits for
// the release.
void CMenuTracker::Press(POINT screen) {
  int item = -1;
  const int level = LevelAt(screen, &item);
  if (level < 0) End(0);
}

void CMenuTracker::Release(POINT screen) {
  int item = -1;
  const int level = LevelAt(screen, &item);
  // A release outside is ignored, so letting go of the button that brought the menu up doesn't
  // close it.
  if (level < 0 || item < 0) return;
  Choose(level, item);
}

// Separators and grey items do nothing and leave the menu open. A popup item opens its submenu
// unless a deeper level is already showing; any other item ends the menu with its id.
void CMenuTracker::Choose(int level, int item) {
  CMenuLevelWnd& w = *m_levels[static_cast<size_t>(level)];
  const MenuItem* it = w.Item(item);
  if (it == nullptr || (it->flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) return;
  if (it->flags & MF_POPUP) {
    w.Select(item);
    if (static_cast<int>(m_levels.size()) <= level + 1) OpenSubmenu(level);
    return;
  }
  End(it->id);
}

// Keys act on the deepest level. Escape and Left close one submenu at a time; on the first level
// Escape dismisses the menu and Left does nothing.
void CMenuTracker::Key(UINT key) {
  if (m_levels.empty()) return;
  const int level = static_cast<int>(m_levels.size()) - 1;
  CMenuLevelWnd& w = *m_levels.back();
  if (key == VK_ESCAPE || key == VK_LEFT) {
    if (level == 0) {
      if (key == VK_ESCAPE) End(0);
      return;
    }
    CloseFrom(level);
    return;
  }
  if (key == VK_DOWN || key == VK_UP) {
    const int count = w.ItemCount();
    if (count == 0) return;
    int i = w.Selected();
    // Wraps at both ends and skips separators, but stops on grey items. With four items and a
    // separator at 2, Down goes from 1 to 3 and then to 0; with nothing selected (-1), Down starts
    // at 0 and Up at 3. The step limit ends the search in a menu of separators only.
    for (int step = 0; step < count; ++step) {
      i = key == VK_DOWN ? (i + 1) % count : (i <= 0 ? count - 1 : i - 1);
      const MenuItem* it = w.Item(i);
      if (it != nullptr && !(it->flags & MF_SEPARATOR)) break;
    }
    w.Select(i);
    return;
  }
  if (key == VK_RIGHT) {
    const MenuItem* it = w.Item(w.Selected());
    if (it != nullptr && (it->flags & MF_POPUP)) OpenSubmenu(level);
    return;
  }
  if (key == VK_RETURN && w.Selected() >= 0) Choose(level, w.Selected());
}

// Opens the submenu of the selected item of this level and adds it to the end of m_levels, so the
// level must be the deepest one for index and nesting to agree.
void CMenuTracker::OpenSubmenu(int level) {
  CMenuLevelWnd& parent = *m_levels[static_cast<size_t>(level)];
  const MenuItem* it = parent.Item(parent.Selected());
  if (it == nullptr || LiveMenu(it->submenu) == nullptr) return;
  MenuData* data = LiveMenu(it->submenu);
  // A submenu without a maker of its own has its owner-drawn items handled by the maker of the top
  // menu.
  CMenu* maker = data->maker != nullptr ? data->maker : m_maker;
  CRect itemRect = parent.ItemRect(parent.Selected());
  parent.ClientToScreen(&itemRect);
  m_root->ScreenToClient(&itemRect);
  CRect parentRect;
  parent.GetWindowRect(&parentRect);
  m_root->ScreenToClient(&parentRect);
  auto sub = std::make_unique<CMenuLevelWnd>(it->submenu, maker);
  // One pixel up makes up for the frame: for a parent item at 200 the window starts at 199 and its
  // first item at 200.
  if (!sub->Open(m_root, POINT{parentRect.right, itemRect.top - 1}, TPM_LEFTALIGN, parentRect.left)) return;
  m_levels.push_back(std::move(sub));
}

// Closes this level and all deeper ones, the deepest first.
void CMenuTracker::CloseFrom(int level) {
  while (static_cast<int>(m_levels.size()) > level && !m_levels.empty()) {
    std::unique_ptr<CMenuLevelWnd> w = std::move(m_levels.back());
    // Removed from the list before the capture is released, so Running is already false for the
    // first level and OnCaptureChanged doesn't call End.
    m_levels.pop_back();
    if (m_levels.empty() && CWnd::GetCapture() == w.get()) {
      w->EndModalLoop(0);
      ReleaseCapture();
    }
    w->DestroyWindow();
  }
}

// Only stops the loop; the windows stay until Run closes them. An item whose id is 0 can't be told
// from a dismissal.
void CMenuTracker::End(UINT id) {
  if (m_levels.empty()) return;
  m_levels.front()->EndModalLoop(static_cast<int>(id));
}

bool CMenuTracker::FindItem(HMENU menu, UINT position, RECT* rect) const {
  for (const auto& level : m_levels) {
    if (level->Menu() != menu) continue;
    CRect r = level->ItemRect(static_cast<int>(position));
    if (r.IsRectEmpty()) return false;
    level->ClientToScreen(&r);
    *rect = r;
    return true;
  }
  return false;
}

}  // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
  // One menu shows at a time: a call made while another is up, for instance from a DrawItem,
  // returns 0.
  if (g_tracker != nullptr || LiveMenu(m_hMenu) == nullptr) return 0;
  CUiHost* host = owner != nullptr ? owner->Host() : nullptr;
  if (host == nullptr) return 0;
  // Taken before the loop because messages run in it; afterwards only the handle is used, not
  // owner.
  const HWND ownerHwnd = owner->GetSafeHwnd();
  CWnd* root = host->Root();
  POINT at{x, y};
  root->ScreenToClient(&at);
  MenuData* data = LiveMenu(m_hMenu);
  CMenuTracker tracker(m_hMenu, data->maker != nullptr ? data->maker : this, root);
  g_tracker = &tracker;
  const UINT chosen = tracker.Run(at, flags);
  g_tracker = nullptr;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, not sent, so the owner handles the command after this call has returned. MAKEWPARAM
  // keeps the low 16 bits of the id.
  if (chosen != 0) ::PostMessage(ownerHwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return 1;
}

// The owner isn't looked at: with one tracker at a time, the menu handle is enough to find the
// level.
BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect) {
  if (g_tracker == nullptr || rect == nullptr) return 0;
  return g_tracker->FindItem(menu, position, rect) ? 1 : 0;
}

HMENU GetShowingMenu() { return g_tracker != nullptr ? g_tracker->Menu() : nullptr; }
