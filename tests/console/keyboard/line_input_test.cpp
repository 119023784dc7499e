// ReadLineInput driven by scripted keys: the editing keys, the line typed before, the
// limits, and the echo on the screen.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"

namespace {

using testing_support::ScreenDump;
using testing_support::TrimmedRow;

// Types one line and returns what the text kept.
template <int C>
std::string TypeLine(std::string_view keys) {
  console::headless::AddKeys(keys);
  console::ShortText<C> text;
  SetText(text, "old contents");
  console::ReadLineInput(text);
  return std::string(text.view());
}

struct EditCase {
  const char* name;
  std::string before;  // the line typed before, with its Enter
  std::string keys;
  std::string kept;    // the line's text, which is also its echo on the next row
};

// A new start is a new run of the reader: nothing typed in the one before comes back.
TEST(LineInput, ANewStartForgetsTheLineTypedBefore) {
  console::headless::Start();
  TypeLine<80>("secret\r");
  console::headless::Start();
  EXPECT_EQ(TypeLine<80>("\x06\r"), "");
  console::headless::Start();
  TypeLine<80>("secret\r");
  console::headless::Start();
  EXPECT_EQ(TypeLine<80>("\x04\x04x\r"), "x");
}

TEST(LineInput, EditingKeys) {
  const EditCase cases[] = {
      {"plain characters", "\r", "abc\r", "abc"},
      {"an empty line", "\r", "\r", ""},
      {"Backspace deletes the last character", "\r", "abcd\b\r", "abc"},
      {"Ctrl-S deletes the last character", "\r", "ab\x13" "c\r", "ac"},
      {"deleting in an empty line does nothing", "\r", "\b\x13x\r", "x"},
      {"Esc deletes everything", "\r", "abc\x1b" "de\r", "de"},
      {"Ctrl-A deletes everything", "\r", "abc\x01" "de\r", "de"},
      {"Ctrl-D brings back one character", "hello\r", "\x04\x04\r", "he"},
      {"Ctrl-D goes on from the current length", "hello\r", "ab\x04\r", "abl"},
      {"Ctrl-D past the line before does nothing", "hi\r", "abc\x04\r", "abc"},
      {"Ctrl-F brings back the rest", "hello\r", "h\x06\r", "hello"},
      {"Ctrl-F after deleting", "hello\r", "\x06\b\b\x06\r", "hello"},
      {"Ctrl-D after Esc", "hello\r", "xyz\x1b\x04\r", "h"},
      {"the line before is the whole line, edits included", "ab\bc\r", "\x06\r", "ac"},
      {"other control bytes are ignored",
       "\r", "a\x02\x03\x05\x07\t\n\x0b\x0c\x0e\x10\x11\x12\x14\x18\x1a\x1c\x1f" "b\r", "ab"},
      {"an extended key types its scan code", "\r", std::string("a\0H\0P\0K\0M\0;b\r", 14), "aHPKM;b"},
      {"characters of code page 437 are typed", "\r", "\x82\xe1\x7f\r", "\x82\xe1\x7f"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::headless::Start();
    TypeLine<80>(c.before);
    EXPECT_EQ(TypeLine<80>(c.keys), c.kept);
    EXPECT_EQ(TrimmedRow(2), c.kept) << ScreenDump();
    EXPECT_EQ(console::CursorRow(), 3);
    EXPECT_EQ(console::CursorColumn(), 1);
  }
}

TEST(LineInput, TakesUpTo126CharactersAndKeepsTheCapacity) {
  console::headless::Start();
  std::string typed = std::string(120, 'a') + "bcdefghij";  // 129 characters
  EXPECT_EQ(TypeLine<255>(typed + "\r"), typed.substr(0, 126));
  // The extra characters were not taken, so one Backspace removes the 126th.
  EXPECT_EQ(TypeLine<255>(typed + "\bZ\r"), typed.substr(0, 125) + "Z");
  // A shorter text keeps the first characters; the line before is the whole line typed.
  EXPECT_EQ(TypeLine<70>(typed + "\r"), typed.substr(0, 70));
  EXPECT_EQ(TypeLine<255>("\x06\r"), typed.substr(0, 126));
  EXPECT_EQ(TypeLine<5>("abcdefgh\r"), "abcde");
  EXPECT_EQ(TypeLine<255>("\x04\x04\x04\x04\x04\x04\r"), "abcdef");
}

TEST(LineInput, EchoesAtTheCursorInTheCurrentColours) {
  console::headless::Start();
  console::SetWindow(21, 5, 60, 8);
  console::MoveCursor(5, 2);
  console::SetTextColour(14);
  console::SetBackground(1);
  console::headless::AddKeys("xy\bz");
  console::headless::AddKeys(std::string("\0H", 2));
  console::headless::AddKeys("\r");
  console::ShortText<70> text;
  console::ReadLineInput(text);
  EXPECT_EQ(TrimmedRow(6), std::string(24, ' ') + "xzH");
  EXPECT_EQ(console::CellAt(25, 6).attribute, 0x1E);
  EXPECT_EQ(console::CellAt(27, 6).attribute, 0x1E);
  EXPECT_EQ(console::CursorColumn(), 1);
  EXPECT_EQ(console::CursorRow(), 3);
}

TEST(LineInput, EnterOnTheLastRowScrollsTheWindow) {
  console::headless::Start();
  console::SetWindow(1, 25, 80, 25);  // a one-row window, as for row 25
  console::MoveCursor(10, 1);
  console::WriteText("? ");
  EXPECT_EQ(TypeLine<70>("word\r"), "word");
  EXPECT_EQ(TrimmedRow(25), "");
  EXPECT_EQ(console::CursorColumn(), 1);

  console::headless::Start();
  console::MoveCursor(1, 24);
  console::WriteText("above");
  console::MoveCursor(1, 25);
  EXPECT_EQ(TypeLine<70>("last\r"), "last");
  EXPECT_EQ(TrimmedRow(23), "above");
  EXPECT_EQ(TrimmedRow(24), "last");
  EXPECT_EQ(TrimmedRow(25), "");
  EXPECT_EQ(console::CursorRow(), 25);
  EXPECT_EQ(console::CursorColumn(), 1);
}

TEST(LineInput, DeletingGoesBackOverTheWrapToThePreviousRow) {
  console::headless::Start();
  console::SetWindow(11, 3, 20, 6);
  console::MoveCursor(8, 1);
  console::headless::AddKeys("abcde");
  console::headless::AddKeys("\b\b\b");
  console::headless::AddKeys("X\r");
  console::ShortText<70> text;
  console::ReadLineInput(text);
  EXPECT_EQ(text.view(), "abX");
  EXPECT_EQ(TrimmedRow(3), std::string(17, ' ') + "abX");
  EXPECT_EQ(TrimmedRow(4), "") << ScreenDump();

  // Esc clears a line that went over several rows.
  console::headless::Start();
  console::SetWindow(11, 3, 20, 6);
  console::MoveCursor(8, 1);
  EXPECT_EQ(TypeLine<70>("abcdefghijklmnop\x1bQ\r"), "Q");
  EXPECT_EQ(TrimmedRow(3), std::string(17, ' ') + "Q");
  EXPECT_EQ(TrimmedRow(4), "") << ScreenDump();
  EXPECT_EQ(TrimmedRow(5), "") << ScreenDump();
}

}  // namespace
