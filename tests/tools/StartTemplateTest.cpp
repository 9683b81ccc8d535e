// A plug-in instance over the small data set starts on "Full Orchestra 2",
// without telling anyone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "plugin/SynthPlugin.h"
#include "tools/dataset/DataSetBuilder.h"

namespace {

// Builds the data set in a temporary folder, points BELVANTINE_REGISTRY at it, then constructs one
// instance and compares four of its parts and its reverb preset with fixed values, sending no
// program or parameter change first. The host callback answers the version query with 2400 and
// every other opcode with 0.
intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(StartTemplateTest, AnInstanceStartsOnFullOrchestraTwo) {
  char pattern[] = "/tmp/belv-start-template-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  DataSetOptions options;
  options.outFolder = folder;
  options.full = false;
  ASSERT_TRUE(CDataSetBuilder(options).Build());
  const char* previous = std::getenv("BELVANTINE_REGISTRY");
  // Copied because the setenv below may invalidate the pointer getenv returned. An unset variable
  // and an empty one both become "".
  const std::string previousRegistry = previous != nullptr ? previous : "";
  setenv("BELVANTINE_REGISTRY", (folder + "/belvantine.reg").c_str(), 1);
  {
    // The inner scope destroys the instance before the variable is restored and its data folder
    // deleted.
    auto plugin = std::make_unique<CSynthPlugin>(&QuietHost, 1);
    ASSERT_FALSE(plugin->InitFailed());
    struct Case {
      int part;
      uint32_t bank, program;
      int pan, reverbSend;
    };
    // Part indices count from 0, so 9 is the tenth part, also checked for rhythm below.
    for (const Case c :
         {Case{0, 4, 3, -14, 100}, Case{8, 5, 10, -10, 120}, Case{9, 6, 0, 0, 100}, Case{15, 1, 28, -60, 100}}) {
      const CPartParams& params = plugin->GetController().GetPart(c.part).GetParams();
      EXPECT_EQ(params.GetBank(), c.bank) << c.part;
      EXPECT_EQ(params.GetProgram(), c.program) << c.part;
      EXPECT_EQ(params.GetPan(), c.pan) << c.part;
      EXPECT_EQ(params.GetReverbSend(), c.reverbSend) << c.part;
    }
    EXPECT_NE(plugin->GetController().GetPart(9).IsRhythm(), 0u);
    EXPECT_EQ(plugin->GetModel().GetReverbPresetIndex(), 5);
  }
  // A variable that was set but empty ends up unset here.
  if (previousRegistry.empty()) {
    unsetenv("BELVANTINE_REGISTRY");
  } else {
    setenv("BELVANTINE_REGISTRY", previousRegistry.c_str(), 1);
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
