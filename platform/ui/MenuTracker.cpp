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
// first level holds the mouse capture and routes input for all levels. Each
// editor (host) may show a menu of its own at the same time.
//
// Every level lies wholly inside the host's window, placed as the platform
// places menus on a screen: at the point, flipped to the other side of it (a
// submenu to the other side of its parent) where it does not fit, shifted in
// where neither side has room; a level taller than the window continues in
// further columns, and one too wide even then narrows its columns, so that
// every item can be reached.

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

class CMenuTracker;

class CMenuLevelWnd : public CWnd {
 public:
  CMenuLevelWnd(HMENU menu, CMenu* maker, CMenuTracker* tracker) : m_menu(menu), m_maker(maker), m_tracker(tracker) {}
  // A first level at a point (root client coordinates), or a submenu beside its parent's rectangle.
  bool OpenAt(CWnd* root, POINT at, UINT flags);
  bool OpenBeside(CWnd* root, const CRect& parent, int itemTop);
  int ItemAt(POINT client) const;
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
  // Lays the items out within `limit`; returns the level's size.
  CSize Layout(CSize limit);
  // Columns as the menu breaks them (only where the next item would pass
  // `maxHeight` when `onlyHeight`), each at most `columnWidthLimit` wide when
  // that is above 0; returns the size.
  CSize Flow(const std::vector<CSize>& sizes, bool onlyHeight, int maxHeight, int columnWidthLimit);
  bool CreateAt(CWnd* root, const CRect& rect);
  HMENU m_menu;
  CMenu* m_maker;
  CMenuTracker* m_tracker;
  std::vector<CRect> m_rects;
  std::vector<int> m_columnBars;  // x of the bars between columns
  int m_selected = -1;
};

class CMenuTracker {
 public:
  CMenuTracker(HMENU menu, CMenu* maker, CWnd* root) : m_root(root), m_maker(maker), m_menu(menu) {}
  CWnd* Root() const { return m_root; }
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

// The menus showing now, in the order they opened (one per host at most).
std::vector<CMenuTracker*> g_trackers;

constexpr int kMinColumnWidth = 40;
constexpr int kBarWidth = 3;

// Looks the menu up again on each call, so a menu that has gone or lost items gives null instead
// of a stale item.
const MenuItem* CMenuLevelWnd::Item(int index) const {
  MenuData* data = LiveMenu(m_menu);
  if (data == nullptr || index < 0 || static_cast<size_t>(index) >= data->items.size()) return nullptr;
  return &data->items[static_cast<size_t>(index)];
}

CSize CMenuLevelWnd::Flow(const std::vector<CSize>& sizes, bool onlyHeight, int maxHeight, int columnWidthLimit) {
  MenuData* data = LiveMenu(m_menu);
  m_rects.assign(sizes.size(), CRect());
  m_columnBars.clear();
  // Columns: each break starts a new one; items of a column share its widest width.
  int x = 1, y = 1, columnStart = 0, columnWidth = 0, height = 2;
  auto closeColumn = [&](size_t end) {
    if (columnWidthLimit > 0) columnWidth = std::min(columnWidth, columnWidthLimit);
    for (size_t k = static_cast<size_t>(columnStart); k < end; ++k) {
      m_rects[k].left = x;
      m_rects[k].right = x + columnWidth;
    }
    x += columnWidth;
  };
  for (size_t i = 0; i < sizes.size(); ++i) {
    const UINT flags = data != nullptr && i < data->items.size() ? data->items[i].flags : 0;
    const bool asked = !onlyHeight && (flags & (MF_MENUBARBREAK | MF_MENUBREAK)) != 0;
    const bool full = y > 1 && y + sizes[i].cy > maxHeight - 1;
    if (i > 0 && (asked || full)) {
      closeColumn(i);
      // A column the height made gets a bar, as the menu's own do.
      if (full || (flags & MF_MENUBARBREAK)) {
        m_columnBars.push_back(x);
        x += kBarWidth;
      }
      columnStart = static_cast<int>(i);
      columnWidth = 0;
      y = 1;
    }
    m_rects[i].top = y;
    m_rects[i].bottom = y + sizes[i].cy;
    y += sizes[i].cy;
    height = std::max(height, y + 1);
    columnWidth = std::max(columnWidth, std::max(static_cast<int>(sizes[i].cx), kMinColumnWidth));
  }
  closeColumn(sizes.size());
  return CSize(x + 1, height);
}

CSize CMenuLevelWnd::Layout(CSize limit) {
  MenuData* data = LiveMenu(m_menu);
  m_rects.clear();
  m_columnBars.clear();
  if (data == nullptr) return CSize(2, 2);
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
  CSize size = Flow(sizes, false, limit.cy, 0);
  if (size.cx <= limit.cx) return size;
  // Too wide as the menu breaks it: as few columns as the height allows.
  size = Flow(sizes, true, limit.cy, 0);
  if (size.cx <= limit.cx) return size;
  // Still too wide: every column narrows alike, the texts cut short.
  const int columns = static_cast<int>(m_columnBars.size()) + 1;
  const int room = static_cast<int>(limit.cx) - 2 - kBarWidth * (columns - 1);
  return Flow(sizes, true, limit.cy, std::max(kMinColumnWidth, room / columns));
}

// A first level goes at the point as the flags align it; past an edge of the
// area it is flipped to the other side of the point, and where that leaves the
// area too it is shifted in.
CRect PlaceMenu(const CRect& area, CSize size, POINT at, UINT flags) {
  int x = at.x;
  if (flags & TPM_RIGHTALIGN)
    x -= size.cx;
  else if (flags & TPM_CENTERALIGN)
    x -= size.cx / 2;
  if (x + size.cx > area.right) x = at.x - size.cx >= area.left ? at.x - size.cx : area.right - size.cx;
  int y = at.y;
  if (y + size.cy > area.bottom) y = at.y - size.cy >= area.top ? at.y - size.cy : area.bottom - size.cy;
  x = std::max(x, static_cast<int>(area.left));
  y = std::max(y, static_cast<int>(area.top));
  return CRect(x, y, x + size.cx, y + size.cy);
}

// A submenu opens right of its parent, else left of it, else (no side has
// room) shifted in on the roomier side; its top is the item's, moved up as
// far as the area's bottom needs.
CRect PlaceSubmenu(const CRect& area, CSize size, const CRect& parent, int itemTop) {
  int x = parent.right;
  if (x + size.cx > area.right) {
    if (parent.left - size.cx >= area.left)
      x = parent.left - size.cx;
    else
      x = area.right - parent.right >= parent.left - area.left ? area.right - size.cx : area.left;
  }
  int y = itemTop;
  if (y + size.cy > area.bottom) y = area.bottom - size.cy;
  x = std::max(x, static_cast<int>(area.left));
  y = std::max(y, static_cast<int>(area.top));
  return CRect(x, y, x + size.cx, y + size.cy);
}

bool CMenuLevelWnd::CreateAt(CWnd* root, const CRect& rect) {
  return Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_POPUP, rect, root, 0) != 0;
}

bool CMenuLevelWnd::OpenAt(CWnd* root, POINT at, UINT flags) {
  CRect area;
  root->GetClientRect(&area);
  const CSize size = Layout(CSize(area.Width(), area.Height()));
  return CreateAt(root, PlaceMenu(area, size, at, flags));
}

bool CMenuLevelWnd::OpenBeside(CWnd* root, const CRect& parent, int itemTop) {
  CRect area;
  root->GetClientRect(&area);
  const CSize size = Layout(CSize(area.Width(), area.Height()));
  return CreateAt(root, PlaceSubmenu(area, size, parent, itemTop));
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
    if (item == nullptr) break;
    const CRect r = m_rects[static_cast<size_t>(i)];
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
    dc.DrawText(ShownText(item->text), &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item->flags & MF_CHECKED) {
      DrawCheckMark(dc, CRect(r.left + 2, r.top + (r.Height() - 13) / 2, r.left + 15, r.top + (r.Height() + 13) / 2),
                    text);
    }
    if (item->flags & MF_POPUP) {
      const int cx = r.right - 10, cy = r.top + r.Height() / 2;
      for (int k = 0; k < 4; ++k) dc.FillSolidRect(cx + k, cy - 3 + k, 1, 7 - 2 * k, text);
    }
  }
}

void CMenuLevelWnd::OnMouseMove(UINT, CPoint point) {
  ClientToScreen(&point);
  if (m_tracker != nullptr) m_tracker->Move(point);
}

void CMenuLevelWnd::OnLButtonDown(UINT, CPoint point) {
  ClientToScreen(&point);
  if (m_tracker != nullptr) m_tracker->Press(point);
}

void CMenuLevelWnd::OnLButtonUp(UINT, CPoint point) {
  ClientToScreen(&point);
  if (m_tracker != nullptr) m_tracker->Release(point);
}

void CMenuLevelWnd::OnKeyDown(UINT key, UINT, UINT) {
  if (m_tracker != nullptr) m_tracker->Key(key);
}

void CMenuLevelWnd::OnCaptureChanged(CWnd* window) {
  // Something else took the mouse: the menu closes, as it would on the platform.
  if (m_tracker != nullptr && window != this && m_tracker->Running()) m_tracker->End(0);
}

UINT CMenuTracker::Run(POINT rootPoint, UINT flags) {
  auto first = std::make_unique<CMenuLevelWnd>(m_menu, m_maker, this);
  if (!first->OpenAt(m_root, rootPoint, flags)) return 0;
  CMenuLevelWnd* level0 = first.get();
  m_levels.push_back(std::move(first));
  level0->SetCapture();
  level0->SetModalFallback(0);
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

void CMenuTracker::OpenSubmenu(int level) {
  CMenuLevelWnd& parent = *m_levels[static_cast<size_t>(level)];
  const MenuItem* it = parent.Item(parent.Selected());
  if (it == nullptr || LiveMenu(it->submenu) == nullptr) return;
  MenuData* data = LiveMenu(it->submenu);
  CMenu* maker = data->maker != nullptr ? data->maker : m_maker;
  CRect itemRect = parent.ItemRect(parent.Selected());
  parent.ClientToScreen(&itemRect);
  m_root->ScreenToClient(&itemRect);
  CRect parentRect;
  parent.GetWindowRect(&parentRect);
  m_root->ScreenToClient(&parentRect);
  auto sub = std::make_unique<CMenuLevelWnd>(it->submenu, maker, this);
  if (!sub->OpenBeside(m_root, parentRect, itemRect.top - 1)) return;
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

CMenuTracker* TrackerIn(const CWnd* root) {
  for (CMenuTracker* tracker : g_trackers) {
    if (tracker->Root() == root) return tracker;
  }
  return nullptr;
}

}  // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
  if (LiveMenu(m_hMenu) == nullptr) return 0;
  CUiHost* host = owner != nullptr ? owner->Host() : nullptr;
  if (host == nullptr) return 0;
  CWnd* root = host->Root();
  // One menu at a time in an editor; other editors may show theirs.
  if (TrackerIn(root) != nullptr) return 0;
  const HWND ownerHwnd = owner->GetSafeHwnd();
  POINT at{x, y};
  root->ScreenToClient(&at);
  MenuData* data = LiveMenu(m_hMenu);
  CMenuTracker tracker(m_hMenu, data->maker != nullptr ? data->maker : this, root);
  g_trackers.push_back(&tracker);
  const UINT chosen = tracker.Run(at, flags);
  g_trackers.erase(std::remove(g_trackers.begin(), g_trackers.end(), &tracker), g_trackers.end());
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0) ::PostMessage(ownerHwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return 1;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect) {
  if (rect == nullptr) return 0;
  for (auto it = g_trackers.rbegin(); it != g_trackers.rend(); ++it) {
    if ((*it)->FindItem(menu, position, rect)) return 1;
  }
  return 0;
}

HMENU GetShowingMenu() { return g_trackers.empty() ? nullptr : g_trackers.back()->Menu(); }
