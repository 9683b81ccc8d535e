#include "editor/ToneBrowserLayout.h"

#include <iterator>

namespace {

constexpr LayoutRecord kRecords[] = {
    {1001, 12, 36, 0x01060000, 0, 0, 15},                 // part shown
    {917, 89, 44, kToneBrowserBankMsbCommand, 0, 0, 1},   // preset or user bank
    {414, 466, 14, 0x08060000, 0, 0, 0},                  // close (restores the snapshot)
    {918, 13, 69, kToneBrowserBankLsbCommand, 0, 0, 6},   // the six instrument groups and the rhythm sets
    {1201, 14, 84, 0x01040000, 0, 0, 36},                 // the bank's tones; selects the part's program
    {411, 435, 69, 0x081B0000, 0, 0, 0},                  // command 27: keep and close
    {412, 435, 86, 0x081D0000, 0, 0, 0},                  // command 29: take a new snapshot
    {413, 435, 103, 0x081C0000, 0, 0, 0},                 // command 28: cancel (restore and close)
    {415, 436, 138, 0x08170000, 0, 0, 1},                 // command 23: phrase preview while pressed
};
static_assert(std::size(kRecords) == kToneBrowserRecordCount);

}  // namespace

const LayoutHeader kToneBrowserLayout = {1, 423, kRecords, kToneBrowserRecordCount};
