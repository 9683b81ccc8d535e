#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/FileIo.h"

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/belv-soundlib-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~TempFolder() {
    if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
  }
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A fixture with its own temporary folder, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/belv-soundlib-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
  std::string PathOf(const std::string& name) const { return JoinPath(m_folder, name); }

  std::string m_folder;
};
