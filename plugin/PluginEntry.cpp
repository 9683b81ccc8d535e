/*
 * Turns a host callback into a running instance: it probes the host, constructs the plug-in and
 * passes out only the effect record.
 */
#include "plugin/PluginEntry.h"

#include <new>

#include "editor/dialogs/LoadingDlgObserver.h"
#include "plugin/SynthPlugin.h"

AEffect* CreatePluginEffect(audioMasterCallback audioMaster) {
  if (audioMaster == nullptr) return nullptr;
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  // Once per process, before the first instance loads the sample data.
  static const bool loadingWindows = InstallLoadingDialogsWhereDisplayed();
  (void)loadingWindows;
  auto* plugin = new (std::nothrow) CSynthPlugin(audioMaster, 1);
  if (plugin == nullptr) return nullptr;
  // The constructor has no return value to report failure with, so it leaves this flag; the
  // half-started instance is deleted here.
  if (plugin->InitFailed()) {
    delete plugin;
    return nullptr;
  }
  return plugin->getAeffect();
}
