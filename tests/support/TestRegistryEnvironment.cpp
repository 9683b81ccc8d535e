// Every test program that opens an engine needs the plug-in's registry key:
// without it the wave memory refuses to load ("Can not open registry.").
// This gives the whole program a registry file with the key and no ROMs (the
// engine then plays silence), unless BELVANTINE_REGISTRY names one already.
// Tests that install their own registry text go back to this file afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

class TestRegistryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* existing = std::getenv("BELVANTINE_REGISTRY");
    if (existing != nullptr && *existing != '\0') return;
    char pattern[] = "/tmp/belv-registry-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) return;
    m_path = pattern;
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\r\n";
    ssize_t written = write(fd, text.data(), text.size());
    close(fd);
    if (written == static_cast<ssize_t>(text.size())) setenv("BELVANTINE_REGISTRY", m_path.c_str(), 1);
  }
  void TearDown() override {
    if (m_path.empty()) return;
    unsetenv("BELVANTINE_REGISTRY");
    std::remove(m_path.c_str());
  }

 private:
  std::string m_path;
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TestRegistryEnvironment);

}  // namespace
