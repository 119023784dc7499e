// Short texts: storing keeps the first characters up to the capacity, and a text may be
// set from a part of itself.
#include <gtest/gtest.h>

#include <string>

#include "console/screen/short_text.h"

namespace {

using console::ShortText;

TEST(ShortText, StoringKeepsTheFirstCharactersUpToTheCapacity) {
  ShortText<5> text;
  SetText(text, "abcdefgh");
  EXPECT_EQ(text.view(), "abcde");
  AppendChar(text, 'x');
  EXPECT_EQ(text.view(), "abcde");
  PrependChar(text, 'x');
  EXPECT_EQ(text.view(), "xabcd");
  SetText(text, "ab");
  AppendChar(text, 'c');
  PrependChar(text, 'z');
  EXPECT_EQ(text.view(), "zabc");
  EXPECT_TRUE(TextEquals(text, "zabc"));
}

// A text set from a view of itself overlaps its own characters (say, dropping leading
// blanks); the copy must not depend on the direction it runs in.
TEST(ShortText, SetFromAPartOfItself) {
  ShortText<12> text;
  SetText(text, "   chap1.txt");
  SetText(text, text.view().substr(3));
  EXPECT_EQ(text.view(), "chap1.txt");
  SetText(text, text.view());
  EXPECT_EQ(text.view(), "chap1.txt");
}

}  // namespace
