#include "viewer/print_chapter.h"

#include <string_view>

#include "console/console.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/shadow_box.h"
#include "toolkit/sound_cues.h"
#include "viewer/line_window.h"

namespace viewer {

namespace {

using toolkit::lastKey;

constexpr int BoxLeft = 10, BoxTop = 5, BoxWidth = 60;
constexpr int QuestionRows = 4;
constexpr int FailureRows = 5;

// Starts chapterFile over at its first line; a chapter that cannot be opened again is a
// failed read, which ends the program with the error report.
void RewindChapter() {
  int error = console::OpenTextFile(chapterFile, chapterFile.name.view());
  if (error != 0) console::FailAndExit("cannot read", chapterFile.name.view(), error);
}

// Printing reads chapterFile to its end, but the line window reads on from where the file
// stands when it moves forward. So the file is put back just after the line in slot 400.
// Without more lines after the window, the window only ever reopens the file itself.
void RestoreWindowPlace() {
  if (!moreAfter) return;
  RewindChapter();
  console::SkipTextLines(chapterFile, fileLineMark);
}

void ClearPage() {
  console::SetTextColour(toolkit::textFore);
  console::SetBackground(toolkit::textBack);
  console::SetWindow(1, 1, console::ScreenColumns, 24);
  console::ClearWindow();
}

// The reason takes two rows of the box at most, broken at a blank where one is near.
void WriteReason(std::string_view reason) {
  std::string_view first = reason.substr(0, BoxWidth);
  if (reason.size() > static_cast<size_t>(BoxWidth)) {
    size_t blank = reason.substr(0, BoxWidth + 1).rfind(' ');
    if (blank != std::string_view::npos && blank > 0) first = reason.substr(0, blank);
  }
  std::string_view rest = reason.substr(first.size());
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  toolkit::WriteCentredInBox(2, first);
  toolkit::WriteCentredInBox(3, rest.substr(0, BoxWidth));
}

// Keys typed while the printer was being waited for are thrown away first, so that the
// report stays up until it has been seen. The key that closes it is read whole.
void ReportPrinterFailure(const console::PrinterFault& reason) {
  toolkit::DrawShadowBox(BoxLeft, BoxTop, BoxWidth, FailureRows);
  toolkit::EnterBox(BoxLeft, BoxTop, BoxWidth, FailureRows);
  toolkit::WriteCentredInBox(1, "The chapter was not printed:");
  WriteReason(reason.view());
  toolkit::WriteCentredInBox(5, "Press any key to go back to the page.");
  toolkit::DiscardWaitingKeys();
  lastKey = console::UpperCase(console::ReadKey());
  if (lastKey == 0) lastKey = console::ReadKey();
  ClearPage();
}

void SendChapter() {
  console::StartPrinting();
  RewindChapter();
  while (!console::AtEndOfFile(chapterFile)) {
    console::ReadTextLine(chapterFile, toolkit::workLine);
    console::WriteLine(console::Printer, toolkit::workLine);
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
    console::SetWindow(1, 1, console::ScreenColumns, 24);
    console::SetTextColour(toolkit::textFore);
    console::SetBackground(toolkit::textBack);
    console::ClearWindow();
    SendChapter();
    return;
  }
  ClearPage();
  toolkit::FallingSweep();
}

}  // namespace viewer
