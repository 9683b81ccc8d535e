/*
 * Checks the text that dumps leave in the process-wide log window, both from HexDump directly and
 * from system-exclusive messages a router receives. The window is one shared object: the first
 * test needs it to have no handle, while the fixture creates it before each of the other tests and
 * destroys it afterwards. The text is read only after the host has been pumped, since a dump is
 * posted rather than written at once.
 */
#include "editor/LogWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/MidiRouter.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiContext.h"

namespace {

// Multiples of 17 have two equal hex digits: 1 gives 11 and 15 gives FF. The cast keeps the low
// eight bits, so the seventeenth byte, 272, becomes 10.
std::vector<uint8_t> Counting(int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(i * 17));
  return bytes;
}

// A system-exclusive data set of someone else's model: not acted on, but logged.
const std::vector<uint8_t> kForeignSysEx = {0xF0, 0x7D, 0x10, 0x00, 0x6B, 0x12, 0x00,
                                            0x00, 0x00, 0x7F, 0x01, 0x00, 0xF7};

TEST(LogWndTest, WithoutAWindowADumpPostsNothing) {
  CHeadlessHost host(100, 100);
  // Runs whatever is already queued, so that HasPosted below speaks only for these dumps.
  host.Pump();
  ASSERT_EQ(nullptr, CLogWnd::Process().GetSafeHwnd());
  const std::vector<uint8_t> bytes = Counting(17);
  CLogWnd::Process().HexDump(bytes.data(), static_cast<uint32_t>(bytes.size()));
  CLogWnd::Process().HexDump(nullptr, 0);
  CMidiRouter router;
  router.ReceiveSysEx(static_cast<uint32_t>(kForeignSysEx.size()), kForeignSysEx.data());
  EXPECT_FALSE(CUiContext::Get().HasPosted());
  EXPECT_EQ("", CLogWnd::Process().Edit().GetWindowText());
}

class LogWndWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CLogWnd::Process().Create(m_host.Root(), CRect(0, 0, 200, 100))); }
  void TearDown() override { CLogWnd::Process().DestroyWindow(); }
  std::string Logged() {
    m_host.Pump();
    return CLogWnd::Process().Edit().GetWindowText();
  }
  CHeadlessHost m_host{300, 200};
};

TEST_F(LogWndWindowTest, LinesOfSixteenBytesEachEndedByOneMoreLineEnd) {
  const std::string sixteen = "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";
  struct Case {
    int count;
    std::string text;
  } cases[] = {
      {0, "\n"},
      {1, "00 \n"},
      {16, sixteen + "\n"},
      {17, sixteen + "10 \n"},
  };
  for (const Case& c : cases) {
    // The edit keeps the text of earlier dumps, so it is emptied to compare each case alone.
    CLogWnd::Process().Edit().SetWindowText("");
    const std::vector<uint8_t> bytes = Counting(c.count);
    CLogWnd::Process().HexDump(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(c.text, Logged()) << c.count << " bytes";
  }
}

TEST_F(LogWndWindowTest, EveryReceivedSystemExclusiveMessageIsLogged) {
  CMidiRouter router;
  router.ReceiveSysEx(static_cast<uint32_t>(kForeignSysEx.size()), kForeignSysEx.data());
  const uint8_t cut[] = {0xF0, 0x7D};
  router.ReceiveSysEx(2, cut);
  EXPECT_EQ("F0 7D 10 00 6B 12 00 00 00 7F 01 00 F7 \nF0 7D \n", Logged());
}

}  // namespace
