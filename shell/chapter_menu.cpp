/*
 * Draws the title screen, runs the menu over the catalogue and acts on the choice. It expects
 * FinishChapterList to have run, since the last entry is taken as QUIT. The screen is treated as
 * two halves of 40 columns, title on the left and menu on the right.
 */
#include "shell/chapter_menu.h"

#include "console/console.h"
#include "shell/book_catalogue.h"
#include "shell/open_book_file.h"
#include "shell/quit_program.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/double_frame.h"
#include "toolkit/menu_selector.h"
#include "toolkit/program_state.h"
#include "toolkit/shadow_box.h"

namespace shell {

int menuTopRow;

namespace {

constexpr int FrameLeft = 3;
constexpr int FrameRight = 39;
constexpr int FrameTop = 21;
constexpr int FrameBottom = 24;
constexpr int TitleBoxTop = 3;
constexpr int TitleBoxHeight = 7;

void DrawInstructionBox() {
  toolkit::DrawDoubleFrame(FrameLeft, FrameTop, FrameRight, FrameBottom);
  console::MoveCursor(5, 22);
  console::WriteText("Use arrow keys to select chapter,");
  console::MoveCursor(5, 23);
  console::WriteText("  then press the [Enter] key.");
}

void DrawTitleBox() {
  toolkit::DrawShadowBox((40 - titleBoxWidth) / 2, TitleBoxTop, titleBoxWidth, TitleBoxHeight);
  for (int k = 1; k <= TitleLineCount; ++k) {
    console::MoveCursor(2, k + 1);
    // Title lines come from book.cfg and may hold control bytes, which are shown as glyphs.
    console::WriteGlyphs(titleLines[k]);
  }
}

}  // namespace

void ShowChapterMenu() {
  toolkit::UseTextColours();
  console::ClearWindow();
  DrawInstructionBox();
  DrawTitleBox();
  menuTopRow = chapterCount >= 20 ? 2 : 3;
  // A title width of 20 gives 10 + 40, so the menu's column is 50.
  toolkit::RunMenu((40 - chapterTitleWidth) / 2 + 40, menuTopRow, chapterTitleWidth, chapterCount, chapterTitles);
  // QuitProgram does not return, so the choice below is a chapter with a file name.
  if (toolkit::menuChoice == chapterCount) QuitProgram();
  fileIndex = toolkit::menuChoice;
  OpenBookFile();
  toolkit::EnsureChapterFileClosed();
}

}  // namespace shell
