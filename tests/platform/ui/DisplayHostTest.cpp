/*
 * Points DISPLAY at a display that should not exist, expects a null host for a zero and a nonzero
 * first argument, then restores the variable.
 */
#include "platform/ui/DisplayHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DisplayHostTest, NoDisplayIsAFailedOpenNotACrash) {
  const char* was = std::getenv("DISPLAY");
  // Copied because setenv may invalidate the pointer from getenv.
  const std::string saved = was != nullptr ? was : "";
  setenv("DISPLAY", ":59999", 1);
  EXPECT_EQ(OpenDisplayHost(0, 700, 566, "t"), nullptr);
  EXPECT_EQ(OpenDisplayHost(12345, 700, 566, "t"), nullptr);
  if (was != nullptr)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
