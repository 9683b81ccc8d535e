// Loads the built module with a real Linux VST 2 host's own scanner (Ardour's
// ardour-vst-scanner) when that host is installed, and checks what it found.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kScanner = "/usr/lib/ardour7/ardour-vst-scanner";

std::string RunScanner(const std::string& module, int& status) {
  const std::string command =
      "LD_LIBRARY_PATH=/usr/lib/ardour7 XDG_CACHE_HOME=\"$(mktemp -d)\" '" + kScanner + "' -f -v '" + module + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) output += line;
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
  return output;
}

TEST(RealHostScanTest, ArdoursScannerFindsTheInstrument) {
  if (access(kScanner.c_str(), X_OK) != 0) GTEST_SKIP() << "Ardour is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized module cannot load into a host built without the sanitizer";
#endif
  int status = -1;
  const std::string output = RunScanner(std::string(BELVANTINE_BINARY_DIR) + "/belvantine.so", status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("name=\"Belvantine\""), std::string::npos) << output;
  EXPECT_NE(output.find("creator=\"TALVEN\""), std::string::npos) << output;
  // "JXBV" as a four-character code, first character in the top byte.
  EXPECT_NE(output.find("id=\"1247298134\""), std::string::npos) << output;
  EXPECT_NE(output.find("n_inputs=\"0\" n_outputs=\"8\""), std::string::npos) << output;
  EXPECT_NE(output.find("is_instrument=\"1\" can_process_replace=\"1\""), std::string::npos) << output;
}

}  // namespace
