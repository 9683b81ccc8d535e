#include "editor/PluginEditor.h"

#include "plugin/SynthPlugin.h"

CPluginEditor::CPluginEditor(CSynthPlugin* plugin) : AEffEditor(plugin), m_plugin(plugin) {}
