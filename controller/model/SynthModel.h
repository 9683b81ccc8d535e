#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/EngineClient.h"
#include "common/ParamCatalogue.h"
#include "common/UserFileAtClose.h"
#include "controller/model/AudioPreview.h"
#include "controller/model/PhrasePlayer.h"

class CSynthController;
class CMeterReader;
class CSynthEngine;
class CCcMapManager;
class CCriticalSection;
class IMidiListener;

// The one door through which the editor, the host parameter and the
// control-change map reach the instrument's settings, by ParamId. It keeps no
// copy of the settings: getters read the controller, its parts and master
// settings or the engine; setters write there.
//
// Every setter takes a notify mode: 0 broadcast and report to the
// control-change map manager, 1 report only, 2 broadcast only.
class CSynthModel : public IEnginePreviews {
 public:
  static constexpr int32_t kUserOptionSize = 7685;
  static constexpr size_t kMaxOptionPathLength = 256;
  static constexpr int32_t kEffectScratchSize = 20;

  CSynthModel() = default;
  ~CSynthModel() override = default;
  CSynthModel(const CSynthModel&) = delete;
  CSynthModel& operator=(const CSynthModel&) = delete;

  // Links; the controller's map manager learns its model here.
  void SetController(CSynthController* controller);
  CSynthController* GetController() const { return m_controller; }
  CPhrasePlayer& GetPhrasePlayer() { return m_phrasePlayer; }
  CAudioPreview& GetAudioPreview() { return m_audioPreview; }

  // Dispatch by group.
  int32_t GetParam(ParamId id);
  int32_t SetParam(ParamId id, int32_t value, int32_t notifyMode);
  void ResetParam(ParamId id, int32_t notifyMode);
  // The display text: its length, 0 for an empty text, -1 for none.
  int32_t GetParamText(ParamId id, char* buffer, size_t size);
  void SetParamName(ParamId id, const char* text, int32_t notifyMode);

  void AddListener(IMidiListener* listener);
  void RemoveListener(IMidiListener* listener);

  // Library queries the editor makes.
  std::string GetRegistryKey() const;
  int32_t IsUserBank(uint32_t bankWord) const;
  int32_t IsRhythmPart(int32_t part) const;
  int32_t GetToneMenuCode(uint32_t bankMsb, uint32_t bankLsb, uint32_t program) const;
  // The 32 name bytes of a filled slot (32), or 0 for an empty one.
  int32_t GetProgramName(uint32_t bankWord, uint32_t program, char* buffer, size_t size) const;

  // System parameters (group 0).
  int32_t GetSystemParam(uint32_t number);
  int32_t SetSystemParam(uint32_t number, int32_t value, int32_t notifyMode);
  void ResetSystemParam(uint32_t number, int32_t notifyMode);
  int32_t GetToneRemain() { return GetSystemParam(SystemParam::ToneRemain); }
  int32_t SetToneRemain(int32_t on, int32_t notifyMode) {
    return SetSystemParam(SystemParam::ToneRemain, on, notifyMode);
  }
  int32_t SetRecordPanelOperations(int32_t mode, int32_t notifyMode) {
    return SetSystemParam(SystemParam::RecordPanelOperations, mode, notifyMode);
  }
  int32_t GetEnablePhrasePreview() { return GetSystemParam(SystemParam::EnablePhrasePreview); }
  int32_t SetEnablePhrasePreview(int32_t on, int32_t notifyMode) {
    return SetSystemParam(SystemParam::EnablePhrasePreview, on, notifyMode);
  }
  int32_t GetLightLoadMode() { return GetSystemParam(SystemParam::LightLoadMode); }
  int32_t SetLightLoadMode(int32_t on, int32_t notifyMode) {
    return SetSystemParam(SystemParam::LightLoadMode, on, notifyMode);
  }
  void ResetPeakVoiceCount();

  // Part parameters (group 1): the mixer values that the control-change map
  // carries (volume, pan, chorus and reverb send) are here.
  int32_t GetPartParam(uint32_t part, uint32_t number);
  int32_t SetPartParam(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode);
  void ResetPartParam(uint32_t part, uint32_t number, int32_t notifyMode);
  // The lowest and highest key the part's tone plays, as bytes.
  int32_t GetPartKeyRangeLow(int32_t part);
  int32_t GetPartKeyRangeHigh(int32_t part);

  // Rhythm keys, scale tune, reverb and chorus (groups 2 to 5).
  int32_t GetRhythmKeyParam(uint32_t part, uint32_t number, uint32_t key);
  int32_t SetRhythmKeyParam(uint32_t part, uint32_t number, uint32_t key, int32_t value, int32_t notifyMode);
  int32_t GetScaleTuneParam(uint32_t part, uint32_t number);
  int32_t SetScaleTuneParam(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode);
  int32_t GetReverbParam(uint32_t number);
  int32_t SetReverbParam(uint32_t number, int32_t value, int32_t notifyMode);
  int32_t GetChorusParam(uint32_t number);
  int32_t SetChorusParam(uint32_t number, int32_t value, int32_t notifyMode);

  // Editor commands (group 8), meters (group 10), output assignment (group 14).
  int32_t ExecuteCommand(uint32_t command, uint32_t part, uint32_t key, int32_t value);
  // Plays (value not 0) or releases a key on a part, as the on-screen keyboard does.
  void PreviewNote(uint32_t part, uint32_t key, int32_t value);
  int32_t GetMeterParam(ParamId id);
  // The meter and MIDI activity reads over this instance's engine and channels.
  CMeterReader Meters() const;
  int32_t GetOutputParam(uint32_t number, uint32_t part);
  int32_t SetOutputParam(uint32_t number, uint32_t part, int32_t value, int32_t notifyMode);

  // Templates, temperaments, tone stepping and effect presets (files of their own).
  void ApplyTemplate(int32_t index, int32_t notifyMode);
  // The demo recording of template index: value >= 1 starts it, below 1 fades it out.
  void PlayAudioPreview(int32_t index, int32_t value);
  int32_t SetTemperament(int32_t part, int32_t temperament, int32_t key, int32_t notifyMode);
  int32_t SelectNextTone(int32_t part, int32_t notifyMode);
  int32_t SelectPreviousTone(int32_t part, int32_t notifyMode);
  int32_t StoreUserTone(int32_t part, uint32_t userBank, uint32_t program, int32_t notifyMode);
  int32_t SelectReverbPreset(int32_t index, int32_t notifyMode);
  int32_t SelectChorusPreset(int32_t index, int32_t notifyMode);
  void StoreReverbPreset(int32_t slot, const char* name);
  void StoreChorusPreset(int32_t slot, const char* name);
  int32_t GetReverbPresetName(int32_t index, char* buffer, size_t size) const;
  int32_t GetChorusPresetName(int32_t index, char* buffer, size_t size) const;
  int32_t GetReverbPresetIndex() const;
  int32_t GetChorusPresetIndex() const;
  int32_t IsReverbPresetEdited() const;
  int32_t IsChorusPresetEdited() const;
  int32_t GetEffectPresetCount() const;
  int32_t GetFactoryReverbPresetCount() const;
  int32_t GetFactoryChorusPresetCount() const;
  int32_t SaveReverbPresetFile(std::vector<uint8_t>& out) const;
  int32_t SaveChorusPresetFile(std::vector<uint8_t>& out) const;
  int32_t LoadReverbPresetFile(const uint8_t* data, size_t size);
  int32_t LoadChorusPresetFile(const uint8_t* data, size_t size);

  // Value texts by group (their length, or -1 for none) and the key label of the key lists.
  int32_t GetValueText(ParamId id, char* buffer, size_t size);
  int32_t GetSystemParamText(uint32_t number, char* buffer, size_t size);
  int32_t GetPartParamText(uint32_t part, uint32_t number, char* buffer, size_t size);
  int32_t GetRhythmKeyParamText(uint32_t part, uint32_t number, uint32_t key, char* buffer, size_t size);
  int32_t GetScaleTuneParamText(uint32_t part, uint32_t number, char* buffer, size_t size);
  int32_t GetReverbParamText(uint32_t number, char* buffer, size_t size);
  int32_t GetChorusParamText(uint32_t number, char* buffer, size_t size);
  int32_t GetSimpleReverbParamText(uint32_t number, char* buffer, size_t size);
  int32_t GetSimpleChorusParamText(uint32_t number, char* buffer, size_t size);
  int32_t GetRhythmKeyLabel(ParamId id, char* buffer, size_t size);

  // Host slot and control-change map, forwarded to the map manager.
  ParamId GetHostParamId(int32_t index);
  int32_t SetHostParamId(ParamId id, int32_t index);
  void SetHostParamValue(int32_t index, float hostValue);
  float GetHostParamValue(int32_t index);
  int32_t GetHostParamLabel(int32_t index, char* buffer, size_t size);
  int32_t FindHostParamIndex(ParamId id);
  int32_t AssignController(ParamId id, int32_t channel, int32_t controller);
  int32_t AssignControllerAllParts(ParamId id, int32_t controller);
  int32_t GetControllerName(int32_t channel, int32_t controller, char* buffer, size_t size);
  int32_t FindControllerOfParam(ParamId id, int32_t* channel, int32_t* controller);
  void StartControllerLearn();
  void StopControllerLearn();
  int32_t SaveCcMapFile(std::vector<uint8_t>& out);
  int32_t WriteCcMapListing(std::vector<uint8_t>& out);
  int32_t LoadCcMapFile(const uint8_t* data, size_t size);
  int32_t LoadPresetCcMap(int32_t index);

  // The user option file ("UserOption"): the map image and four options.
  static int32_t GetUserOptionSize() { return kUserOptionSize; }
  // Reads the path from the registry and the whole file; its length, or 0.
  int32_t ReadUserOptionFile(std::vector<uint8_t>& out);
  int32_t LoadUserOptions();
  int32_t SaveUserOptions();
  int32_t WriteUserOptionFile(const uint8_t* buffer, size_t length);
  const std::string& GetOptionFilePath() const { return m_optionFilePath; }

  // Performance files, part snapshots and user tone files (files of their
  // own). The writers fill `out`, which the caller writes to a file.
  static int32_t GetPerformanceBodySize(int32_t version);
  static int32_t GetPerformanceFileSize(int32_t version);
  int32_t WritePerformanceBody(uint8_t* destination);
  int32_t ReadPerformanceBody(const uint8_t* body, int32_t version);
  int32_t SavePerformanceFile(std::vector<uint8_t>& out);
  int32_t LoadPerformanceFile(const uint8_t* image, size_t length);
  int32_t LoadRejectedPerformance(const uint8_t* image, size_t length);
  int32_t SavePartSnapshot(int32_t part, std::vector<uint8_t>& out);
  bool RestorePartSnapshot(int32_t part, const uint8_t* image, size_t length);
  int32_t SaveUserToneFile(std::vector<uint8_t>& out);
  int32_t LoadUserToneFile(const uint8_t* image, size_t length);

  // Engine side.
  void TickPhrase(int hostFrames) override { m_phrasePlayer.Tick(hostFrames); }
  void RenderAudioPreview(EffectFrame* bus0, int frames) override { m_audioPreview.Render(bus0, frames); }
  bool IsAudioPreviewPlaying() const override { return m_audioPreview.IsPlaying(); }

 private:
  CSynthEngine* Engine() const;
  CCcMapManager* Manager() const;
  void Broadcast(ParamId id, int32_t notifyMode) const;
  void Report(ParamId id, int32_t value, int32_t notifyMode) const;
  int32_t SetPartMixer(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode);
  std::vector<uint8_t> UserOptionImage();

  CSynthController* m_controller = nullptr;
  std::string m_optionFilePath;
  // Written at close only when the options changed since they were loaded;
  // one that was there but not taken is not replaced.
  CUserFileAtClose m_optionFile;
  // Holds the "Enable Phrase Preview" flag as its mode.
  CPhrasePlayer m_phrasePlayer;
  CAudioPreview m_audioPreview;
};
