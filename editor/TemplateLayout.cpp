#include "editor/TemplateLayout.h"

#include <iterator>

namespace {

constexpr LayoutRecord kRecords[] = {
    {kTemplateNameType, 63, 42, 0x0D000000, 0, 0, 13},     // template name and menu
    {415, 211, 43, 0x08180000, 0, 0, 0},                   // command 24: demo while held
    {412, 363, 43, 0x081D0000, 0, 0, 0},                   // command 29: apply
    {414, 398, 13, 0x08060000, 0, 0, 0},                   // close
    {kTemplatePictureType, 25, 85, 0x0D000000, 0, 0, 13},  // picture of the chosen template
};
static_assert(std::size(kRecords) == kTemplateRecordCount);

}  // namespace

const LayoutHeader kTemplateLayout = {11, 511, kRecords, kTemplateRecordCount};
