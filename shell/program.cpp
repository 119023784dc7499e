#include "shell/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/files/folders.h"
#include "console/screen/code_pages.h"
#include "console/system/exit_steps.h"
#include "console/files/standard_input.h"
#include "console/system/settings.h"
#include "console/system/shown_names.h"
#include "console/system/standard_streams.h"
#include "shell/book_catalogue.h"
#include "shell/check_report.h"
#include "shell/book_config.h"
#include "shell/chapter_menu.h"
#include "shell/command_line.h"
#include "shell/quit_program.h"
#include "shell/file_book.h"
#include "shell/reading_positions.h"
#include "toolkit/program_state.h"
#include "toolkit/sound_cues.h"
#include "viewer/viewer_state.h"

namespace shell {

namespace {

// A name that names nothing may have been meant as a text file as well as a book folder.
// The name is shown whole, quoted, and so is the reason.
[[noreturn]] void RefuseFolder(const char* folder, int errorNumber) {
  console::WriteStandardError(std::string("folio: cannot open the book folder ") +
                              (errorNumber == ENOENT ? "or text file " : "") + console::QuotedName(folder) + ": " +
                              std::strerror(errorNumber) + "\n");
  console::ExitProgram(errorNumber);
}

}  // namespace

void Main(int count, const char* const* arguments, void (*startConsole)()) {
  CommandLine line = ReadCommandLine(count, arguments, console::ResumeSetting());
  ChooseBookSource(line, console::NamesRegularFile(line.book), console::StandardInputIsText(),
                   console::NamesStream(line.book));
  FollowCommandLine(line);
  startConsole();
  RunReader();
}

void FollowCommandLine(const CommandLine& line) {
  switch (line.action) {
    case StartAction::ShowHelp:
      console::WriteStandardOutput(UsageText());
      console::ExitProgram(0);
    case StartAction::ShowVersion:
      console::WriteStandardOutput(VersionText());
      console::ExitProgram(0);
    case StartAction::Refuse:
      console::WriteStandardError("folio: ");
      console::WriteStandardError(line.problem);
      console::WriteStandardError("\n");
      console::WriteStandardError(TryHelpLine);
      console::ExitProgram(2);
    case StartAction::Read:
    case StartAction::Check:
      break;
  }
  KnowBookAs(nullptr);
  if (line.source != BookSource::Folder) {
    EnterFileBook(line);
  } else if (line.book != nullptr) {
    if (int failed = console::EnterFolder(line.book)) RefuseFolder(line.book, failed);
  }
  if (line.action == StartAction::Check) console::ExitProgram(CheckBook());
  resumeReading = line.resume;
}

void RunReader() {
  toolkit::SetToolkitStartValues();
  viewer::SetViewerStartValues();
  SetShellStartValues();
  ReadBookConfig();
  console::SetScreenCodePage(ShownCodePage());
  FinishChapterList();
  StartResuming();
  console::SetQuitStep(QuitFromAnyScreen);
  // After the configuration, so that a "no sound" line silences it; nothing is drawn yet.
  toolkit::RisingSweep();
  while (true) {
    ShowChapterMenu();
    // Keys typed ahead while a chapter was left, and the second byte of an extended
    // key that dismissed a report, never reach the menu.
    toolkit::DiscardWaitingKeys();
    toolkit::lastKey = toolkit::NoKey;
  }
}

void SetShellStartValues() {
  ClearBookCatalogue();
  menuTopRow = 3;
}

}  // namespace shell
