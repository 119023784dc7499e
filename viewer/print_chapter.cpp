#include "viewer/print_chapter.h"

#include <string_view>

#include "console/console.h"
#include "console/pc_keys.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/screen_areas.h"
#include "toolkit/shadow_box.h"
#include "toolkit/sound_cues.h"
#include "viewer/line_window.h"

namespace viewer {

namespace {

using toolkit::chapterFile;
using toolkit::lastKey;

constexpr int BoxLeft = 10, BoxTop = 5, BoxWidth = 60;
constexpr int QuestionRows = 4;
constexpr int FailureRows = 6;
constexpr int ReasonFirstRow = 2, ReasonLastRow = 4;

// Printing reads chapterFile to its end, but the line window reads on from where the file
// stands when it moves forward. So the file is put back just after the line in slot 400.
// Without more lines after the window, the window only ever reopens the file itself.
void RestoreWindowPlace() {
  if (!moreAfter) return;
  toolkit::RewindChapterFile();
  ReturnToLine(fileLineMark);
}

void ClearPage() {
  toolkit::UsePageWindow();
  console::ClearWindow();
}

// The reason on rows 2..4 of the box, each line broken at a blank where one is near and
// at most as wide as WriteCentredInBox centres (one less than the box).
void WriteReason(std::string_view reason) {
  constexpr size_t RowWidth = BoxWidth - 1;
  for (int row = ReasonFirstRow; row <= ReasonLastRow && !reason.empty(); ++row) {
    std::string_view part = reason.substr(0, RowWidth);
    if (reason.size() > RowWidth) {
      size_t blank = reason.substr(0, RowWidth + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) part = reason.substr(0, blank);
    }
    toolkit::WriteCentredInBox(row, part);
    reason.remove_prefix(part.size());
    if (!reason.empty() && reason.front() == ' ') reason.remove_prefix(1);
  }
}

// Keys typed while the printer was being waited for are thrown away first, so that the
// report stays up until it has been seen. The key that closes it is read whole.
void ReportPrinterFailure(const console::PrinterFault& reason) {
  toolkit::DrawShadowBox(BoxLeft, BoxTop, BoxWidth, FailureRows);
  toolkit::EnterBox(BoxLeft, BoxTop, BoxWidth, FailureRows);
  toolkit::WriteCentredInBox(1, "The chapter was not printed:");
  WriteReason(reason.view());
  toolkit::WriteCentredInBox(FailureRows, "Press any key to go back to the page.");
  toolkit::DiscardWaitingKeys();
  lastKey = console::UpperCase(console::ReadKey());
  if (lastKey == console::keys::ExtendedKey) lastKey = console::ReadKey();
  ClearPage();
}

// Each line goes to paper as the page holds it, up to 80 characters: cut to fewer, many
// lines of real text would lose characters the screen shows.
ChapterLine printedLine;

void SendChapter() {
  console::StartPrinting(chapterFile);
  toolkit::RewindChapterFile();
  while (!console::AtEndOfFile(chapterFile)) {
    console::ReadTextLine(chapterFile, printedLine);
    console::WriteLine(console::Printer, printedLine);
  }
  RestoreWindowPlace();
  console::PrinterFault reason;
  if (!console::FinishPrinting(reason)) ReportPrinterFailure(reason);
}

}  // namespace

void PrintChapter() {
  toolkit::RisingSweep();
  console::ClearWindow();
  toolkit::DrawShadowBox(BoxLeft, BoxTop, BoxWidth, QuestionRows);
  toolkit::EnterBox(BoxLeft, BoxTop, BoxWidth, QuestionRows);
  toolkit::WriteCentredInBox(1, "You have selected the Print option (<P>.");
  toolkit::WriteCentredInBox(2, "Do you want a paper copy?");
  toolkit::WriteCentredInBox(3, "If printer is ready, on line and has enough paper,");
  toolkit::WriteCentredInBox(4, "press <Y>. Press <N> to abort.");
  lastKey = console::UpperCase(console::ReadKey());
  if (lastKey == 'Y') {
    ClearPage();
    SendChapter();
    return;
  }
  ClearPage();
  toolkit::FallingSweep();
}

}  // namespace viewer
