/*
 * Sets up chapters whose line n reads "line n", feeds the viewer timed keys, and checks its state
 * against those texts. The checks read the viewer's global state and return an empty string when
 * all is well, or else a description of the first broken rule. ReadingProblems runs the window
 * check first, then cursor, colours and status row, and the page last. WatchingBackend puts itself
 * in front of the installed console backend, records what the viewer shows and passes each call
 * on.
 */
#include "tests/viewer/chapter_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/screen_text.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"
#include "viewer/viewer_state.h"

namespace viewer_testing {

using viewer::current;
using viewer::EndUnknown;
using viewer::fileLineMark;
using viewer::lastLine;
using viewer::moreAfter;
using viewer::moreBefore;

// lastKey is set last, so that 13 stands whatever the start values put there.
void StartProgram() {
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  viewer::SetViewerStartValues();
  toolkit::lastKey = 13;
}

std::string LineText(long long n) { return "line " + std::to_string(n); }

// A failed ASSERT leaves only this function, so the calling test goes on. On success the file
// stays open in toolkit::chapterFile, and closing it is left to the caller.
void OpenChapter(const testing_support::BookFolder& folder, std::string_view bytes) {
  folder.Write("chapter.txt", bytes);
  ASSERT_EQ(console::OpenTextFile(toolkit::chapterFile, "chapter.txt"), 0);
  viewer::showWhileLoading = true;
}

void OpenNumberedChapter(const testing_support::BookFolder& folder, long long count) {
  OpenChapter(folder, testing_support::NumberedLines("line", count));
}

// Commands arrive one second apart, the first a second from now: at clock 0, three commands come
// at 1000, 2000 and 3000 ms. All bytes of a command share one time, so an extended key arrives
// whole.
void ScriptCommands(const std::vector<std::string>& commands) {
  long long at = console::headless::NowMillis();
  for (const std::string& command : commands) console::headless::AddKeys(at += 1000, command);
}

std::vector<std::string> Repeat(std::string_view command, int times) {
  return std::vector<std::string>(static_cast<size_t>(times), std::string(command));
}

long long FileLineOfSlot(int slot) { return moreBefore || moreAfter ? fileLineMark - 400 + slot : slot; }

namespace {

std::string Problem(const std::string& what) {
  return what + " (current " + std::to_string(current) + ", lastLine " + std::to_string(lastLine) +
         ", fileLineMark " + std::to_string(fileLineMark) + ", moreBefore " + std::to_string(moreBefore) +
         ", moreAfter " + std::to_string(moreAfter) + ")";
}

}  // namespace

// Works only for chapters from OpenNumberedChapter, as it compares every filled slot with its
// numbered text.
std::string WindowProblems(long long chapterLines) {
  if ((lastLine == EndUnknown) != moreAfter) return Problem("lastLine is EndUnknown exactly when moreAfter");
  if (!moreAfter && (lastLine < 0 || lastLine > 399)) return Problem("a known end lies in slots 0..399");
  // The number of file lines that come before slot 1.
  long long before = fileLineMark - 400;
  if (moreBefore || moreAfter) {
    // Windows start 300 lines apart but hold 400, so neighbours share 100 lines and a page can
    // stay unchanged when the window moves.
    if (before < 0 || before % 300 != 0) return Problem("the window starts at line 1 + 300k");
    if (moreBefore != (before > 0)) return Problem("moreBefore tells whether the window starts after line 1");
    long long known = moreAfter ? before + 400 : before + lastLine;
    if (moreAfter ? known > chapterLines : known != chapterLines) return Problem("the window's end matches the file");
  } else if (fileLineMark != lastLine || lastLine != chapterLines) {
    return Problem("a whole chapter has fileLineMark = lastLine = its line count");
  }
  // Slots past a known end are not compared, as they may hold anything.
  int filled = moreAfter ? 400 : lastLine;
  char expected[32];
  for (int slot = 1; slot <= filled; ++slot)
    if (viewer::lines[slot].view() !=
        std::string_view(expected, static_cast<size_t>(std::snprintf(expected, sizeof expected, "line %lld",
                                                                      FileLineOfSlot(slot)))))
      return Problem("slot " + std::to_string(slot) + " holds \"" + std::string(viewer::lines[slot].view()) +
                     "\", not " + LineText(FileLineOfSlot(slot)));
  return {};
}

// The slot in current is the bottom line of the page. With current 30, row 1 shows slot 7 and row
// 24 slot 30; with current 10, slots 1 to 10 fill the top rows and rows 11 to 24 must be blank.
std::string PageProblems() {
  int rowsUsed = current < 24 ? current : 24;
  for (int row = 1; row <= 24; ++row) {
    std::string expected = row <= rowsUsed ? LineText(FileLineOfSlot(current - rowsUsed + row)) : "";
    if (testing_support::TrimmedRow(row) != expected)
      return Problem("row " + std::to_string(row) + " shows \"" + testing_support::TrimmedRow(row) +
                     "\", not \"" + expected + "\"");
  }
  return {};
}

std::string ReadingProblems(long long chapterLines) {
  std::string window = WindowProblems(chapterLines);
  if (!window.empty()) return window;
  if (current < 0 || current > lastLine || current > 400) return Problem("0 <= current <= lastLine, 400");
  // At 25 the page's top row is slot 2, so a line above it is still loaded; at 375, in the next
  // check, 25 lines remain below.
  if (moreBefore && current < 25) return Problem("current >= 25 while moreBefore");
  if (moreAfter && current > 375) return Problem("current <= 375 while moreAfter");
  int x1, y1, x2, y2;
  console::WindowBounds(x1, y1, x2, y2);
  if (x1 != 1 || y1 != 1 || x2 != 80 || y2 != 24) return Problem("the page window is active");
  for (int colour : {toolkit::textFore, toolkit::textBack, toolkit::statusFore, toolkit::statusBack})
    if (colour < 0 || colour > 15) return Problem("a colour is out of 0..15");
  // A cell made from the current attribute lends its decoding methods. The background has only
  // three bits, hence textBack % 8: colour 11 shows as 3.
  console::ScreenCell page{' ', console::screen.attribute};
  if (page.textColour() != toolkit::textFore || page.background() != toolkit::textBack % 8 || page.blinking())
    return Problem("the page colours are set");
  if (StatusRow() != StatusText) return Problem("row 25 shows \"" + StatusRow() + "\"");
  return PageProblems();
}

// A leading * marks blinking, judged by column 1 alone, so blinking and steady rows with the same
// text compare as different.
std::string StatusRow() {
  return (console::CellAt(1, 25).blinking() ? "*" : "") + testing_support::TrimmedRow(25);
}

// inner_ takes the installed backend before this one replaces it, and the destructor puts it back.
// Nested watchers must therefore end in reverse order.
WatchingBackend::WatchingBackend() : inner_(console::Backend()) { console::InstallBackend(this); }
WatchingBackend::~WatchingBackend() { console::InstallBackend(&inner_); }

// The rows are noted before the callback runs, so whatever the callback changes is not in this
// record.
void WatchingBackend::Present(const console::ScreenModel& model) {
  statusRowAtPresent.push_back(StatusRow());
  pageBottomAtPresent.push_back(testing_support::TrimmedRow(24));
  if (atPresent) atPresent();
  inner_.Present(model);
}

// Blocking reads run the callback, while polls only record the status row.
int WatchingBackend::ReadKeyBytes(console::Byte* out, int room, bool wait) {
  if (wait && beforeKey) beforeKey();
  if (!wait) statusRowAtPoll.push_back(StatusRow());
  return inner_.ReadKeyBytes(out, room, wait);
}

// The reading is counted before the callback and the break test, so both see its number. From
// reading breakAtClockReading onward the break is raised at every reading, and 0 turns this off. A
// positive microsPerClockReading moves the clock on first: with 500, readings from clock 0 give
// 500, 1000, 1500. It goes through inner_, so these steps add no readings to the count.
long long WatchingBackend::NowMicros() {
  ++clockReadings;
  if (atClockReading) atClockReading();
  if (breakAtClockReading != 0 && clockReadings >= breakAtClockReading) console::breakRequested = 1;
  if (microsPerClockReading > 0) inner_.SleepUntil(inner_.NowMicros() + microsPerClockReading);
  return inner_.NowMicros();
}
void WatchingBackend::SleepUntil(long long deadlineMicros) { inner_.SleepUntil(deadlineMicros); }
void WatchingBackend::WaitForKeyUntil(long long deadlineMicros) { inner_.WaitForKeyUntil(deadlineMicros); }
void WatchingBackend::Restore() { inner_.Restore(); }
void WatchingBackend::Exit(int status) {
  inner_.Exit(status);
  std::abort();  // not reached: the headless backend throws
}

}  // namespace viewer_testing
