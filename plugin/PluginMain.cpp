// The module's exported entry points. Linux hosts look up VSTPluginMain, older
// ones main; both are the same function (main through an assembler label,
// since C++ reserves the name).
#include "plugin/PluginEntry.h"

#define BELVANTINE_EXPORT extern "C" __attribute__((visibility("default")))

BELVANTINE_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) { return CreatePluginEffect(audioMaster); }

BELVANTINE_EXPORT AEffect* LegacyPluginMain(audioMasterCallback audioMaster) __asm__("main");
AEffect* LegacyPluginMain(audioMasterCallback audioMaster) { return CreatePluginEffect(audioMaster); }
