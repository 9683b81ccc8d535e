/*
 * Gives each test a fresh folder under /tmp and deletes it with its contents when the test ends.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/FileIo.h"

// A fixture with its own temporary folder, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array, as mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/belv-soundlib-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
  std::string PathOf(const std::string& name) const { return JoinPath(m_folder, name); }

  std::string m_folder;
};
