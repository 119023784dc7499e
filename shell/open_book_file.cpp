#include "shell/open_book_file.h"

#include "console/console.h"
#include "shell/book_catalogue.h"
#include "shell/quit_program.h"
#include "shell/reading_positions.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/screen_areas.h"
#include "viewer/line_window.h"
#include "viewer/viewer_screen.h"

namespace shell {

namespace {

void ReportUnreadableChapter(const FileName& name) {
  toolkit::UseTextColours();
  console::ClearWindow();
  console::WriteText("CANNOT READ FILE: ");
  console::WriteGlyphs(name);  // a name from book.cfg may hold control bytes: shown, not acted on
  console::WriteLine();
  console::WriteLine();
  console::WriteLine("Perhaps it is missing or misplaced.");
  console::WriteLine("Press any key to return to menu.");
  console::WriteLine();
  console::ReadKey();
  toolkit::lastKey = toolkit::NoKey;
  console::ClearWindow();
}

[[noreturn]] void ReportMissingConfig() {
  toolkit::UsePlainScreen();
  console::ClearWindow();
  console::WriteLine();
  console::WriteLine("Cannot find file BOOK.CFG, which is essential.");
  console::WriteLine("Press any key to return to DOS");
  console::ReadKey();
  QuitProgram();
}

}  // namespace

void OpenBookFile() {
  const FileName& name = fileNames[fileIndex];
  const bool isConfig = name.view() == ConfigFileName;
  // An empty name is refused by the file services, so such a chapter is reported as unreadable.
  if (console::OpenTextFile(toolkit::chapterFile, name.view()) == 0) {
    if (isConfig) return;
    viewer::showWhileLoading = true;
    BeginChapterVisit(name);
    viewer::ViewChapter();
    EndChapterVisit();
    return;
  }
  if (isConfig) ReportMissingConfig();
  ReportUnreadableChapter(name);
}

}  // namespace shell
