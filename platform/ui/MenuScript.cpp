#include "platform/ui/MenuScript.h"

#include "platform/ModuleResources.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/ResourceScript.h"

namespace {

class CParser {
 public:
  explicit CParser(CScriptReader& reader) : m_in(reader) {}
  UINT TakeOptions() {
    UINT flags = 0;
    for (;;) {
      if (m_in.Take("CHECKED"))
        flags |= MF_CHECKED;
      else if (m_in.Take("GRAYED"))
        flags |= MF_GRAYED;
      else if (m_in.Take("INACTIVE"))
        flags |= MF_DISABLED;
      else if (m_in.Take("MENUBARBREAK"))
        flags |= MF_MENUBARBREAK;
      else if (m_in.Take("MENUBREAK"))
        flags |= MF_MENUBREAK;
      else
        return flags;
    }
  }
  // Items up to the END that closes this block.
  bool Items(CMenu& menu, int depth) {
    if (depth > 16) return false;
    while (!m_in.Is("END")) {
      if (m_in.AtEnd()) return false;
      if (!Item(menu, depth)) return false;
    }
    m_in.Take("END");
    return true;
  }
  bool Item(CMenu& menu, int depth) {
    std::string text;
    if (m_in.Take("MENUITEM")) {
      if (m_in.Take("SEPARATOR")) return menu.AppendMenu(MF_SEPARATOR) != 0;
      long id = 0;
      if (!m_in.TakeString(text) || !m_in.TakeNumber(id)) return false;
      return menu.AppendMenu(MF_STRING | TakeOptions(), static_cast<UINT_PTR>(id), text.c_str()) != 0;
    }
    if (m_in.Take("POPUP")) {
      if (!m_in.TakeString(text)) return false;
      const UINT options = TakeOptions();
      CMenu sub;
      sub.CreatePopupMenu();
      if (!m_in.Take("BEGIN") || !Items(sub, depth + 1)) return false;
      return menu.AppendMenu(MF_POPUP | options, reinterpret_cast<UINT_PTR>(sub.Detach()), text.c_str()) != 0;
    }
    return false;
  }

 private:
  CScriptReader& m_in;
};

}  // namespace

HMENU ParseMenuScript(const std::string& text, CMenu* maker) {
  CScriptReader in;
  if (!in.Open(text)) return nullptr;
  CParser parser(in);
  long id = 0;
  if (in.TakeNumber(id) && !in.Take("MENU")) return nullptr;
  CMenu bar;
  bar.CreatePopupMenu();
  const bool wrapped = in.Take("BEGIN");
  // Without an outer BEGIN, an END here is not a terminator: Item refuses it and the parse fails.
  while (!in.AtEnd() && !(wrapped && in.Is("END"))) {
    if (!parser.Item(bar, 0)) return nullptr;
  }
  if (wrapped && !in.Take("END")) return nullptr;
  if (!in.AtEnd()) return nullptr;
  HMENU menu = bar.Detach();
  if (MenuData* data = LiveMenu(menu)) data->maker = maker;
  return menu;
}

HMENU LoadMenuResource(unsigned resourceId, CMenu* maker) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("MENU", resourceId & 0xFFFF, &data, &size)) return nullptr;
  return ParseMenuScript(std::string(reinterpret_cast<const char*>(data), size), maker);
}
