#pragma once
#include <memory>

#include "editor/EditorMainWnd.h"
#include "platform/vst2/AEffEditor.h"

class AudioEffect;
class CSynthModel;
class CUiHost;

// The editor object the host opens: the main window inside the host's
// window (an X11 window id on Linux), pumped from the host's idle calls.
class CPluginEditor : public AEffEditor {
 public:
  // The plug-in hands over itself and its model: the editor reaches the rest
  // of the system only through the model.
  CPluginEditor(AudioEffect* plugin, CSynthModel* model);
  ~CPluginEditor() override;

  bool getRect(ERect** rect) override;
  // True only when the window exists; false without a display or a usable parent.
  bool open(void* parentWindow) override;
  void close() override;
  void idle() override;

  // Opens the main window inside a back end the caller made (tests, the headless screen).
  bool OpenIn(CUiHost* host);
  bool IsOpen() const { return m_mainWnd.IsOpen(); }
  CEditorMainWnd& GetMainWnd() { return m_mainWnd; }

 private:
  AudioEffect* m_plugin;
  CSynthModel* m_model;
  CEditorMainWnd m_mainWnd;
  std::unique_ptr<CUiHost> m_display;  // the back end open() made, if any
};
