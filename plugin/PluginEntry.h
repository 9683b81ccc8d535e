#pragma once
#include "platform/vst2/Vst2Abi.h"

// What the exported entry point does: asks the host for its version (0 ends
// it), builds one instance and hands back its effect record, or null when the
// instance could not start.
AEffect* CreatePluginEffect(audioMasterCallback audioMaster);
