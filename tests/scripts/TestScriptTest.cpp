#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "tests/soundlib/TempFolder.h"

namespace {

// scripts/test.sh run with stand-ins for cmake, ctest, dpkg and xvfb-run
// that only write down how they were called, so the test checks what the
// script asks of them without building anything.
class TestScriptTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    for (const char* tool : {"cmake", "ctest", "dpkg", "xvfb-run"}) WriteStub(tool);
  }

  void WriteStub(const std::string& name) {
    const std::string path = JoinPath(m_folder, name);
    std::ofstream(path) << "#!/bin/sh\necho \"" << name << " $*\" >> \"$STUB_LOG\"\n";
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }

  // Runs the script with the given environment settings; returns its exit
  // status and the calls, one line of words each.
  int Run(const std::string& settings, std::vector<std::vector<std::string>>& calls) {
    const std::string log = JoinPath(m_folder, "calls.log");
    const std::string command = "env -u BUILD_DIR -u SANITIZE -u TSAN " + settings + " PATH='" + m_folder +
                                "':\"$PATH\" STUB_LOG='" + log +
                                "' bash '" BELVANTINE_SOURCE_DIR "/scripts/test.sh' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      calls.emplace_back();
      for (std::string word; words >> word;) calls.back().push_back(word);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

bool Has(const std::vector<std::string>& call, const std::vector<std::string>& words) {
  for (size_t i = 0; i + words.size() <= call.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < words.size() && match; ++k) match = call[i + k] == words[k];
    if (match) return true;
  }
  return false;
}

// A folder that the main job configured with the tests off is configured
// with them on again, ctest fails when it finds no test, and every build,
// the ThreadSanitizer one too, runs the whole suite.
TEST_F(TestScriptTest, AlwaysConfiguresTheTestsAndFailsWhenNoTestRan) {
  struct Case {
    std::string settings;
    std::string folder;
    std::vector<std::vector<std::string>> configure;
    std::vector<std::vector<std::string>> test;
    bool x11;  // the editor's X11 tests run again on a virtual display
  } const cases[] = {
      {"", "build", {{"-DBELVANTINE_SANITIZE=OFF"}, {"-DBELVANTINE_TSAN=OFF"}}, {}, true},
      {"SANITIZE=1 BUILD_DIR=build-asan",
       "build-asan",
       {{"-DBELVANTINE_SANITIZE=ON"}, {"-DBELVANTINE_BENCH=OFF"}},
       {},
       true},
      {"TSAN=1 BUILD_DIR=build-tsan", "build-tsan", {{"-DBELVANTINE_TSAN=ON"}, {"-DBELVANTINE_BENCH=OFF"}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    std::remove(JoinPath(m_folder, "calls.log").c_str());
    std::vector<std::vector<std::string>> calls;
    ASSERT_EQ(Run(c.settings, calls), 0);
    // dpkg is asked first about every package (all there: nothing to install).
    std::vector<std::vector<std::string>> own;
    for (const auto& call : calls)
      if (call.at(0) != "dpkg") own.push_back(call);
    ASSERT_EQ(own.size(), c.x11 ? 4u : 3u);
    const std::vector<std::string>& configure = own[0];
    const std::vector<std::string>& build = own[1];
    const std::vector<std::string>& test = own[2];
    ASSERT_EQ(configure.at(0), "cmake");
    EXPECT_TRUE(Has(configure, {"-B", c.folder}));
    EXPECT_TRUE(Has(configure, {"-DBELVANTINE_TESTS=ON"}));
    for (const auto& words : c.configure) EXPECT_TRUE(Has(configure, words)) << words[0];
    EXPECT_TRUE(Has(build, {"--build", c.folder}));
    ASSERT_EQ(test.at(0), "ctest");
    EXPECT_TRUE(Has(test, {"--test-dir", c.folder}));
    EXPECT_TRUE(Has(test, {"--no-tests=error"}));
    for (const auto& words : c.test) EXPECT_TRUE(Has(test, words)) << words[0];
    EXPECT_FALSE(Has(test, {"-R"})) << "no test is left out";
    if (!c.x11) continue;
    EXPECT_EQ(own[3].at(0), "xvfb-run");
    EXPECT_TRUE(Has(own[3], {"ctest", "--test-dir", c.folder}));
    EXPECT_TRUE(Has(own[3], {"-R", "X11"}));
  }
}

}  // namespace
