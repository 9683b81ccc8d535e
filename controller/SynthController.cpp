/*
 * Holds one instance's performance state together and manages the sound tables and patch library
 * that all instances in the process share. Open binds the engine, model and voices, reads the
 * table paths from the registry, loads whatever shared data is not loaded yet, and only then
 * attaches the parts. The shared statics are filled and freed under the process-wide lock, and the
 * last living instance to close frees them. After that the engine drives ProcessBlock and the rate
 * and silence calls, while the Notify methods pass changes to the registered listeners.
 */
#include "controller/SynthController.h"

#include <cstdio>
#include <vector>

#include "common/ErrorBox.h"
#include "common/ParamCatalogue.h"
#include "controller/PartParamsTable.h"
#include "controller/SynthTable.h"
#include "controller/model/SynthModel.h"
#include "engine/EngineLock.h"
#include "engine/Generator.h"
#include "engine/SynthEngine.h"
#include "platform/ProcessWideLock.h"
#include "soundlib/DataArchive.h"
#include "soundlib/PatchLibrary.h"
#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"

int CSynthController::s_livingInstances = 0;
CPatchLibrary* CSynthController::s_library = nullptr;
CWpfTable* CSynthController::s_wpfTables[kMaxTables] = {};
CSpfTable* CSynthController::s_spfTables[kMaxTables] = {};
int CSynthController::s_tableCount = 0;
bool CSynthController::s_wpfLoaded = false;
bool CSynthController::s_spfLoaded = false;
bool CSynthController::s_wpfChecked = false;

namespace {
constexpr int kFirstTemplate = 1;
constexpr size_t kMaxPathLength = 255;
constexpr size_t kMaxBaseDataPathLength = 1024;

std::string Limited(const std::string& text, size_t length) {
  return text.size() > length ? text.substr(0, length) : text;
}
}  // namespace

// The instance is counted here and not in Open, so a controller that was never opened also keeps
// the shared tables alive until it closes.
CSynthController::CSynthController() {
  m_master.AttachBlock(m_parts, &m_registry, this);
  CProcessWideLock lock;
  ++s_livingInstances;
}

CSynthController::~CSynthController() { Close(); }

// ---------------------------------------------------------------------------
// Open and close

int CSynthController::ReadTablePaths(const CRegistryKey& key, const char* base, std::string* paths) {
  // The value names run base, base01, base02 up to base04. The first one missing ends the list, so
  // a gap hides the later entries. The caller's array needs kMaxTables slots.
  int count = 0;
  for (; count < kMaxTables; ++count) {
    char name[16];
    if (count == 0) {
      std::snprintf(name, sizeof(name), "%s", base);
    } else {
      std::snprintf(name, sizeof(name), "%s%02d", base, count);
    }
    std::string path;
    if (!key.QueryPath(name, path)) break;
    paths[count] = Limited(path, kMaxPathLength);
  }
  return count;
}

namespace {

// WPF and SPF tables load the same way: from the base data file's sections
// when one is named, otherwise from their table files.
template <typename Table>
bool LoadTables(Table** tables, int& tableCount, uint32_t sectionKind, const char* kindName,
                const std::string& baseDataFile, const std::string* paths, int pathCount) {
  // A named base data file takes precedence, and the table paths are then ignored.
  if (!baseDataFile.empty()) {
    CDataArchive archive;
    if (!archive.Open(baseDataFile)) return false;
    // The archive's header holds at most five groups; a larger count in a
    // damaged file must not run past the table slots.
    const int groups = static_cast<int>(std::min<uint32_t>(archive.GetGroupCount(), CSynthController::kMaxTables));
    tableCount = groups;
    for (int i = 0; i < groups; ++i) {
      tables[i] = new Table();
      std::vector<uint8_t> section;
      if (!archive.ReadSection(sectionKind, static_cast<uint32_t>(i), section)) return false;
      if (!tables[i]->LoadFromMem(section.data(), section.size())) return false;
    }
    return true;
  }
  tableCount = pathCount;
  for (int i = 0; i < pathCount; ++i) {
    tables[i] = new Table();
    if (!tables[i]->LoadFromFile(paths[i])) {
      char text[320];
      // Paths were cut to 255 characters when read, so the message needs at most 280 bytes with
      // its terminator and fits the buffer.
      std::snprintf(text, sizeof(text), "can not load %s file [%s]", kindName, paths[i].c_str());
      ShowErrorBox(text);
      return false;
    }
  }
  return true;
}

}  // namespace

bool CSynthController::LoadWpfTables(const std::string& baseDataFile, const std::string* paths, int pathCount) {
  return LoadTables(s_wpfTables, s_tableCount, CDataArchive::kWpf, "WPF", baseDataFile, paths, pathCount);
}

bool CSynthController::LoadSpfTables(const std::string& baseDataFile, const std::string* paths, int pathCount) {
  return LoadTables(s_spfTables, s_tableCount, CDataArchive::kSpf, "SPF", baseDataFile, paths, pathCount);
}

// The decoder trusts a record's positions, so every record must keep its reads
// inside the ROM of its wave set as the engine's wave memory bound it; a set
// whose ROM is missing binds size 0 and plays nothing. The tables are shared,
// so this runs once, by the first Open that has an engine to measure against.
void CSynthController::CheckWpfPositions() {
  // Without an engine the flag stays clear, which leaves the check to a later Open. Table i is
  // measured against ROM i, so both must keep the same order.
  if (s_wpfChecked || m_engine == nullptr) return;
  const CWaveMemory& memory = m_engine->GetWaveMemory();
  for (int i = 0; i < s_tableCount; ++i) {
    if (s_wpfTables[i] != nullptr) s_wpfTables[i]->ValidatePositions(memory.RomSize(static_cast<uint32_t>(i)));
  }
  s_wpfChecked = true;
}

// Close marks the instance closed and lowers the living count, so the destructor's own Close then
// does nothing and the count falls only once.
int CSynthController::FailOpen() {
  Close();
  return 0;
}

void CSynthController::Bind(CSynthEngine* engine, CSynthModel* model) {
  m_router.Init(this, m_channels);
  m_engine = engine;
  m_model = model;
  const bool lightLoad = engine != nullptr && engine->GetLowRateMode();
  const uint32_t hostRate = engine != nullptr ? engine->GetHostRate() : 44100;
  // The low-rate mode wins over the host rate. A 96000 Hz host gets voices at 48000, other hosts
  // get voices at their own rate, and 44100 stands in when there is no engine. The rate must be
  // settled before the loop below hands it to the voices.
  m_voiceRate = lightLoad ? 32000 : (hostRate == 96000 ? 48000 : hostRate);
  for (int n = 0; n < kVoiceCount; ++n) m_voices[n].Init(n, this, m_voiceRate);
  m_router.InitChannels(this);
}

int CSynthController::Open(CSynthEngine* engine, CSynthModel* model, const char* registryKey) {
  Bind(engine, model);

  CRegistryKey key;
  if (registryKey == nullptr || !key.Open(registryKey)) {
    ShowErrorBox("Can not open registry. {4D53F593-BA45-418b-9CD6-EA60045133E5}");
    return FailOpen();
  }
  std::string baseDataFile;
  if (key.QueryPath("BaseDataFile", baseDataFile)) baseDataFile = Limited(baseDataFile, kMaxBaseDataPathLength);
  std::string wpfPaths[kMaxTables];
  std::string spfPaths[kMaxTables];
  const int wpfCount = ReadTablePaths(key, "WPF", wpfPaths);
  const int spfCount = ReadTablePaths(key, "SPF", spfPaths);
  // WPF and SPF tables are paired by index and share s_tableCount, so both lists must have the
  // same length.
  if (wpfCount != spfCount) return FailOpen();
  // "PATCH" and "RHYTHM" are read by the library itself.
  key.Close();
  if (!OpenSharedTables(registryKey, baseDataFile, wpfPaths, spfPaths, wpfCount)) return FailOpen();
  // The parts are attached only once the tables and the library exist.
  CPart::AttachAll(this);
  m_master.ApplyVolume();
  // The noise register starts at 0, and a zero register steps to zero again, so it needs a nonzero
  // seed before the first random draw. The register is shared by the process, so each successful
  // Open restarts its sequence.
  SynthTable::LfsrStep(0xFFFF);
  return 1;
}

bool CSynthController::OpenSharedTables(const char* registryKey, const std::string& baseDataFile,
                                        const std::string* wpfPaths, const std::string* spfPaths, int pathCount) {
  // The lock ends with this function, so it is released before a failing Open reaches Close, which
  // takes it again. Each loaded flag is set only after its load succeeds.
  CProcessWideLock lock;
  if (!s_wpfLoaded) {
    if (!LoadWpfTables(baseDataFile, wpfPaths, pathCount)) return false;
    s_wpfLoaded = true;
  }
  if (!s_spfLoaded) {
    if (!LoadSpfTables(baseDataFile, spfPaths, pathCount)) return false;
    s_spfLoaded = true;
  }
  CheckWpfPositions();
  if (s_library == nullptr) {
    s_library = new CPatchLibrary(MakePartDefaultsTable);
    s_library->Load(registryKey);
  }
  return true;
}

// The user options are saved before the lock is taken and while the shared library still exists.
// Only the instance that brings the count to 0 goes on to free the shared data.
void CSynthController::Close() {
  if (m_closed) return;
  m_closed = true;
  if (m_model != nullptr) m_model->SaveUserOptions();
  CProcessWideLock lock;
  if (--s_livingInstances != 0) return;
  if (s_library != nullptr) {
    s_library->Shutdown();
    delete s_library;
    s_library = nullptr;
  }
  for (int i = 0; i < kMaxTables; ++i) {
    delete s_wpfTables[i];
    delete s_spfTables[i];
    s_wpfTables[i] = nullptr;
    s_spfTables[i] = nullptr;
  }
  // Clearing the count and flags lets a controller created later in the same process load and
  // check the tables afresh.
  s_tableCount = 0;
  s_wpfLoaded = false;
  s_spfLoaded = false;
  s_wpfChecked = false;
}

// Returns null for an index outside the loaded tables, so callers must test the result.
const CWpfTable* CSynthController::GetWpfTable(int n) {
  if (n < 0 || n >= kMaxTables || n >= s_tableCount) return nullptr;
  return s_wpfTables[n];
}

const CSpfTable* CSynthController::GetSpfTable(int n) {
  if (n < 0 || n >= kMaxTables || n >= s_tableCount) return nullptr;
  return s_spfTables[n];
}

// ---------------------------------------------------------------------------
// Engine side

void CSynthController::ResetVoice(int voice) {
  if (voice < 0 || voice >= kVoiceCount) return;
  m_voices[voice].Reset();
}

void CSynthController::SetSampleRate(int rate) {
  // The parts are silenced before any voice changes rate, so the old notes are ended at the rate
  // they were started with.
  m_master.SilenceAllParts();
  m_voiceRate = static_cast<uint32_t>(rate);
  for (CVoice& voice : m_voices) voice.SetSampleRate(m_voiceRate);
}

void CSynthController::SilenceAllParts() { m_master.SilenceAllParts(); }

void CSynthController::ProcessBlock() {
  for (CPart& part : m_parts) {
    // A deferred program change is handled before the same part's voices are updated, so it takes
    // effect ahead of this block's update.
    part.SelectDeferredProgram();
    part.UpdateVoices();
  }
}

int CSynthController::CountActiveGenerators(bool locked) {
  // The engine keeps no count of its own from the last render, so the unlocked
  // form counts under the lock as well; voice n is bound to generator n.
  (void)locked;
  CEngineLock lock(m_engine);
  int count = 0;
  for (const CVoice& voice : m_voices) {
    if (voice.GetGenerator() != nullptr) count += voice.GetGenerator()->GetVoiceCount();
  }
  return count;
}

// The result can be negative. With a limit of 64 and 70 voices active it is -6, and a note needing
// 2 must win back 8 by stealing.
int CSynthController::GetFreePolyphony() {
  return static_cast<int>(m_master.GetVoiceLimit()) - CountActiveGenerators(true);
}

void CSynthController::ResetAll() {
  m_master.Reset(0);
  m_master.ApplyVolume();
  for (CPart& part : m_parts) {
    part.AllSoundOff();
    part.Reinit();
  }
  // Chorus and reverb back to their defaults, without an output stage.
  if (m_engine != nullptr) {
    m_engine->GetChorus().Open(nullptr);
    m_engine->GetReverb().Open(nullptr);
  }
  // Tone remain is held at 0 only while the template is applied. The value put back is the one
  // m_master.Reset left, not the one from before the reset.
  const uint32_t toneRemain = m_master.GetToneRemain();
  m_master.SetToneRemain(0);
  if (m_model != nullptr) m_model->ApplyTemplate(kFirstTemplate, kNotifyReportOnly);
  m_master.SetToneRemain(toneRemain);
  // One notification for everything comes last, when all the values are final.
  NotifyParamChanged(kParamEverythingChanged);
}

// Takes the lowest-numbered part that is switched off, gives it the channel and reports its on
// state as changed. Returns 0 and changes nothing when no part is off.
int CSynthController::AssignFreePart(int channel) {
  for (int p = 0; p < kPartCount; ++p) {
    if (m_parts[p].GetParams().GetPartOff() == 0) continue;
    m_parts[p].SetReceiveChannel(static_cast<uint32_t>(channel));
    NotifyParamChanged(MakeParamId(kGroupPart, PartParam::PartOn, static_cast<uint32_t>(p)));
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Listeners

void CSynthController::AddListener(IMidiListener* listener) { m_registry.Subscribe(listener); }

void CSynthController::RemoveListener(IMidiListener* listener) { m_registry.Unsubscribe(listener); }

void CSynthController::NotifyParamChanged(ParamId id) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastParameterChanged(static_cast<int32_t>(id));
}

void CSynthController::NotifyPartNoteOn(int part, int key, int velocity) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastPartNoteOn(part, key, velocity);
}

void CSynthController::NotifyKeyStateChanged(int part, int pressed, int key, int zero) {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastKeyStateChanged(part, pressed, key, zero);
}

void CSynthController::NotifySystem() {
  CListenerCursor cursor(m_registry);
  cursor.BroadcastSystemNotify(1);
}

// The stage takes the gain whole on any thread; its next block ramps to it.
void CSynthController::ApplyMasterGain(float gain) {
  // Without an engine the gain is dropped, not stored, so it has to be applied again once one is
  // bound.
  if (m_engine == nullptr) return;
  m_engine->GetOutputStage().ApplyMasterGain(gain);
}
