// Host block times with the editor closed and with it open and repainting
// without pause on a thread of its own, in one run: an audio thread plays
// 256-frame blocks at the host's pace (notes, volume and pan on all 16
// channels) through phases closed, open, closed, open. Reports the worst and
// the 99th-percentile block of each, the ratios open / closed and the longest
// hold of the engine lock by the editor's thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/MidiNumbers.h"
#include "common/ParamCatalogue.h"
#include "editor/PluginEditor.h"
#include "engine/EngineLock.h"
#include "platform/ui/HeadlessHost.h"
#include "plugin/SynthPlugin.h"
#include "tools/dataset/DataSetBuilder.h"

namespace {

constexpr int32_t kFrames = 256;
constexpr auto kBlockPeriod = std::chrono::microseconds(kFrames * 1000000LL / 44100);
constexpr auto kPhase = std::chrono::milliseconds(1500);

// The longest hold of the engine lock by the editor's thread.
std::thread::id g_editorThread;
std::atomic<int64_t> g_longestEditorHoldNs{0};
void ObserveHold(int64_t nanoseconds) {
  if (std::this_thread::get_id() != g_editorThread) return;
  int64_t seen = g_longestEditorHoldNs.load(std::memory_order_relaxed);
  while (nanoseconds > seen && !g_longestEditorHoldNs.compare_exchange_weak(seen, nanoseconds)) {
  }
}

intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The small data set in a folder of its own, built once, named by the registry variable.
bool PointAtSmallDataSet() {
  static const bool ready = [] {
    char pattern[] = "/tmp/belv-editor-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    DataSetOptions options;
    options.outFolder = pattern;
    options.full = false;
    if (!CDataSetBuilder(options).Build()) return false;
    return setenv("BELVANTINE_REGISTRY", (std::string(pattern) + "/belvantine.reg").c_str(), 1) == 0;
  }();
  return ready;
}

// An instance on the small data set, or null with the reason given to the state.
std::unique_ptr<CSynthPlugin> StartInstance(benchmark::State& state) {
  if (!PointAtSmallDataSet()) {
    state.SkipWithError("the small data set could not be built");
    return nullptr;
  }
  auto plugin = std::make_unique<CSynthPlugin>(&QuietHost, 1);
  if (plugin->InitFailed()) {
    state.SkipWithError("the plug-in refused to start");
    return nullptr;
  }
  return plugin;
}

struct BlockEvents {
  std::vector<VstMidiEvent> midi = std::vector<VstMidiEvent>(34);
  std::vector<char> list = std::vector<char>(sizeof(VstEvents) + 34 * sizeof(VstEvent*));

  VstEvents* For(long block) {
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = static_cast<int32_t>(midi.size());
    for (size_t i = 0; i < midi.size(); ++i) {
      VstMidiEvent& e = midi[i];
      e = VstMidiEvent{};
      e.type = kVstMidiType;
      e.byteSize = 24;
      const int c = static_cast<int>(i / 2) % 16;
      if (i < 2) {
        const uint32_t kind = i == 0 ? MidiStatus::kNoteOn : MidiStatus::kNoteOff;
        e.midiData[0] = static_cast<char>(kind | (block + 15 * static_cast<long>(i)) % 16);
        e.midiData[1] = static_cast<char>(40 + (block - static_cast<long>(i)) % 40);
        e.midiData[2] = 100;
      } else {
        e.deltaFrames = 20 + c;
        e.midiData[0] = static_cast<char>(MidiStatus::kControlChange | c);
        e.midiData[1] = static_cast<char>(i % 2 == 0 ? MidiCc::kVolume : MidiCc::kPan);
        e.midiData[2] = static_cast<char>((block * 3 + static_cast<long>(i)) % 128);
      }
      (&events->events[0])[i] = reinterpret_cast<VstEvent*>(&e);
    }
    return events;
  }
};

// Block times (microseconds) of one phase, the audio thread paced as a host paces it.
std::vector<double> RunPhase(CSynthPlugin& plugin, long& block) {
  std::vector<std::vector<float>> channels(8, std::vector<float>(kFrames));
  float* outputs[8];
  for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
  BlockEvents events;
  std::vector<double> times;
  const auto end = std::chrono::steady_clock::now() + kPhase;
  for (auto next = std::chrono::steady_clock::now(); next < end; next += kBlockPeriod, ++block) {
    const auto start = std::chrono::steady_clock::now();
    plugin.processEvents(events.For(block));
    plugin.processReplacing(nullptr, outputs, kFrames);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    benchmark::ClobberMemory();
    std::this_thread::sleep_until(next + kBlockPeriod);
  }
  return times;
}

double Percentile(std::vector<double> times, double fraction) {
  if (times.empty()) return 0.0;
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, static_cast<size_t>(fraction * static_cast<double>(times.size())))];
}

void BM_BlockTimeBesideTheEditor(benchmark::State& state) {
  std::unique_ptr<CSynthPlugin> instance = StartInstance(state);
  if (instance == nullptr) return;
  CSynthPlugin& plugin = *instance;
  plugin.resume();
  auto& editor = *static_cast<CPluginEditor*>(plugin.getEditor());
  std::vector<double> closed;
  std::vector<double> open;
  long block = 0;
  g_editorThread = std::this_thread::get_id();
  g_longestEditorHoldNs.store(0);
  CEngineLock::SetHoldObserver(&ObserveHold);
  for (auto _ : state) {
    for (int phase = 0; phase < 4; ++phase) {
      // The editor lives on this thread; the blocks always run on a thread of their own.
      const bool withEditor = phase % 2 == 1;
      CHeadlessHost host(700, 566);
      if (withEditor && !editor.OpenIn(&host)) {
        state.SkipWithError("the editor did not open");
        return;
      }
      std::vector<double> times;
      std::atomic<bool> done{false};
      std::thread audio([&] {
        times = RunPhase(plugin, block);
        done.store(true);
      });
      while (withEditor && !done.load()) {
        editor.GetMainWnd().Invalidate();
        host.Pump(1);
      }
      audio.join();
      if (withEditor) editor.close();
      std::vector<double>& into = withEditor ? open : closed;
      into.insert(into.end(), times.begin(), times.end());
    }
  }
  CEngineLock::SetHoldObserver(nullptr);
  const double closedWorst = Percentile(closed, 1.0);
  const double openWorst = Percentile(open, 1.0);
  const double closedP99 = Percentile(closed, 0.99);
  const double openP99 = Percentile(open, 0.99);
  state.counters["closed_worst_us"] = closedWorst;
  state.counters["closed_p99_us"] = closedP99;
  state.counters["open_worst_us"] = openWorst;
  state.counters["open_p99_us"] = openP99;
  state.counters["worst_ratio"] = closedWorst > 0.0 ? openWorst / closedWorst : 0.0;
  state.counters["p99_ratio"] = closedP99 > 0.0 ? openP99 / closedP99 : 0.0;
  state.counters["editor_longest_hold_us"] = static_cast<double>(g_longestEditorHoldNs.load()) / 1000.0;
  state.counters["blocks"] = static_cast<double>(closed.size() + open.size());
}

// The longest hold of the engine lock by the editor's thread for each of the
// editor's long operations, over several runs of each.
void BM_EditorHoldsOfTheEngineLock(benchmark::State& state) {
  std::unique_ptr<CSynthPlugin> instance = StartInstance(state);
  if (instance == nullptr) return;
  CSynthModel& model = instance->GetModel();
  std::vector<uint8_t> performance;
  std::vector<uint8_t> userTones;
  model.SavePerformanceFile(performance);
  model.SaveUserToneFile(userTones);
  g_editorThread = std::this_thread::get_id();
  CEngineLock::SetHoldObserver(&ObserveHold);
  auto longest = [](auto&& operation) {
    g_longestEditorHoldNs.store(0);
    for (int i = 0; i < 20; ++i) operation(i);
    return static_cast<double>(g_longestEditorHoldNs.load()) / 1000.0;
  };
  for (auto _ : state) {
    state.counters["performance_load_us"] =
        longest([&](int) { model.LoadPerformanceFile(performance.data(), performance.size()); });
    state.counters["template_apply_us"] = longest([&](int i) { model.ApplyTemplate(i % 14, kNotifyAll); });
    state.counters["tone_store_us"] = longest([&](int i) { model.StoreUserTone(i % 16, 0, i % 4, kNotifyAll); });
    state.counters["user_tone_load_us"] =
        longest([&](int) { model.LoadUserToneFile(userTones.data(), userTones.size()); });
    state.counters["program_select_us"] = longest([&](int i) {
      model.SetParam(MakeParamId(kGroupPart, PartParam::Program, static_cast<uint32_t>(i % 16)), i % 8, kNotifyAll);
    });
    state.counters["note_preview_us"] =
        longest([&](int i) { model.PreviewNote(static_cast<uint32_t>(i % 16), 60, i % 2); });
  }
  CEngineLock::SetHoldObserver(nullptr);
}

BENCHMARK(BM_EditorHoldsOfTheEngineLock)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_BlockTimeBesideTheEditor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
