#pragma once
#include "platform/vst2/AEffEditor.h"

class CSynthPlugin;

// The editor object the host opens. Not yet built: its window cannot be
// opened on this platform, so the plug-in does not raise the has-editor flag.
class CPluginEditor : public AEffEditor {
 public:
  explicit CPluginEditor(CSynthPlugin* plugin);
  bool CanOpenWindow() const { return false; }

 private:
  CSynthPlugin* m_plugin;
};
