#include "platform/ui/Menu.h"

#include <mutex>
#include <unordered_set>

#include "platform/ui/MenuData.h"
#include "platform/ui/MenuScript.h"

namespace {

// Menus come and go with editor objects, which hosts create and delete on
// several threads at once: the process-wide handle table has a lock.
std::recursive_mutex& TableLock() {
  // Recursive because Destroy calls both itself and LiveMenu with the lock held.
  static std::recursive_mutex lock;
  return lock;
}

std::unordered_set<MenuData*>& Live() {
  static std::unordered_set<MenuData*> live;
  return live;
}

// Keeps wrappers whose menu was destroyed through them until the process ends. Reached with the
// table lock held.
std::vector<std::unique_ptr<CMenu>>& Retired() {
  static std::vector<std::unique_ptr<CMenu>> retired;
  return retired;
}

HMENU NewMenu(CMenu* maker) {
  auto* data = new MenuData;
  data->maker = maker;
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Live().insert(data);
  return reinterpret_cast<HMENU>(data);
}

void Destroy(HMENU menu) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  MenuData* data = LiveMenu(menu);
  if (data == nullptr) return;
  // Leaves the table before its submenus are visited, so a submenu that leads back here finds no
  // live menu and nothing is deleted twice.
  Live().erase(data);
  for (const MenuItem& item : data->items) Destroy(item.submenu);
  delete data;
}

// The index of an item named by position or by command id (searching submenus too).
bool Find(HMENU menu, UINT item, UINT flags, MenuData** owner, size_t* index) {
  MenuData* data = LiveMenu(menu);
  if (data == nullptr) return false;
  if (flags & MF_BYPOSITION) {
    // A position counts in this menu only; submenus are not searched.
    if (item >= data->items.size()) return false;
    *owner = data;
    *index = item;
    return true;
  }
  // This menu's own items come first, so an id here wins over the same id in a submenu. Submenu
  // entries and separators never match by id.
  for (size_t i = 0; i < data->items.size(); ++i) {
    const MenuItem& it = data->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
      *owner = data;
      *index = i;
      return true;
    }
  }
  for (const MenuItem& it : data->items) {
    if ((it.flags & MF_POPUP) && Find(it.submenu, item, flags, owner, index)) return true;
  }
  return false;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrSubmenu, const char* text) {
  MenuItem item;
  item.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP)
    item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
  else
    item.id = static_cast<UINT>(idOrSubmenu & 0xFFFF);
  if (flags & MF_OWNERDRAW)
    item.data = reinterpret_cast<uintptr_t>(text);
  else if (text != nullptr && !(flags & MF_SEPARATOR))
    item.text = text;
  return item;
}

}  // namespace

MenuData* LiveMenu(HMENU menu) {
  auto* data = reinterpret_cast<MenuData*>(menu);
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  // Compares the address with the table without reading through it, so a handle of a destroyed
  // menu can be asked about.
  return Live().count(data) != 0 ? data : nullptr;
}

CMenu::CMenu() = default;

CMenu::~CMenu() {
  if (m_owns) DestroyMenu();
}

BOOL CMenu::CreatePopupMenu() {
  if (m_owns) DestroyMenu();
  m_hMenu = NewMenu(this);
  m_owns = true;
  return 1;
}

BOOL CMenu::LoadMenu(UINT resourceId) {
  // Loads before letting go of the present menu, so a failed load leaves that one in place.
  HMENU loaded = LoadMenuResource(resourceId, this);
  if (loaded == nullptr) return 0;
  if (m_owns) DestroyMenu();
  m_hMenu = loaded;
  m_owns = true;
  return 1;
}

BOOL CMenu::DestroyMenu() {
  // Held from the look-up to the end, so no other thread can destroy the same record in between.
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  MenuData* data = LiveMenu(m_hMenu);
  if (data == nullptr) {
    m_hMenu = nullptr;
    m_owns = false;
    return 0;
  }
  // A stand-in from FromHandle outlives its menu: it is the object running this call.
  if (data->wrapper.get() == this) Retired().push_back(std::move(data->wrapper));
  Destroy(m_hMenu);
  m_hMenu = nullptr;
  m_owns = false;
  return 1;
}

// Takes over ownership: this object now destroys the menu, so a previous owner must have let go of
// it with Detach.
BOOL CMenu::Attach(HMENU menu) {
  MenuData* data = LiveMenu(menu);
  if (data == nullptr) return 0;
  if (m_owns) DestroyMenu();
  m_hMenu = menu;
  m_owns = true;
  data->maker = this;
  return 1;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  // Clears the record's pointer to this object, which may end before the menu does. The caller now
  // has to destroy the menu or hand it on.
  if (MenuData* data = LiveMenu(menu); data != nullptr && data->maker == this) data->maker = nullptr;
  m_hMenu = nullptr;
  m_owns = false;
  return menu;
}

HMENU CMenu::GetSafeHmenu() const { return LiveMenu(m_hMenu) != nullptr ? m_hMenu : nullptr; }

CMenu* CMenu::FromHandle(HMENU menu) {
  MenuData* data = LiveMenu(menu);
  if (data == nullptr) return nullptr;
  // One wrapper per menu, made on first request and then returned again. The menu's record owns
  // it, so callers must not delete it or use it after the menu is destroyed elsewhere.
  if (!data->wrapper) {
    data->wrapper = std::make_unique<CMenu>();
    data->wrapper->m_hMenu = menu;
  }
  return data->wrapper.get();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrSubmenu, const char* text) {
  MenuData* data = LiveMenu(m_hMenu);
  if (data == nullptr) return 0;
  // The submenu must be live, and from here on it is destroyed with this menu. A CMenu that owns
  // it should Detach it first, or its destructor would destroy the submenu while this item still
  // refers to it.
  if ((flags & MF_POPUP) && LiveMenu(reinterpret_cast<HMENU>(idOrSubmenu)) == nullptr) return 0;
  data->items.push_back(MakeItem(flags, idOrSubmenu, text));
  return 1;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu, const char* text) {
  MenuData* data = LiveMenu(m_hMenu);
  if (data == nullptr) return 0;
  if ((flags & MF_POPUP) && LiveMenu(reinterpret_cast<HMENU>(idOrSubmenu)) == nullptr) return 0;
  size_t index = data->items.size();
  MenuData* owner = data;
  if (position != 0xFFFFFFFF && !Find(m_hMenu, position, flags, &owner, &index))
    index = data->items.size(), owner = data;
  owner->items.insert(owner->items.begin() + static_cast<ptrdiff_t>(index), MakeItem(flags, idOrSubmenu, text));
  return 1;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu, const char* text) {
  MenuData* owner = nullptr;
  size_t index = 0;
  if (!Find(m_hMenu, position, flags, &owner, &index)) return 0;
  MenuItem& item = owner->items[index];
  // The old submenu goes with the old item, unless the caller passes the same handle to keep it
  // under new text or flags.
  if ((item.flags & MF_POPUP) && item.submenu != reinterpret_cast<HMENU>(idOrSubmenu)) Destroy(item.submenu);
  item = MakeItem(flags, idOrSubmenu, text);
  return 1;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  MenuData* owner = nullptr;
  size_t index = 0;
  if (!Find(m_hMenu, position, flags, &owner, &index)) return 0;
  // Read before the erase, which ends the item. Destroy ignores a handle that is not live, so
  // plain commands need no separate case.
  const HMENU submenu = owner->items[index].submenu;
  owner->items.erase(owner->items.begin() + static_cast<ptrdiff_t>(index));
  Destroy(submenu);
  return 1;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
  MenuData* owner = nullptr;
  size_t index = 0;
  if (!Find(m_hMenu, position, flags, &owner, &index)) return 0;
  // Unlike DeleteMenu, leaves a submenu alive; whoever holds its handle must then destroy it.
  owner->items.erase(owner->items.begin() + static_cast<ptrdiff_t>(index));
  return 1;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  MenuData* owner = nullptr;
  size_t index = 0;
  // The check argument does two jobs: MF_BYPOSITION in it steers the search, MF_CHECKED gives the
  // new state.
  if (!Find(m_hMenu, item, check, &owner, &index)) return 0xFFFFFFFF;
  UINT& flags = owner->items[index].flags;
  const UINT previous = flags & MF_CHECKED;
  flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  MenuData* owner = nullptr;
  size_t index = 0;
  if (!Find(m_hMenu, item, enable, &owner, &index)) return 0xFFFFFFFF;
  UINT& flags = owner->items[index].flags;
  const UINT previous = flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither enables the item again.
  flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  MenuData* owner = nullptr;
  size_t index = 0;
  if (!Find(m_hMenu, item, flags, &owner, &index)) return 0xFFFFFFFF;
  return owner->items[index].flags;
}

int CMenu::GetMenuItemCount() const {
  MenuData* data = LiveMenu(m_hMenu);
  return data != nullptr ? static_cast<int>(data->items.size()) : -1;
}

// A separator gives 0; a submenu entry gives 0xFFFFFFFF, the same as a position out of range.
UINT CMenu::GetMenuItemID(int position) const {
  MenuData* data = LiveMenu(m_hMenu);
  if (data == nullptr || position < 0 || static_cast<size_t>(position) >= data->items.size()) return 0xFFFFFFFF;
  const MenuItem& item = data->items[static_cast<size_t>(position)];
  if (item.flags & MF_POPUP) return 0xFFFFFFFF;
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

CMenu* CMenu::GetSubMenu(int position) const {
  MenuData* data = LiveMenu(m_hMenu);
  if (data == nullptr || position < 0 || static_cast<size_t>(position) >= data->items.size()) return nullptr;
  const MenuItem& item = data->items[static_cast<size_t>(position)];
  return (item.flags & MF_POPUP) ? FromHandle(item.submenu) : nullptr;
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
  MenuData* owner = nullptr;
  size_t index = 0;
  // Cleared before the search, so a miss does not leave the caller's old text. Owner-drawn items
  // give an empty text too, as MakeItem stores none for them.
  text.clear();
  if (!Find(m_hMenu, item, flags, &owner, &index)) return 0;
  text = owner->items[index].text;
  return static_cast<int>(text.size());
}

// Gives the same fixed size for each item, whatever its text.
void CMenu::MeasureItem(MEASUREITEMSTRUCT* item) {
  if (item == nullptr) return;
  item->itemWidth = 100;
  item->itemHeight = 18;
}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}
