/*
 * Looks up keys and values in a registry given as .reg text. The fixture installs the text and a
 * base folder as a process-wide override, and each test then opens a key and queries it by type.
 * The last test drops the override to reach a file named by the environment.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {

// The section names carry the root key, but the tests open their keys without it. Inside quotes a
// backslash escapes a quote or another backslash, and dword digits are hexadecimal, so 0000000a is
// 10.
const char* kRegistry =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\r\n"
    "\"BaseDataFile\"=\"data/base.bin\"\r\n"
    "\"UserPatch\"=\"/abs/user.pat\"\r\n"
    "\"Quoted\"=\"say \\\"hi\\\" C:\\\\x\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\JXCommon]\r\n"
    "\"PreferredSSE\"=dword:0000000a\r\n";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryOverride(kRegistry, "/opt/belv"); }
  void TearDown() override { ClearRegistryOverride(); }
};

TEST_F(RegistryTest, KeysAndValuesMatchWithoutRegardToCase) {
  CRegistryKey key;
  ASSERT_TRUE(key.Open("software\\talven\\belvantine vst"));
  std::string text;
  EXPECT_TRUE(key.QueryString("basedatafile", text));
  EXPECT_EQ(text, "data/base.bin");
  EXPECT_TRUE(key.QueryString("Quoted", text));
  EXPECT_EQ(text, "say \"hi\" C:\\x");
  EXPECT_FALSE(key.QueryString("Missing", text));
}

TEST_F(RegistryTest, RelativePathsResolveAgainstTheRegistryFolder) {
  CRegistryKey key;
  ASSERT_TRUE(key.Open("Software\\TALVEN\\Belvantine VST"));
  std::string path;
  EXPECT_TRUE(key.QueryPath("BaseDataFile", path));
  EXPECT_EQ(path, "/opt/belv/data/base.bin");
  EXPECT_TRUE(key.QueryPath("UserPatch", path));
  EXPECT_EQ(path, "/abs/user.pat");
}

TEST_F(RegistryTest, DwordValuesAndTheirBytes) {
  CRegistryKey key;
  ASSERT_TRUE(key.Open("Software\\TALVEN\\JXCommon"));
  uint32_t number = 0;
  EXPECT_TRUE(key.QueryDword("PreferredSSE", number));
  EXPECT_EQ(number, 10u);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(key.QueryBytes("PreferredSSE", bytes));
  // The raw bytes of a dword come low byte first.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{10, 0, 0, 0}));
  std::string text;
  // A dword isn't turned into text.
  EXPECT_FALSE(key.QueryString("PreferredSSE", text));
}

TEST_F(RegistryTest, MissingKeyOrFileDoesNotOpen) {
  CRegistryKey key;
  EXPECT_FALSE(key.Open("Software\\Nobody"));
  // The override goes first so that Open turns to the environment's path. The key name is one that
  // exists in the override, so the failure comes from the absent file.
  ClearRegistryOverride();
  setenv("BELVANTINE_REGISTRY", "/nonexistent/belvantine.reg", 1);
  EXPECT_FALSE(key.Open("Software\\TALVEN\\Belvantine VST"));
  unsetenv("BELVANTINE_REGISTRY");
}

}  // namespace
