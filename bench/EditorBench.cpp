// The editor's costs on the user-interface thread (one tick of meters, lamps
// and readouts; a full repaint of the mixer page), and the audio block's
// cost with an editor open and ticking beside one without.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/PluginEditor.h"
#include "engine/SynthEngine.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiClock.h"
#include "plugin/SynthPlugin.h"

namespace {

intptr_t BenchHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The data set the README builds, when there is one; else a registry with only the key (silence).
void PointAtDataSet() {
  if (std::getenv("BELVANTINE_REGISTRY") != nullptr) return;
  const std::string built = std::string(BELVANTINE_BINARY_DIR) + "/data/belvantine.reg";
  if (FILE* f = std::fopen(built.c_str(), "rb")) {
    std::fclose(f);
    setenv("BELVANTINE_REGISTRY", built.c_str(), 1);
    return;
  }
  static const std::string bare = [] {
    char pattern[] = "/tmp/belv-bench-reg-XXXXXX";
    const int fd = mkstemp(pattern);
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\r\n";
    if (fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) close(fd);
    return std::string(pattern);
  }();
  setenv("BELVANTINE_REGISTRY", bare.c_str(), 1);
}

struct OpenEditor {
  OpenEditor() : plugin((PointAtDataSet(), &BenchHost), 1) {
    editor = static_cast<CPluginEditor*>(plugin.getEditor());
    opened = !plugin.InitFailed() && editor->OpenIn(&host);
    host.Pump();
  }
  ~OpenEditor() { editor->close(); }
  // Levels that change every time, so every meter redraws.
  void RaiseLevels(int n) {
    LevelMeters& meters = plugin.GetEngine().GetLevelMeters();
    for (int p = 0; p < 16; ++p) meters.part[p].store(static_cast<float>((n + p) % 8) / 8.0f);
    meters.outLeft.store(static_cast<float>(n % 5) / 5.0f);
    meters.outRight.store(static_cast<float>(n % 7) / 7.0f);
  }
  CSynthPlugin plugin;
  CHeadlessHost host{700, 566};
  CPluginEditor* editor = nullptr;
  bool opened = false;
};

void BM_EditorTick(benchmark::State& state) {
  OpenEditor open;
  if (!open.opened) return state.SkipWithError("the editor did not open");
  CEditorMainWnd& window = open.editor->GetMainWnd();
  // Ticks 30 ms apart, so that meters fall and lamps go out as they would.
  UiClock::UseManual(true);
  int n = 0;
  for (auto _ : state) {
    UiClock::Advance(CEditorMainWnd::kTickIntervalMs);
    open.RaiseLevels(++n);
    window.SendMessage(WM_EDITOR_NOTIFY, NOTIFY_TICK, 0);
  }
  UiClock::UseManual(false);
}
BENCHMARK(BM_EditorTick)->Unit(benchmark::kMicrosecond);

void BM_EditorFullRepaint(benchmark::State& state) {
  OpenEditor open;
  if (!open.opened) return state.SkipWithError("the editor did not open");
  for (auto _ : state) {
    open.host.InvalidateAll();
    open.host.Pump(1);
  }
}
BENCHMARK(BM_EditorFullRepaint)->Unit(benchmark::kMicrosecond);

// One host block of 512 frames with notes; arg 1: an editor open, ticking and
// repainting on a user-interface thread of its own while the audio thread renders.
void BM_BlockBesideTheEditor(benchmark::State& state) {
  PointAtDataSet();
  CSynthPlugin plugin(&BenchHost, 1);
  if (plugin.InitFailed()) return state.SkipWithError("the plug-in did not start");
  plugin.setSampleRate(44100.0f);
  plugin.resume();
  std::atomic<bool> stop{false};
  std::thread ui;
  if (state.range(0) != 0) {
    ui = std::thread([&] {
      CHeadlessHost host(700, 566);
      auto* editor = static_cast<CPluginEditor*>(plugin.getEditor());
      if (!editor->OpenIn(&host)) return;
      while (!stop.load()) {
        host.InvalidateAll();
        host.Pump(1);
      }
      editor->close();
    });
  }
  std::vector<std::vector<float>> channels(8, std::vector<float>(512));
  float* outputs[8];
  for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
  std::vector<VstMidiEvent> midi(8);
  std::vector<char> list(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
  auto* events = reinterpret_cast<VstEvents*>(list.data());
  int key = 0;
  for (auto _ : state) {
    events->numEvents = static_cast<int32_t>(midi.size());
    for (size_t i = 0; i < midi.size(); ++i) {
      midi[i] = VstMidiEvent{};
      midi[i].type = kVstMidiType;
      midi[i].byteSize = 24;
      midi[i].deltaFrames = static_cast<int32_t>(i * 64);
      midi[i].midiData[0] = static_cast<char>(i % 2 == 0 ? 0x90 | (i % 16) : 0x80 | (i % 16));
      midi[i].midiData[1] = static_cast<char>(36 + (key++ % 48));
      midi[i].midiData[2] = 100;
      // The list runs past the two slots the record declares: reach it through its first.
      (&events->events[0])[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    plugin.processEvents(events);
    plugin.processReplacing(nullptr, outputs, 512);
    benchmark::DoNotOptimize(channels[0][0]);
  }
  stop.store(true);
  if (ui.joinable()) ui.join();
}
BENCHMARK(BM_BlockBesideTheEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
