// The title screen: its layout for the widths and chapter counts a book can have, and
// the whole screen of one book against its golden file.
#include "shell/chapter_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/screen/screen_model.h"
#include "tests/shell/title_screen_probe.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/program_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"

namespace {

using console::CellAt;
using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;
using testing_support::KeysRanOut;
using testing_support::NumberedChapters;
using testing_support::RunProgram;
using testing_support::ScreenDump;

struct Box {
  int left, top, right, bottom;  // the frame
};

// The frame's corners, and the shadow's corner one column left of it and one row below.
void ExpectBox(const Box& box) {
  EXPECT_EQ(CellAt(box.left, box.top).glyph, 201) << ScreenDump();
  EXPECT_EQ(CellAt(box.right, box.top).glyph, 187);
  EXPECT_EQ(CellAt(box.left, box.bottom).glyph, 200);
  EXPECT_EQ(CellAt(box.right, box.bottom).glyph, 188);
  EXPECT_EQ(CellAt(box.left - 1, box.bottom + 1).glyph, 219);
  EXPECT_EQ(CellAt(box.right - 1, box.bottom + 1).glyph, 219);
  EXPECT_EQ(CellAt(box.left - 1, box.top).glyph, ' ');
  if (box.right < 80) {
    EXPECT_EQ(CellAt(box.right + 1, box.top).glyph, ' ');
    EXPECT_EQ(CellAt(box.right + 1, box.bottom + 1).glyph, ' ');
  }
}

struct LayoutCase {
  const char* name;
  BookLayout layout;
  int menuTopRow;
  Box menu;
  Box title;
};

BookLayout WithTitles(BookLayout layout, std::string firstTitleLine, std::string firstChapter) {
  layout.titles = {firstTitleLine};
  if (!firstChapter.empty()) layout.chapters.insert(layout.chapters.begin(), firstChapter);
  return layout;
}

TEST(ChapterMenu, LaysOutTheBoxesForEveryWidthAndCount) {
  const std::string title68(68, 'T');
  const LayoutCase cases[] = {
      {"20 chapters", NumberedChapters(20), 2, {55, 2, 68, 24}, {14, 3, 28, 11}},
      {"19 chapters", NumberedChapters(19), 2, {55, 2, 68, 23}, {14, 3, 28, 11}},
      {"18 chapters", NumberedChapters(18), 3, {55, 3, 68, 23}, {14, 3, 28, 11}},
      {"no chapters", BookLayout{}, 3, {58, 3, 65, 5}, {14, 3, 28, 11}},
      {"title width 4, menu width 4", WithTitles({}, "Ab", "Four"), 3, {58, 3, 65, 6}, {18, 3, 25, 11}},
      {"title width 34, menu width 35", WithTitles({}, std::string(34, 'W'), title68), 3, {42, 3, 80, 6},
       {3, 3, 40, 11}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    BookFolder folder;
    folder.Write("book.cfg", ConfigText(c.layout));
    EXPECT_EQ(RunProgram({}), KeysRanOut);
    EXPECT_EQ(shell::menuTopRow, c.menuTopRow);
    ExpectBox(c.menu);
    ExpectBox(c.title);
  }
}

TEST(ChapterMenu, AWideTitleDrawsNothingPastColumnEighty) {
  BookFolder folder;
  BookLayout layout;
  layout.chapters = {std::string(68, 'T'), "Short"};
  folder.Write("book.cfg", ConfigText(layout));
  EXPECT_EQ(RunProgram({}), KeysRanOut);
  // The entry fills the interior, columns 43..79, and the frame stays in column 80.
  EXPECT_EQ(testing_support::RowText(4).substr(42, 37), std::string(1, '\0') + std::string(35, 'T') + " ");
  EXPECT_EQ(CellAt(80, 4).glyph, 186);
  EXPECT_EQ(CellAt(80, 6).glyph, 186);
  EXPECT_EQ(CellAt(1, 5).glyph, ' ');  // nothing wrapped onto the next row
  EXPECT_EQ(CellAt(1, 1).glyph, ' ');  // nothing scrolled
}

// The screen as text and colours: 25 rows of glyphs (box characters as UTF-8), then
// 25 rows of text colours and 25 rows of backgrounds, one hex digit a cell.
std::string ScreenPicture() {
  std::string picture;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      switch (CellAt(column, row).glyph) {
        case 201: picture += "\u2554"; break;
        case 205: picture += "\u2550"; break;
        case 187: picture += "\u2557"; break;
        case 186: picture += "\u2551"; break;
        case 200: picture += "\u255A"; break;
        case 188: picture += "\u255D"; break;
        case 219: picture += "\u2588"; break;
        case 0: picture += "\u00B7"; break;  // the marker cell, shown blank on the screen
        default: picture += static_cast<char>(CellAt(column, row).glyph);
      }
    }
    picture += '\n';
  }
  const char* digits = "0123456789ABCDEF";
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) picture += digits[CellAt(column, row).textColour()];
    picture += '\n';
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) picture += digits[CellAt(column, row).background()];
    picture += '\n';
  }
  return picture;
}

TEST(ChapterMenu, TitleScreenMatchesItsGoldenFile) {
  BookFolder folder;
  BookLayout layout;
  layout.titles = {"THE LANTERN ROOM", "", "a book for tests", "", "Second Printing"};
  layout.alignment = "center";
  layout.chapters = {"Arrival", "", "The Long Corridor", "Quiet"};
  layout.fileNames = {"one.txt", "two.txt", "three.txt"};
  folder.Write("book.cfg", ConfigText(layout));
  EXPECT_EQ(RunProgram({{0, std::string("\0P", 2)}}), KeysRanOut);

  const std::string path = testing_support::SourceFolder() + "/tests/shell/title_screen.golden";
  // FOLIO_UPDATE_GOLDEN=1 writes the file afresh after a deliberate change of the screen.
  if (std::getenv("FOLIO_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << ScreenPicture();
  std::ifstream golden(path, std::ios::binary);
  ASSERT_TRUE(golden) << path;
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(ScreenPicture(), expected.str());
}

}  // namespace
