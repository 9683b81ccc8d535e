#pragma once
// A test suite that runs a plug-in instance on the small data set of the
// data-set builder, built once per suite into a temporary folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugin/SynthPlugin.h"
#include "tests/support/PluginHarness.h"
#include "tools/dataset/DataSetBuilder.h"

namespace plugintest {

// A new temporary folder from a mkdtemp pattern.
inline void MakeTempFolder(const char* pattern, std::string& folder) {
  std::string name = pattern;
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  folder = name;
}

inline void BuildSmallDataSet(const std::string& folder, DataSetOptions::Form form = DataSetOptions().form) {
  DataSetOptions options;
  options.outFolder = folder;
  options.full = false;
  options.form = form;
  ASSERT_TRUE(CDataSetBuilder(options).Build());
}

inline void RemoveFolder(const std::string& folder) { std::system(("rm -rf '" + folder + "'").c_str()); }

// `Suite` names its folder pattern as `kFolderPattern`.
template <typename Suite>
class PluginDataSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NO_FATAL_FAILURE(MakeTempFolder(Suite::kFolderPattern, s_folder));
    ASSERT_NO_FATAL_FAILURE(BuildSmallDataSet(s_folder));
  }
  static void TearDownTestSuite() { RemoveFolder(s_folder); }

  void SetUp() override {
    m_previousRegistry = PointRegistryAt(s_folder + "/belvantine.reg");
    plugin = std::make_unique<CSynthPlugin>(&QuietHost, 1);
    ASSERT_FALSE(plugin->InitFailed());
  }
  void TearDown() override {
    plugin.reset();
    RestoreRegistry(m_previousRegistry);
  }

  // Messages at one offset of the next host call.
  void Send(const std::vector<uint32_t>& packed, int32_t offset = 0) {
    MidiEventList events(packed, offset);
    plugin->processEvents(events.List());
  }

  static inline std::string s_folder;
  std::string m_previousRegistry;
  std::unique_ptr<CSynthPlugin> plugin;
};

}  // namespace plugintest
