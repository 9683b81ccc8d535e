/*
 * Stores the tone of the owner's part into a user slot picked from a popup. A mouse press opens
 * the menu through the owner's menu source, and the pick reaches OnCommand as an id that packs
 * bank and program. ConfirmOverwrite looks up the slot's present name and asks; only on OK is the
 * tone stored and the part's bank and program set to that slot. Without a model, an owner or a
 * part nothing is stored.
 */
#include "editor/controls/ToneStoreButton.h"

#include <cstdio>
#include <string>

#include "common/ErrorBox.h"
#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/MenuSource.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace {

// String table id of the overwrite question.
constexpr uint32_t kOverwriteQuestion = 41;

constexpr size_t kNameBufferSize = 64;

// Indexed by bank LSB, so the order must stay that of the banks; an LSB of 7 or more gets an empty
// name in the question.
constexpr const char* kUserBankNames[] = {
    "String Sections", "Solo Strings", "Brass Sections", "Solo Brasses", "Woodwinds", "Key&Perc.", "Rhythm Set",
};
constexpr uint32_t kUserBankCount = sizeof(kUserBankNames) / sizeof(kUserBankNames[0]);

}  // namespace

CSkinControl* MakeToneStoreButton(const LayoutRecord& record) {
  const ButtonStyle* style = ButtonStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* button = new CToneStoreButton();
  button->Init(record.id, record.x, record.y, *style);
  return button;
}

void CToneStoreButton::PressAndPopup(CPoint point) {
  ShowFrame(1);
  Press();
  // Paints the pressed frame now, as a later paint could come too late for the menu.
  UpdateWindow();
  ClientToScreen(&point);
  PopupMenu(point.x, point.y);
  ShowFrame(0);
  ReleasePress();
}

void CToneStoreButton::OnLButtonDown(UINT, CPoint point) { PressAndPopup(point); }

void CToneStoreButton::OnLButtonUp(UINT, CPoint) {
  if (!m_pressed) return;
  ShowFrame(0);
  ReleasePress();
}

bool CToneStoreButton::PopupMenu(int screenX, int screenY) {
  CMenuSource* source = m_owner != nullptr ? m_owner->GetMenuSource() : nullptr;
  if (source == nullptr) return false;
  return source->PopupUserToneMenu(this, screenX, screenY, m_owner->GetPart());
}

bool CToneStoreButton::ConfirmOverwrite(uint32_t bankMsb, uint32_t bankLsb, uint32_t menuId) {
  CSynthModel* model = Model();
  if (model == nullptr) return false;
  const uint32_t program = menuId & 0xFF;
  char name[kNameBufferSize] = {};
  model->GetParamText(MakeParamId(kGroupProgramName, bankMsb, bankLsb, program), name, sizeof(name));
  const char* bankName = bankLsb < kUserBankCount ? kUserBankNames[bankLsb] : "";
  return AskToOverwrite(bankName, program + 1, name);
}

bool CToneStoreButton::AskToOverwrite(const std::string& bankName, uint32_t number, const std::string& name) {
  std::string trimmed(name);
  // For a name of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole name is
  // erased.
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  char shownNumber[16] = {};
  std::snprintf(shownNumber, sizeof(shownNumber), "%03u", number);
  // Filled by substitution, so a tone name is never read as a format.
  std::string message = LoadString(kOverwriteQuestion);
  // Each round replaces the text from a '%' to the next 's' or 'd', so "%03d" gives way whole to
  // "006". The search resumes after the inserted value, so a '%' inside a name is not taken for a
  // placeholder.
  size_t from = 0;
  for (const std::string& value : {bankName, std::string(shownNumber), trimmed}) {
    const size_t at = message.find('%', from);
    const size_t end = at == std::string::npos ? at : message.find_first_of("sd", at);
    if (end == std::string::npos) break;
    message.replace(at, end - at + 1, value);
    from = at + value.size();
  }
  return MessageBox(message.c_str(), kProductCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

BOOL CToneStoreButton::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != 0) return CSkinButton::OnCommand(wParam, lParam);
  // For id 0x1205 the high byte 0x12 gives MSB 1 and LSB 2, and the low byte gives program 5,
  // which the question shows as 006.
  const uint32_t id = LOWORD(wParam);
  const uint32_t high = (id >> 8) & 0xFF;
  const uint32_t msb = high >> 4;
  const uint32_t lsb = high & 0x0F;
  const uint32_t program = id & 0xFF;
  if (!ConfirmOverwrite(msb, lsb, id)) return 1;
  CSynthModel* model = Model();
  if (model == nullptr || m_owner == nullptr) return 1;
  const int part = m_owner->GetPart();
  if (part < 0) return 1;
  model->StoreUserTone(part, lsb, program, kNotifyAll);
  const auto p = static_cast<uint32_t>(part);
  // Points the part at the slot just filled, bank before program as in MIDI.
  model->SetParam(MakeParamId(kGroupPart, PartParam::BankSelectMsb, p), static_cast<int32_t>(msb), kNotifyAll);
  model->SetParam(MakeParamId(kGroupPart, PartParam::BankSelectLsb, p), static_cast<int32_t>(lsb), kNotifyAll);
  model->SetParam(MakeParamId(kGroupPart, PartParam::Program, p), static_cast<int32_t>(program), kNotifyAll);
  return 1;
}
