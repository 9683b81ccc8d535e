/*
 * Turns the text of a dialog script into a DialogTemplate. A CScriptReader walks the script from
 * front to back: the head first, then one control after another, each read as keyword, text, id,
 * rectangle and options. The helpers return false at the first thing they cannot read, and that
 * ends the whole parse. LoadDialogTemplate runs the same parser on a DIALOG resource of the
 * module.
 */
#include "platform/ui/DialogTemplate.h"

#include "platform/ModuleResources.h"
#include "platform/ui/ResourceScript.h"
#include "platform/ui/UiConstants.h"

namespace {

bool TakeRect(CScriptReader& in, RECT& r) {
  long x = 0, y = 0, w = 0, h = 0;
  if (!in.TakeNumber(x) || !in.TakeNumber(y) || !in.TakeNumber(w) || !in.TakeNumber(h)) return false;
  // The limits keep x + w and y + h well inside an int. The script gives width and height, the
  // RECT holds edges: 7, 20, 60, 14 becomes 7, 20, 67, 34.
  if (w < 0 || h < 0 || w > 10000 || h > 10000 || x < -10000 || y < -10000 || x > 10000 || y > 10000) return false;
  r = RECT{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h)};
  return true;
}

bool ApplyOption(const std::string& word, DWORD& style) {
  // An empty piece is no error: a word that is just "|" splits into two of them.
  if (word.empty()) return true;
  if (word == "ES_NUMBER")
    style |= ES_NUMBER;
  else if (word == "SS_RIGHT")
    style |= SS_RIGHT;
  else if (word == "SS_CENTER")
    style |= SS_CENTER;
  else if (word == "WS_DISABLED")
    style |= WS_DISABLED;
  else if (word == "UDS_WRAP")
    style |= UDS_WRAP;
  else if (word == "UDS_SETBUDDYINT")
    style |= UDS_SETBUDDYINT;
  else if (word == "UDS_ARROWKEYS")
    style |= UDS_ARROWKEYS;
  else if (word == "UDS_NOTHOUSANDS")
    style |= UDS_NOTHOUSANDS;
  else
    return false;
  return true;
}

bool AtControlOrEnd(const CScriptReader& in) {
  for (const char* word : {"END", "PUSHBUTTON", "DEFPUSHBUTTON", "AUTOCHECKBOX", "LTEXT", "RTEXT", "CTEXT", "EDITTEXT",
                           "COMBOBOX", "UPDOWN", "PROGRESS"}) {
    if (in.Is(word)) return true;
  }
  return false;
}

// Option words joined by "|", then perhaps ITEMS and a combo box's strings.
bool TakeOptions(CScriptReader& in, DialogControl& c) {
  std::string word;
  // The keyword test comes first, since TakeWord would otherwise consume the keyword of the next
  // control as an option.
  while (!AtControlOrEnd(in) && in.TakeWord(word)) {
    if (word == "ITEMS") {
      std::string item;
      while (in.TakeString(item)) c.items.push_back(item);
      continue;
    }
    size_t start = 0;
    // For "A|B" the first pass applies "A" and moves start to 2; the second finds no bar, applies
    // "B" and ends.
    for (size_t bar = word.find('|');; bar = word.find('|', start)) {
      if (!ApplyOption(word.substr(start, bar == std::string::npos ? std::string::npos : bar - start), c.style))
        return false;
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
  return true;
}

bool TakeControl(CScriptReader& in, DialogControl& c) {
  long id = -1;
  // Asked before the Take calls below consume the keyword. These four kinds have no text between
  // keyword and id.
  const bool texted = !in.Is("EDITTEXT") && !in.Is("COMBOBOX") && !in.Is("UPDOWN") && !in.Is("PROGRESS");
  if (in.Take("PUSHBUTTON"))
    c.kind = DialogControlKind::PushButton;
  else if (in.Take("DEFPUSHBUTTON"))
    c.kind = DialogControlKind::DefPushButton;
  else if (in.Take("AUTOCHECKBOX"))
    c.kind = DialogControlKind::CheckBox;
  else if (in.Take("LTEXT"))
    c.kind = DialogControlKind::Static;
  else if (in.Take("RTEXT"))
    c.kind = DialogControlKind::Static, c.style |= SS_RIGHT;
  else if (in.Take("CTEXT"))
    c.kind = DialogControlKind::Static, c.style |= SS_CENTER;
  else if (in.Take("EDITTEXT"))
    c.kind = DialogControlKind::Edit;
  else if (in.Take("COMBOBOX"))
    c.kind = DialogControlKind::ComboBox;
  else if (in.Take("UPDOWN"))
    c.kind = DialogControlKind::UpDown;
  else if (in.Take("PROGRESS"))
    c.kind = DialogControlKind::Progress;
  else
    return false;
  if (texted && !in.TakeString(c.text)) return false;
  if (!in.TakeNumber(id) || !TakeRect(in, c.rect)) return false;
  c.id = static_cast<int>(id);
  return TakeOptions(in, c);
}

}  // namespace

bool ParseDialogScript(const std::string& text, DialogTemplate& out) {
  CScriptReader in;
  if (!in.Open(text)) return false;
  DialogTemplate t;
  long id = 0;
  if (!in.TakeNumber(id) || !in.Take("DIALOG") || !TakeRect(in, t.rect)) return false;
  // The head lines may come in any order, and the first other word ends them.
  for (;;) {
    long points = 0;
    if (in.Take("CAPTION")) {
      if (!in.TakeString(t.caption)) return false;
    } else if (in.Take("NOCAPTION")) {
      t.hasCaption = false;
    } else if (in.Take("FONT")) {
      if (!in.TakeNumber(points) || points < 1 || points > 72 || !in.TakeString(t.fontFace)) return false;
      t.fontPoints = static_cast<int>(points);
    } else {
      break;
    }
  }
  if (!in.Take("BEGIN")) return false;
  while (!in.Take("END")) {
    // A script that stops before END fails here, as does a 257th control.
    if (in.AtEnd() || t.controls.size() >= 256) return false;
    DialogControl c;
    if (!TakeControl(in, c)) return false;
    t.controls.push_back(std::move(c));
  }
  if (!in.AtEnd()) return false;
  // The caller's template is written at this point and not before, so a failed parse leaves it as
  // it was.
  out = std::move(t);
  return true;
}

bool LoadDialogTemplate(unsigned resourceId, DialogTemplate& out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("DIALOG", resourceId & 0xFFFF, &data, &size)) return false;
  // The explicit size means the resource needs no terminating zero.
  return ParseDialogScript(std::string(reinterpret_cast<const char*>(data), size), out);
}
