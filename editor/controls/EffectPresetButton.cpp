/*
 * Shows the chorus or reverb presets as a popup menu and passes the choice to the model.
 * CEffectUnitPresets picks the model's chorus or reverb call by one flag and turns preset numbers
 * into menu commands and back. The button pops the menu in PopupMenu and receives the choice later
 * in OnCommand.
 */
#include "editor/controls/EffectPresetButton.h"

#include <cstdio>

#include "controller/model/SynthModel.h"
#include "editor/Layout.h"
#include "platform/ui/Menu.h"

namespace {

constexpr size_t kNameBufferSize = 32;

// A menu takes a single "&" as the mark of an access key, so "R&B" must be given as "R&&B" to show
// as written.
std::string DoubledAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

int CEffectUnitPresets::Count() const { return m_model != nullptr ? m_model->GetEffectPresetCount() : 0; }

int CEffectUnitPresets::FactoryCount() const {
  if (m_model == nullptr) return 0;
  return m_chorus ? m_model->GetFactoryChorusPresetCount() : m_model->GetFactoryReverbPresetCount();
}

// Gives -1 without a model, which PopupMenu takes as no item to check.
int CEffectUnitPresets::Current() const {
  if (m_model == nullptr) return -1;
  return m_chorus ? m_model->GetChorusPresetIndex() : m_model->GetReverbPresetIndex();
}

std::string CEffectUnitPresets::Name(int preset) const {
  if (m_model == nullptr) return std::string();
  // Zeroed, so the name is empty if the model writes nothing into it.
  char name[kNameBufferSize] = {};
  if (m_chorus)
    m_model->GetChorusPresetName(preset, name, sizeof(name));
  else
    m_model->GetReverbPresetName(preset, name, sizeof(name));
  return name;
}

std::string CEffectUnitPresets::Label(int preset) const {
  char number[16] = {};
  // Presets count from 0 but are shown from 1: preset 0 is labelled " 1 : " and preset 9 "10 : ".
  std::snprintf(number, sizeof(number), "%2d : ", preset + 1);
  return number + DoubledAmpersands(Name(preset));
}

int CEffectUnitPresets::PresetOf(UINT command) const {
  const UINT first = m_chorus ? kFirstChorusCommand : kFirstReverbCommand;
  // With 20 presets the chorus owns commands 2000..2019, so 2019 gives preset 19 and 2020 gives
  // -1. Without a model Count() is 0 and no command matches.
  if (command < first || command >= first + static_cast<UINT>(Count())) return -1;
  return static_cast<int>(command - first);
}

void CEffectUnitPresets::Select(int preset) const {
  if (m_model == nullptr) return;
  if (m_chorus)
    m_model->SelectChorusPreset(preset, kNotifyAll);
  else
    m_model->SelectReverbPreset(preset, kNotifyAll);
}

void CEffectUnitPresets::Store(int slot, const std::string& name) const {
  if (m_model == nullptr) return;
  if (m_chorus)
    m_model->StoreChorusPreset(slot, name.c_str());
  else
    m_model->StoreReverbPreset(slot, name.c_str());
}

void CEffectUnitPresets::AppendItems(CMenu& menu, int first) const {
  const int factory = FactoryCount();
  for (int n = first; n < Count(); ++n) {
    // No separator is put at the top when the list itself starts at the first user slot.
    if (n == factory && n > first) menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, CommandOf(n), Label(n).c_str());
  }
}

void CEffectPresetButton::PopupMenu(int x, int y) {
  const CEffectUnitPresets presets = Presets();
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  presets.AppendItems(menu, 0);
  const int current = presets.Current();
  if (current >= 0 && current < presets.Count()) {
    // The separator before the user slots takes a place of its own.
    const int position = current + (current >= presets.FactoryCount() ? 1 : 0);
    menu.CheckMenuItem(static_cast<UINT>(position), MF_BYPOSITION | MF_CHECKED);
  }
  menu.TrackPopupMenu(TPM_LEFTALIGN, x, y, this);
  menu.DestroyMenu();
}

BOOL CEffectPresetButton::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Ends a press still held when the command arrives, so the button is not left drawn as pressed.
  if (GetCapture() == this) {
    ReleaseCapture();
    m_pressed = false;
    Invalidate(0);
  }
  const int preset = HIWORD(wParam) == 0 ? Presets().PresetOf(LOWORD(wParam)) : -1;
  // Anything else, the host-binding popup's items among them, is the base control's.
  if (preset < 0) return CPopupTextButton::OnCommand(wParam, lParam);
  Presets().Select(preset);
  return 1;
}

CSkinControl* MakeEffectPresetButton(const LayoutRecord& record) {
  const PopupTextStyle* style = PopupTextStyleForCode(record.type);
  // A style of zero width is treated like a missing one: no button is made.
  if (style == nullptr || style->width == 0) return nullptr;
  auto* button = new CEffectPresetButton();
  button->Init(record.id, record.x, record.y, record.min, record.max, *style);
  return button;
}
