// Note-on cost when every voice is busy: each note steals the quietest voice
// of the steal order, sets up its patch and posts the start.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "engine/Generator.h"
#include "engine/WaveMemory.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "soundlib/Patch.h"
#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"

namespace {

// A controller with real generators over a wave memory without ROMs, and
// small sample tables from a temporary folder.
class FullPool {
 public:
  // Builds the pool in order of dependence: the tables and the registry text come before the
  // controller opens, and the controller before the generators, which take it as their client.
  // Returns false at the first step that fails; the destructor still removes the folder if one was
  // made.
  bool Open() {
    char pattern[] = "/tmp/belv-bench-XXXXXX";
    // mkdtemp writes the final name into pattern, so it has to be a writable array. On failure
    // m_folder stays empty, which tells the destructor that there is nothing to remove.
    if (mkdtemp(pattern) == nullptr) return false;
    m_folder = pattern;
    std::vector<WpfRecord> records(1);
    records[0].rootKey = 60;
    records[0].recordingRate = 441;
    records[0].start = 1000;
    records[0].loopStart = 1500;
    records[0].end = 3000;
    std::vector<CSpfTable::Entry> entries(1);
    entries[0].items = {{127, 0}};
    if (!WriteWholeFile(m_folder + "/a.wpf", CWpfTable::Serialize(records))) return false;
    if (!WriteWholeFile(m_folder + "/a.spf", CSpfTable::Serialize(entries))) return false;
    SetRegistryOverride(
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\n"
        "\"WPF\"=\"a.wpf\"\n\"SPF\"=\"a.spf\"\n",
        m_folder);
    m_controller = std::make_unique<CSynthController>();
    if (m_controller->Open(nullptr, nullptr, "Software\\TALVEN\\Belvantine VST") != 1) return false;
    if (!m_memory.LoadWithRomImages(8 * CSynthController::kVoiceCount, 128, nullptr, nullptr, 0)) return false;
    m_generators = std::make_unique<CGenerator[]>(CSynthController::kVoiceCount);
    for (int n = 0; n < CSynthController::kVoiceCount; ++n) {
      if (!m_generators[n].Init(&m_memory, static_cast<uint32_t>(n), 44100, 128, m_controller.get())) return false;
      m_controller->GetVoice(n).Bind(n, m_controller->GetIdleList(), nullptr, &m_generators[n], 44100);
    }
    m_controller->GetMaster().SetToneRemain(0);
    m_controller->GetMaster().SetVoiceLimit(128);
    // Four partials: every note sets up a whole patch.
    CPatch patch;
    for (int t = 0; t < 4; ++t) patch.Ranges().SetPartialOn(t, 1);
    for (int p = 0; p < 16; ++p) m_controller->GetPart(p).SelectTone(&patch, nullptr, nullptr);
    return true;
  }
  // Drops the controller first, while the generators bound to its voices still exist; left to the
  // members' own order, m_generators would go before it.
  ~FullPool() {
    m_controller.reset();
    ClearRegistryOverride();
    if (!m_folder.empty()) std::system(("rm -rf '" + m_folder + "'").c_str());
  }
  // Advances one engine block without decoding or mixing: the controller's pass comes first, then
  // each generator's update, which takes up the commands posted to it.
  void Render() {
    m_controller->ClearBlockVoiceCount();
    m_controller->ProcessBlock();
    for (int n = 0; n < CSynthController::kVoiceCount; ++n) m_generators[n].UpdateBlock();
  }
  CSynthController& Controller() { return *m_controller; }

 private:
  std::string m_folder;
  CWaveMemory m_memory;
  std::unique_ptr<CSynthController> m_controller;
  std::unique_ptr<CGenerator[]> m_generators;
};

void BM_NoteOnWithFullPool(benchmark::State& state) {
  FullPool pool;
  if (!pool.Open()) {
    state.SkipWithError("the controller did not open");
    return;
  }
  CSynthController& controller = pool.Controller();
  // 32 notes of four partials on each of the 16 parts' turn fill the 128 voices.
  for (int i = 0; i < 32; ++i) controller.GetPart(i % 16).OnNoteOn(36 + i, 40 + i);
  pool.Render();
  int note = 0;
  for (auto _ : state) {
    CPart& part = controller.GetPart(note % 16);
    // Keys run from 36 to 95 and velocities from 30 to 119; part, key and velocity repeat together
    // only after 720 notes.
    part.OnNoteOn(36 + note % 60, 30 + note % 90);
    ++note;
    state.PauseTiming();
    // Falls after notes 8, 16, 24 and so on, with the clock stopped, so that only the notes are
    // measured.
    if (note % 8 == 0) pool.Render();
    // Cleared after every note, not just inside Render, so that the count of one note does not
    // carry over into the next.
    controller.ClearBlockVoiceCount();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoteOnWithFullPool);

}  // namespace
