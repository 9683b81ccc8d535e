#include "editor/Layout.h"
#include "editor/MainPageLayout.h"

namespace {

constexpr RECT kEffectMiniTabs[] = {{0, 0, 68, 24}, {68, 0, 132, 24}};
constexpr RECT kSettingsTabs[] = {{0, 0, 102, 15}, {102, 0, 204, 15}, {204, 0, 306, 15}};

// The pages' controls come with the panels that show them; until a panel
// supplies its records, its page is its bare face.
constexpr LayoutHeader kSettingsPages[] = {
    {200, 486, nullptr, 0},  // tuning
    {201, 485, nullptr, 0},  // files
    {202, 483, nullptr, 0},  // options
};

}  // namespace

const LayoutPageSet kPageSets[kPageSetCount] = {
    {0, nullptr, nullptr},
    {2, kEffectMiniTabs, kEffectMiniPages},
    {3, kSettingsTabs, kSettingsPages},
};

const LayoutPageSet* PageSetForCode(int32_t code) {
  if (code < kLayoutPageSetFirst || code > kLayoutPageSetLast) return nullptr;
  return &kPageSets[code - kLayoutPageSetFirst];
}
