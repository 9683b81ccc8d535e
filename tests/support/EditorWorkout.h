#pragma once
// What the tests of the editor beside the audio thread play and do: the
// events of one busy host call, and one round of the editor's work.
#include <cstdint>
#include <vector>

#include "common/ParamId.h"
#include "editor/PluginEditor.h"
#include "platform/ui/HeadlessHost.h"
#include "plugin/SynthPlugin.h"
#include "tests/support/PluginHarness.h"

namespace plugintest {

// Host call number `call`: a note on and off, volume and pan on all 16
// channels, NRPN edits of the effects, the master volume, scale tune and a
// rhythm key of part 10 and, every fifth call, a bank select and program
// change onto a user bank that the editor side stores into.
inline std::vector<uint32_t> BusyCallEvents(long call) {
  std::vector<uint32_t> events;
  const int channel = static_cast<int>(call % 16);
  events.push_back(Msg(0x90 | channel, 40 + static_cast<int>(call % 40), 100));
  events.push_back(Msg(0x80 | ((channel + 15) % 16), 40 + static_cast<int>((call + 39) % 40), 0));
  for (int c = 0; c < 16; ++c) {
    events.push_back(Msg(0xB0 | c, 7, static_cast<int>((call * 3 + c) % 128)));
    events.push_back(Msg(0xB0 | c, 10, static_cast<int>((call * 5 + c) % 128)));
  }
  const int value = static_cast<int>(call * 7 % 128);
  for (int lsb : {0x42, 0x44, 0x53, 0x55, 0x70, 0x30 + static_cast<int>(call % 12)}) {
    events.push_back(Msg(0xB0 | channel, 99, 88));
    events.push_back(Msg(0xB0 | channel, 98, lsb));
    events.push_back(Msg(0xB0 | channel, 6, value));
  }
  for (int msb : {24, 25, 26, 32}) {
    events.push_back(Msg(0xB9, 99, msb));
    events.push_back(Msg(0xB9, 98, 36 + static_cast<int>(call % 40)));
    events.push_back(Msg(0xB9, 6, value));
  }
  if (call % 5 == 0) {
    events.push_back(Msg(0xB0 | channel, 0, 1));
    events.push_back(Msg(0xB0 | channel, 32, static_cast<int>(call / 5 % 2)));
    events.push_back(Msg(0xC0 | channel, static_cast<int>(call / 10 % 4)));
  }
  return events;
}

// The editor open in a headless window, and its work round by round: a
// repaint, then a performance load, a template, a panel opened, a tone
// stored, the user tone file loaded or a note previewed.
class CEditorWorkout {
 public:
  explicit CEditorWorkout(CSynthPlugin& plugin)
      : m_plugin(plugin), m_editor(*static_cast<CPluginEditor*>(plugin.getEditor())) {}

  // The files it loads are saved first; false when something did not work.
  bool Open() {
    CSynthModel& model = m_plugin.GetModel();
    return model.SavePerformanceFile(m_performance) > 0 && model.SaveUserToneFile(m_userTones) > 0 &&
           m_editor.OpenIn(&m_host);
  }
  void Close() {
    m_host.Pump();
    m_editor.close();
  }
  // False when a load was refused.
  bool Round(int round) {
    CSynthModel& model = m_plugin.GetModel();
    CEditorMainWnd& main = m_editor.GetMainWnd();
    // The editor commands that open the part edit, tone browser, reverb and chorus panels.
    constexpr uint32_t kPanels[] = {7, 17, 20, 21};
    main.Invalidate();
    m_host.Pump(2);
    switch (round % 6) {
      case 0: return model.LoadPerformanceFile(m_performance.data(), m_performance.size()) == 1;
      case 1: model.ApplyTemplate(round % 14, kNotifyAll); return true;
      case 2: main.ExecuteCommand(kPanels[round / 6 % 4], static_cast<uint32_t>(round % 16), 0); return true;
      case 3: return model.StoreUserTone(round % 16, 0, round % 4, kNotifyAll) == 1;
      case 4: return model.LoadUserToneFile(m_userTones.data(), m_userTones.size()) == 1;
      default: model.PreviewNote(static_cast<uint32_t>(round % 16), 60, round % 2); return true;
    }
  }
  CHeadlessHost& Host() { return m_host; }

 private:
  CSynthPlugin& m_plugin;
  CPluginEditor& m_editor;
  CHeadlessHost m_host{700, 566};
  std::vector<uint8_t> m_performance;
  std::vector<uint8_t> m_userTones;
};

}  // namespace plugintest
