#pragma once
#include <cstdint>
#include <string>

#include "common/EngineClient.h"
#include "common/ParamId.h"
#include "controller/CcMap.h"
#include "controller/CcMapManager.h"
#include "controller/MasterSettings.h"
#include "controller/MidiChannel.h"
#include "controller/MidiRouter.h"
#include "controller/Part.h"
#include "controller/Voice.h"
#include "controller/VoiceList.h"
#include "controller/model/ListenerRegistry.h"
#include "platform/Registry.h"

class CSynthEngine;
class CSynthModel;
class IHostNotifier;
class CPatchLibrary;
class CWpfTable;
class CSpfTable;
class IMidiListener;

// The performance controller of one plug-in instance: master settings, the
// 16 parts, the 16 MIDI channels with their router, the 128 voices with the
// idle list, the listener registry and the control-change map manager. It
// opens the sound tables and the patch library that all instances share.
class CSynthController : public IEngineClient {
 public:
  static constexpr int kVoiceCount = 128;
  static constexpr int kMaxTables = 5;

  CSynthController();
  ~CSynthController() override;
  CSynthController(const CSynthController&) = delete;
  CSynthController& operator=(const CSynthController&) = delete;

  int Open(CSynthEngine* engine, CSynthModel* model, const char* registryKey);
  // The first steps of Open: engine and model links, voices bound to their
  // generators and on the idle list, channels numbered.
  void Bind(CSynthEngine* engine, CSynthModel* model);
  void Close();

  // Engine side.
  void ResetVoice(int voice) override;
  void SetSampleRate(int rate) override;
  void SilenceAllParts() override;

  void ProcessBlock();
  void ClearBlockVoiceCount() { m_voicesRequestedThisBlock = 0; }
  void AddBlockVoiceCount(uint32_t count) { m_voicesRequestedThisBlock += count; }
  uint32_t GetBlockVoiceCount() const { return m_voicesRequestedThisBlock; }
  int GetFreePolyphony();
  int CountActiveGenerators(bool locked);

  void ResetAll();
  int AssignFreePart(int channel);

  // Listeners.
  void AddListener(IMidiListener* listener);
  void RemoveListener(IMidiListener* listener);
  void NotifyParamChanged(ParamId id);
  void NotifyPartNoteOn(int part, int key, int velocity);
  void NotifyKeyStateChanged(int part, int pressed, int key, int zero);
  void NotifySystem();

  // Members the parts, voices, model and plug-in reach.
  CMasterSettings& GetMaster() { return m_master; }
  CPart* GetParts() { return m_parts; }
  CPart& GetPart(int index) { return m_parts[index]; }
  CMidiChannel* GetChannels() { return m_channels; }
  CMidiRouter* GetRouter() { return &m_router; }
  CVoiceList* GetIdleList() { return &m_idleList; }
  CVoice& GetVoice(int index) { return m_voices[index]; }
  CSynthEngine* GetEngine() const { return m_engine; }
  CSynthModel* GetModel() const { return m_model; }
  CListenerRegistry& GetListenerRegistry() { return m_registry; }
  CCcMap& GetCcMap() { return m_ccMapManager.GetMap(); }
  CCcMapManager& GetCcMapManager() { return m_ccMapManager; }
  // The master volume gain: the engine's output pairs ramp to it.
  void ApplyMasterGain(float gain);
  void SetHostNotifier(IHostNotifier* notifier) {
    m_hostNotifier = notifier;
    m_ccMapManager.SetHostNotifier(notifier);
  }
  IHostNotifier* GetHostNotifier() const { return m_hostNotifier; }
  uint32_t GetVoiceRate() const { return m_voiceRate; }

  // Shared by every instance in the process; created and freed under the
  // process-wide lock, read by the instances' audio threads while any is open.
  static CPatchLibrary* GetPatchLibrary() { return s_library; }
  static const CWpfTable* GetWpfTable(int n);
  static const CSpfTable* GetSpfTable(int n);
  static int GetTableCount() { return s_tableCount; }
  static int GetLivingInstances() { return s_livingInstances; }

 private:
  static int ReadTablePaths(const CRegistryKey& key, const char* base, std::string* paths);
  bool LoadWpfTables(const std::string& baseDataFile, const std::string* paths, int pathCount);
  bool LoadSpfTables(const std::string& baseDataFile, const std::string* paths, int pathCount);
  void CheckWpfPositions();
  // The tables and the library every instance shares, loaded by the first to open.
  bool OpenSharedTables(const char* registryKey, const std::string& baseDataFile, const std::string* wpfPaths,
                        const std::string* spfPaths, int pathCount);
  int FailOpen();

  CMasterSettings m_master;
  CPart m_parts[kPartCount];
  uint32_t m_voicesRequestedThisBlock = 0;
  CVoiceList m_idleList;
  CMidiChannel m_channels[kPartCount];
  CMidiRouter m_router;
  CVoice m_voices[kVoiceCount];
  CSynthEngine* m_engine = nullptr;
  CListenerRegistry m_registry;
  CCcMapManager m_ccMapManager;
  CSynthModel* m_model = nullptr;
  IHostNotifier* m_hostNotifier = nullptr;
  uint32_t m_voiceRate = 44100;
  bool m_closed = false;

  static int s_livingInstances;
  static CPatchLibrary* s_library;
  static CWpfTable* s_wpfTables[kMaxTables];
  static CSpfTable* s_spfTables[kMaxTables];
  static int s_tableCount;
  static bool s_wpfLoaded;
  static bool s_spfLoaded;
  static bool s_wpfChecked;
};

// The engine of a controller, or none (a controller that was never bound).
inline CSynthEngine* EngineOf(const CSynthController* controller) {
  return controller != nullptr ? controller->GetEngine() : nullptr;
}
