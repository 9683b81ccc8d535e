/*
 * Holds the table that links a page set code to its tabs and pages.
 */
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/MainPageLayout.h"
#include "editor/SettingsLayout.h"

namespace {

constexpr RECT kEffectMiniTabs[] = {{0, 0, 68, 24}, {68, 0, 132, 24}};
constexpr RECT kSettingsTabs[] = {{0, 0, 102, 15}, {102, 0, 204, 15}, {204, 0, 306, 15}};

}  // namespace

const LayoutPageSet kPageSets[kPageSetCount] = {
    {0, nullptr, nullptr},
    {2, kEffectMiniTabs, kEffectMiniPages},
    {kSettingsPageCount, kSettingsTabs, kSettingsPages},
};

const LayoutPageSet* PageSetForCode(int32_t code) {
  // The code minus the base is the index, so entries must stay in the order of the codes.
  if (code < ControlType::PageSetBase || code > ControlType::SettingsPages) return nullptr;
  return &kPageSets[code - ControlType::PageSetBase];
}
