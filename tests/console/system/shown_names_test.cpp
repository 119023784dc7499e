// Names in messages: plain ones as they are, others quoted as a shell reads them back,
// so that no name can move the cursor or recolour the terminal it is shown on.
#include "console/system/shown_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownNames, ControlCharactersAndBytesThatAreNotUtf8AreEscaped) {
  const struct {
    std::string name;
    std::string shown;
    std::string quoted;
  } cases[] = {
      {"story.txt", "story.txt", "'story.txt'"},
      {"caf\u00e9 \u201cnotes\u201d.txt", "caf\u00e9 \u201cnotes\u201d.txt", "'caf\u00e9 \u201cnotes\u201d.txt'"},
      {"it's a\\b", "it's a\\b", "'it's a\\b'"},
      {"a\nb", "$'a\\nb'", "$'a\\nb'"},
      {"\x1b[31mred\x1b[0m", "$'\\033[31mred\\033[0m'", "$'\\033[31mred\\033[0m'"},
      {"\x1b]0;title\a", "$'\\033]0;title\\007'", "$'\\033]0;title\\007'"},
      {"tab\there\r", "$'tab\\there\\r'", "$'tab\\there\\r'"},
      {"it's\n\\", "$'it\\'s\\n\\\\'", "$'it\\'s\\n\\\\'"},
      {"del\x7f", "$'del\\177'", "$'del\\177'"},
      {"csi\u009b2J", "$'csi\\302\\2332J'", "$'csi\\302\\2332J'"},  // U+009B, a C1 control
      {"caf\xe9", "$'caf\\351'", "$'caf\\351'"},                    // Latin-1, not UTF-8
      {"\xc0\xaf", "$'\\300\\257'", "$'\\300\\257'"},               // an overlong '/'
      {"\u00e9\n", "$'\u00e9\\n'", "$'\u00e9\\n'"},
      {"", "", "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(console::ShownName(c.name), c.shown);
    EXPECT_EQ(console::QuotedName(c.name), c.quoted);
  }
}

TEST(ShownNames, ANameTooLongForItsBufferIsCutAtACharacterAndEndsInDots) {
  const struct {
    std::string name;
    int capacity;
    std::string shown;
  } cases[] = {
      {"abcdefgh", 9, "abcdefgh"},
      {"abcdefghi", 9, "abcde..."},
      {"ab\u00e9\u00e9\u00e9", 9, "ab\u00e9\u00e9\u00e9"},
      {"ab\u00e9\u00e9\u00e9", 8, "ab\u00e9..."},
      {"a\nbcdefghij", 12, "$'a\\nbc...'"},
      {"\n\n\n\n\n", 10, "$'\\n...'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    char out[64];
    const int length = console::WriteShownName(c.name, out, c.capacity);
    EXPECT_EQ(std::string(out), c.shown);
    EXPECT_EQ(length, static_cast<int>(c.shown.size()));
    EXPECT_LT(length, c.capacity);
  }
}

}  // namespace
