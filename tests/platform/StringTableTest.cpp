/*
 * Checks the lookup of texts by id and language, both through the form that reports success and
 * through the short form that returns the text itself. A few ids are compared word for word, and
 * then both language tables are walked together.
 */
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTableTest, TextsInBothLanguages) {
  struct Case {
    uint32_t id;
    StringLanguage language;
    const char* text;
  };
  const Case cases[] = {
      {1, StringLanguage::English, "TALVEN Belvantine"},
      {1, StringLanguage::Japanese, "TALVEN Belvantine"},
      {13, StringLanguage::English, "An unspecified error occurred. "},
      {15, StringLanguage::English, "All or part of the path is invalid. \n%s"},
      {29, StringLanguage::English, "Cannot open the help.\n\n"},
      {47, StringLanguage::English, "The selected file is corrupted."},
      {47, StringLanguage::Japanese, "選択されたファイルは壊れています。"},
      {57, StringLanguage::Japanese, "%s ファイルを読み込みます。\nよろしいですか？"},
      {58, StringLanguage::Japanese, "12"},
  };
  for (const Case& c : cases) {
    // The old text shows that a lookup replaces what the string held; in the next test a failed
    // one must empty it.
    std::string text = "old";
    EXPECT_TRUE(LoadString(c.id, c.language, text)) << c.id;
    EXPECT_EQ(text, c.text) << c.id;
  }
  EXPECT_EQ(LoadString(66), "%s already exists.\nDo you want to replace it?");
}

TEST(StringTableTest, AMissingIdGivesNothing) {
  std::string text = "old";
  EXPECT_FALSE(LoadString(2, StringLanguage::English, text));
  EXPECT_EQ(text, "");
  // 70000 doesn't fit in 16 bits and would become 4464 if cut down.
  EXPECT_FALSE(LoadString(70000, StringLanguage::Japanese, text));
  EXPECT_EQ(LoadString(999), "");
}

TEST(StringTableTest, BothTablesHoldTheSameIds) {
  int count = 0;
  for (uint32_t id = 0; id < 1000; ++id) {
    std::string english, japanese;
    const bool inEnglish = LoadString(id, StringLanguage::English, english);
    EXPECT_EQ(inEnglish, LoadString(id, StringLanguage::Japanese, japanese)) << id;
    EXPECT_FALSE(inEnglish && japanese.empty()) << id;
    count += inEnglish ? 1 : 0;
  }
  // The loop would also pass with two empty tables, so a minimum count is needed.
  EXPECT_GT(count, 40);
}

}  // namespace
