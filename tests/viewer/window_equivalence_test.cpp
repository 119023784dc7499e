// End, Page Up across the window's edges and searches, each run twice on the same
// chapter with the same keys: once by the reader, once with the window moved step by
// step as its algorithm is written out. Every time the reader waits for a key, the
// window (all 400 slots, current, lastLine, fileLineMark, backShift, both flags), the
// chapter file's place, lastKey and the screen must be the same in both runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/screen/screen_model.h"
#include "tests/support/book_folder.h"
#include "tests/support/screen_text.h"
#include "tests/viewer/chapter_fixture.h"
#include "tests/viewer/step_by_step_window.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/shadow_box.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/page_drawing.h"
#include "viewer/page_line.h"
#include "viewer/status_line.h"
#include "viewer/viewer_screen.h"

namespace {

using namespace viewer_testing;
using toolkit::lastKey;
using viewer::current;
using viewer::lastLine;
using viewer::lines;

// What the program looked like while it waited for a key.
struct Moment {
  // The 400 slots one after another, each as its length (one byte) and its characters:
  // one string rather than 400, since a run notes many moments.
  std::string slots;
  int current, lastLine, backShift;
  long long fileLineMark;
  bool moreBefore, moreAfter;
  long long placeOffset;
  bool placeLineFeed;
  console::Byte lastKey;
  std::string screen;  // the glyphs of rows 1..25, then "*" when row 25 blinks
  bool operator==(const Moment&) const = default;
};

Moment Capture() {
  Moment m;
  m.slots.reserve(400 * 81);
  for (int slot = 1; slot <= 400; ++slot) {
    m.slots += static_cast<char>(lines[slot].length);
    m.slots += lines[slot].view();
  }
  m.current = current;
  m.lastLine = lastLine;
  m.backShift = viewer::backShift;
  m.fileLineMark = viewer::fileLineMark;
  m.moreBefore = viewer::moreBefore;
  m.moreAfter = viewer::moreAfter;
  console::TextPlace place = console::PlaceOf(toolkit::chapterFile);
  m.placeOffset = place.offset;
  m.placeLineFeed = place.lineFeedToSkip;
  m.lastKey = lastKey;
  m.screen.reserve(console::ScreenRows * console::ScreenColumns + 1);
  for (const auto& row : console::screen.cells)
    for (const console::ScreenCell& cell : row) m.screen += static_cast<char>(cell.glyph);
  if (console::CellAt(1, 25).blinking()) m.screen += '*';
  return m;
}

std::string Describe(const Moment& m) {
  std::string text = "current " + std::to_string(m.current) + ", lastLine " + std::to_string(m.lastLine) +
                     ", fileLineMark " + std::to_string(m.fileLineMark) + ", backShift " +
                     std::to_string(m.backShift) + ", moreBefore " + std::to_string(m.moreBefore) +
                     ", moreAfter " + std::to_string(m.moreAfter) + ", place " + std::to_string(m.placeOffset) +
                     (m.placeLineFeed ? "+LF" : "") + ", lastKey " + std::to_string(m.lastKey) + "\n";
  for (int row = 0; row < console::ScreenRows; ++row) {
    std::string glyphs;
    for (int column = 0; column < console::ScreenColumns; ++column)
      glyphs += m.screen[static_cast<size_t>(row * console::ScreenColumns + column)];
    text += "|" + glyphs.substr(0, glyphs.find_last_not_of(' ') + 1) + "\n";
  }
  return text;
}

std::vector<std::string> Slots(const Moment& m) {
  std::vector<std::string> slots;
  for (size_t at = 0; at < m.slots.size();) {
    const size_t length = static_cast<unsigned char>(m.slots[at]);
    slots.push_back(m.slots.substr(at + 1, length));
    at += 1 + length;
  }
  return slots;
}

// The first difference between two runs' moments, or "".
std::string Difference(const std::vector<Moment>& model, const std::vector<Moment>& reader) {
  for (size_t k = 0; k < std::min(model.size(), reader.size()); ++k) {
    if (model[k] == reader[k]) continue;
    std::string slot;
    std::vector<std::string> modelSlots = Slots(model[k]), readerSlots = Slots(reader[k]);
    for (size_t s = 0; s < modelSlots.size() && s < readerSlots.size(); ++s)
      if (modelSlots[s] != readerSlots[s]) {
        slot = "slot " + std::to_string(s + 1) + ": \"" + modelSlots[s] + "\" against \"" + readerSlots[s] + "\"\n";
        break;
      }
    return "moment " + std::to_string(k) + " differs\n" + slot + "step by step: " + Describe(model[k]) +
           "reader: " + Describe(reader[k]);
  }
  if (model.size() != reader.size())
    return "moments: " + std::to_string(model.size()) + " step by step, " + std::to_string(reader.size()) + " reader";
  return {};
}

// A change of the chapter file made while the reader waits for a given key.
struct Rewrite {
  // Counts from 0: with 20 the file is rewritten during the twenty-first wait, after that moment
  // is captured, so the captured state is still the one before the change.
  size_t atMoment;
  std::string bytes;
};

// The commands of one run: each string arrives at once, a second after the one before.
struct Scenario {
  std::vector<std::string> commands;
  std::vector<Rewrite> rewrites;
  long long resumeLine = 0;  // the chapter opens at the page that ends with this line
};

// Notes a moment each time the program waits for a key, and rewrites the chapter at the
// moments the scenario says.
class Recorder {
 public:
  // Keeps references only, so the folder and the scenario must outlive the recorder.
  Recorder(const testing_support::BookFolder& folder, const Scenario& scenario)
      : folder_(folder), scenario_(scenario) {}
  void Note() {
    moments.push_back(Capture());
    for (const Rewrite& rewrite : scenario_.rewrites)
      if (rewrite.atMoment + 1 == moments.size()) folder_.Write("chapter.txt", rewrite.bytes);
  }
  std::vector<Moment> moments;

 private:
  const testing_support::BookFolder& folder_;
  const Scenario& scenario_;
};

// The search as written out, with the window moved step by step.
class StepByStepSearch {
 public:

  // Starts again from the chapter's first lines, wherever the reader was, so the position before
  // the search is lost.
  void Run() {
    viewer::LoadChapterStart();
    current = 1;
    console::ClearWindow();
    toolkit::DrawShadowBox(10, 5, 60, 2);
    toolkit::EnterBox(10, 5, 60, 2);
    console::MoveCursor(1, 2);
    console::ReadLineInput(phrase_);
    // The phrase is folded once here and the chapter's characters in MatchAt, so "needle" also
    // finds "neeDLE".
    for (int k = 0; k < phrase_.length; ++k) phrase_.chars[k] = console::UpperCase(phrase_.chars[k]);
    toolkit::UseTextColours();
    console::ClearWindow();
    viewer::ShowLoadingMessage();
    Scan();
    // An extended key that cancels a search leaves its scan code waiting, which is thrown away
    // here. The key loop then gets NoKey, 126, which none of its tests match, so an Esc that ended
    // the search does not end the reading too.
    toolkit::DiscardWaitingKeys();
    lastKey = toolkit::NoKey;
  }

 private:
  // column counts from 1 and chars from 0, hence the - 1. A phrase that would run past the line's
  // end fails: six letters at column 6 need a length of at least 11. An empty phrase would match
  // everywhere, so Scan checks the length before it calls.
  bool MatchAt(int column) const {
    const viewer::ChapterLine& line = lines[current];
    for (int k = 0; k < phrase_.length; ++k)
      if (column + k > line.length || console::UpperCase(line.chars[column + k - 1]) != phrase_.chars[k]) return false;
    return true;
  }

  // Tries every column, so a line that holds the phrase twice is shown twice: after Enter the scan
  // goes on at the next column of the same line. Any other key leaves at once, past the closing
  // message.
  void Scan() {
    current = 1;
    while (current <= lastLine) {
      for (int column = 1; column <= lines[current].length; ++column)
        if (phrase_.length > 0 && MatchAt(column) && !ShowHit()) return;
      ++current;
      // Tested after each line, so the scan can go on beyond the 400 slots. A hit in slot 375
      // still has its rows below in the window: with ten lines above it the cursor is on row 12 or
      // lower, so at most 13 lines follow, up to slot 388.
      if (current > 375) step_by_step::PageForward();
    }
    // Also reached when Enter has stepped past the last of several hits. The key read here only
    // acknowledges the message, as Run replaces it with NoKey.
    console::ClearWindow();
    WriteRow25("     Nothing found.                               Press any key to continue.", 1);
    lastKey = console::ReadKey();
    viewer::ShowStatusLine();
  }

  // Ends with the text colours and rows 1 to 24 as the window, so what is written next stays off
  // row 25.
  static void WriteRow25(const char* text, int column) {
    console::SetWindow(1, 25, 80, 25);
    console::SetTextColour(toolkit::statusFore);
    console::SetBackground(toolkit::statusBack);
    console::ClearWindow();
    console::MoveCursor(column, 1);
    console::WriteText(text);
    console::SetTextColour(toolkit::textFore);
    console::SetBackground(toolkit::textBack);
    console::SetWindow(1, 1, 80, 24);
  }

  // Shows the hit in reversed colours under up to ten earlier lines. Returns true to search on
  // with current unchanged, or false to stop, with current moved down to the last line shown.
  bool ShowHit() {
    int first = current - 10 < 1 ? 1 : current - 10;
    toolkit::UseTextColours();
    console::ClearWindow();
    for (int line = first; line < current; ++line) console::WriteLine(lines[line]);
    console::SetTextColour(toolkit::textBack);
    console::SetBackground(toolkit::textFore);
    console::WriteLine(lines[current]);
    console::SetTextColour(toolkit::textFore);
    console::SetBackground(toolkit::textBack);
    // The rows left above row 25 are taken from the cursor, not from a count of lines written.
    // With current 398, lastLine 400 and the cursor on row 12, 13 rows are free but only 2 lines
    // remain: 399 is written with a line end and 400 without, so the last one does not push the
    // cursor further down.
    int below = 25 - console::CursorRow();
    if (current + below > lastLine) below = lastLine - current;
    if (below > 0) {
      for (int line = current + 1; line < current + below; ++line) console::WriteLine(lines[line]);
      console::WriteText(lines[current + below]);
    }
    WriteRow25("Press [Enter] to continue search. Press any other key to cancel.", 9);
    toolkit::DiscardWaitingKeys();
    // Not redundant before the read: a moment is captured while ReadKey waits, and lastKey must be
    // NoKey in it rather than the last key discarded.
    lastKey = toolkit::NoKey;
    lastKey = console::ReadKey();
    if (lastKey == 13) return true;
    current += below;
    viewer::ShowStatusLine();
    return false;
  }

  console::ShortText<70> phrase_;
};

// The key loop of the reading screen for the keys the scenarios use, with the window
// moved step by step.
void RunStepByStep(long long resumeLine) {
  viewer::LoadChapterStart();
  viewer::ShowStatusLine();
  current = lastLine <= 23 ? lastLine : 24;
  if (lastLine > 23) current = 24;
  if (current >= 1 && FileLineOfSlot(current) < resumeLine) {
    viewer::ShowLoadingMessage();
    while (current < lastLine && FileLineOfSlot(current) < resumeLine) {
      ++current;
      if (current > 375) step_by_step::PageForward();
    }
    viewer::ShowStatusLine();
  }
  viewer::DrawPage();
  while (lastKey != 27) {
    lastKey = console::UpperCase(console::ReadKey());
    if (lastKey == 'S') StepByStepSearch().Run();
    if (lastKey == 0) lastKey = console::ReadKey();
    console::SetTextColour(toolkit::textFore);
    console::SetBackground(toolkit::textBack);
    if (lastKey == 72 && current > 24) --current;
    if (lastKey == 80 && current < lastLine) ++current;
    if (lastKey == 81) current = current + 23 > lastLine ? lastLine : current + 23;
    if (lastKey == 73) current = current > 47 ? current - 23 : 24;
    if (lastKey == 71) {
      viewer::LoadChapterStart();
      current = 24;
    }
    if (lastKey == 79) {
      viewer::ShowLoadingMessage();
      // A chapter cut short before the window's end is read from its start, as Home does.
      if (viewer::moreAfter && !console::KeepToFileEnd(toolkit::chapterFile)) {
        viewer::LoadChapterStart();
        current = 24;
      }
      step_by_step::ReadToEnd();
      viewer::ShowStatusLine();
    }
    viewer::DrawPage();
    if (current > 375) {
      viewer::ShowLoadingMessage();
      if (viewer::moreAfter) console::KeepToFileEnd(toolkit::chapterFile);
      step_by_step::PageForward();
      viewer::ShowStatusLine();
    }
    if (current < 25) {
      viewer::ShowLoadingMessage();
      step_by_step::PageBack();
      viewer::ShowStatusLine();
    }
  }
}

// A change of the chapter at a reading of the clock after the first key was read (each
// block of the file read looks at the clock, so any point of a long move can be
// reached): change is called at the readingth, counting from 1.
struct ChangeAtReading {
  long long reading = 0;  // 0: none
  std::function<void()> change;
};

class WindowEquivalence : public ::testing::Test {
 protected:
  // Runs as well when a test is left before Run reaches its own close.
  void TearDown() override { console::CloseTextFile(toolkit::chapterFile); }

  // readings, when given, is set to the number of clock readings from the first key read
  // to the second.
  std::vector<Moment> Run(const std::string& chapter, const Scenario& scenario, bool stepByStep,
                          const ChangeAtReading& hook = {}, long long* readings = nullptr) {
    StartProgram();
    toolkit::soundOn = false;
    OpenChapter(folder, chapter);
    std::vector<std::string> commands = scenario.commands;
    commands.emplace_back(Esc);
    ScriptCommands(commands);
    Recorder recorder(folder, scenario);
    WatchingBackend watch;
    watch.beforeKey = [&recorder] { recorder.Note(); };
    long long afterFirstKey = 0;
    watch.atClockReading = [&] {
      if (recorder.moments.size() != 1) return;
      if (++afterFirstKey == hook.reading) hook.change();
    };
    viewer::resumeLine = stepByStep ? 0 : scenario.resumeLine;
    stepByStep ? RunStepByStep(scenario.resumeLine) : viewer::ViewChapter();
    console::CloseTextFile(toolkit::chapterFile);
    if (readings) *readings = afterFirstKey;
    return recorder.moments;
  }

  // Both runs get identical input, and the failure text is the first difference. EXPECT rather
  // than ASSERT lets the remaining shapes and counts run.
  void ExpectSameRuns(const std::string& chapter, const Scenario& scenario) {
    std::vector<Moment> model = Run(chapter, scenario, true);
    std::vector<Moment> reader = Run(chapter, scenario, false);
    EXPECT_EQ(Difference(model, reader), "");
  }

  testing_support::BookFolder folder;
};

enum class Shape { ShortLines, LongLines, CtrlZInALine, CtrlZBetweenLines, CrAlone, LfAlone, NoLastLineEnd };

struct ShapeName {
  Shape shape;
  const char* name;
  const char* id;  // the name of the test case
};
const ShapeName Shapes[] = {
    {Shape::ShortLines, "short lines", "ShortLines"},
    {Shape::LongLines, "lines over 80 characters", "LongLines"},
    {Shape::CtrlZInALine, "Ctrl-Z in a line", "CtrlZInALine"},
    {Shape::CtrlZBetweenLines, "Ctrl-Z between lines", "CtrlZBetweenLines"},
    {Shape::CrAlone, "CR alone", "CrAlone"},
    {Shape::LfAlone, "LF alone in lines", "LfAlone"},
    {Shape::NoLastLineEnd, "no last line end", "NoLastLineEnd"},
};

// The cases that run on every shape, one test case a shape, so that the shapes can run
// side by side.
class WindowEquivalenceOfShape : public WindowEquivalence, public ::testing::WithParamInterface<ShapeName> {};

// A chapter of count lines of the shape; the lines listed in needles hold "Needle"
// within their first 80 characters, those in farNeedles only after column 80.
std::string Chapter(Shape shape, long long count, const std::vector<long long>& needles = {},
                    const std::vector<long long>& farNeedles = {}) {
  auto listed = [](const std::vector<long long>& list, long long n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  const long long mark = count > 3 ? count - 3 : 1;  // where a Ctrl-Z goes
  std::string bytes;
  for (long long n = 1; n <= count; ++n) {
    std::string line = "n" + std::to_string(n);
    if (shape == Shape::LongLines) line += " " + std::string(static_cast<size_t>(90 + n % 37), static_cast<char>('a' + n % 26));
    if (shape == Shape::LfAlone && n % 3 == 0) line += "\nlf";
    if (listed(needles, n)) line.insert(line.size() > 8 ? 8 : line.size(), " Needle ");
    if (listed(farNeedles, n)) line.insert(86, "needle");
    if (shape == Shape::CtrlZInALine && n == mark) line.insert(1, "\x1a");
    bytes += line;
    bool last = n == count;
    if (shape == Shape::NoLastLineEnd && last) break;
    bytes += shape == Shape::CrAlone ? "\r" : "\r\n";
    if (shape == Shape::CtrlZBetweenLines && n == mark) bytes += "\x1a";
  }
  return bytes;
}

// Under the sanitizers every step costs many times as much: the long chapters are
// shorter there, still of more than one run of window moves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderSanitizers = true;
#else
constexpr bool UnderSanitizers = false;
#endif
#else
constexpr bool UnderSanitizers = false;
#endif
constexpr long long LongChapter = UnderSanitizers ? 25000 : 100000;
constexpr long long MiddleChapter = UnderSanitizers ? 8000 : 20000;

const long long Counts[] = {0, 1, 399, 400, 401, 699, 700, 701, LongChapter};

std::vector<std::string> Times(std::string_view command, int times) { return Repeat(command, times); }

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_P(WindowEquivalenceOfShape, EndAndPageUpAcrossTheEdges) {
  const Scenario scenarios[] = {
      {Join({{std::string(End)}, Times(PageUp, 30), {std::string(End)}, Times(Up, 3)}), {}},
      {Join({Times(PageDown, 20), {std::string(End)}, Times(PageUp, 14), Times(Down, 20)}), {}},
      // Keys typed while End reads are thrown away, the last of them left in lastKey.
      {Join({{std::string(End) + "xy"}, Times(PageUp, 14), {std::string(PageUp) + "z"}}), {}},
  };
  const ShapeName& shape = GetParam();
  for (long long count : Counts)
    for (const Scenario& scenario : scenarios) {
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(count) + " lines, " +
                   std::to_string(scenario.commands.size()) + " commands");
      ExpectSameRuns(Chapter(shape.shape, count), scenario);
    }
}

// Opening a chapter at the page where it was left: the window moved on as End moves it,
// up to the window that holds the line, for a line anywhere in the chapter or past it.
TEST_P(WindowEquivalenceOfShape, ResumingAtAFarLine) {
  const ShapeName& shape = GetParam();
  for (long long count : Counts) {
    const std::string chapter = Chapter(shape.shape, count);
    for (long long line : {25LL, 375LL, 376LL, 675LL, 676LL, 975LL, 1000LL, count / 2, count - 24, count, count + 900}) {
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(count) + " lines, resumed at " +
                   std::to_string(line));
      Scenario scenario{Join({Times(PageUp, 2), Times(Down, 3), Times(PageDown, 2)}), {}};
      scenario.resumeLine = line;
      ExpectSameRuns(chapter, scenario);
    }
  }
}

TEST_P(WindowEquivalenceOfShape, Searches) {
  const ShapeName& shape = GetParam();
  for (long long count : Counts) {
    SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(count) + " lines");
    const Scenario nothing{Join({{"Sneedle\r", "x"}, Times(PageUp, 14)}), {}};
    ExpectSameRuns(Chapter(shape.shape, count), nothing);
    const Scenario nearTheEnd{Join({{"Sneedle\r", "x", std::string(End)}, Times(PageUp, 14)}), {}};
    ExpectSameRuns(Chapter(shape.shape, count, {count - 5}), nearTheEnd);
    const Scenario everyHit{Join({{"Sneedle\r"}, Times("\r", 9), {"x"}, Times(PageUp, 3)}), {}};
    ExpectSameRuns(Chapter(shape.shape, count, {150, 376, 390, 650, 700, count / 2, count - 1, count}), everyHit);
    if (shape.shape == Shape::LongLines) {
      SCOPED_TRACE("only past column 80");
      ExpectSameRuns(Chapter(shape.shape, count, {}, {200, 390, count - 2}), nothing);
    }
  }
}

// The text of a search can stand across the end of one block of the file and the
// start of the next.
TEST_F(WindowEquivalence, ASearchFindsTextAcrossTheFilesBlocks) {
  std::string chapter = Chapter(Shape::LongLines, LongChapter);
  int planted = 0;
  for (long long block = 1; planted < 6 && block * 65536 < static_cast<long long>(chapter.size()); ++block) {
    for (long long start = block * 65536 - 5; start < block * 65536; ++start) {
      size_t lineStart = chapter.rfind('\n', static_cast<size_t>(start)) + 1;
      std::string_view part = std::string_view(chapter).substr(static_cast<size_t>(start), 6);
      if (part.find_first_of("\r\n") != std::string_view::npos || static_cast<size_t>(start) - lineStart > 70)
        continue;
      chapter.replace(static_cast<size_t>(start), 6, "neeDLE");
      ++planted;
      break;
    }
  }
  ASSERT_GE(planted, 4);
  ExpectSameRuns(chapter, {Join({{"Sneedle\r"}, Times("\r", 7), {"x"}}), {}});
  ExpectSameRuns(chapter, {{"Sneedle\r", "\r", "\r", "x"}, {}});
}

TEST_P(WindowEquivalenceOfShape, AChapterThatShrinksOrGrowsBetweenMoves) {
  const ShapeName& shape = GetParam();
  for (long long count : {701LL, MiddleChapter}) {
    for (long long changed : {count / 3, 350LL, 100LL, count + 1, count * 2 + 77}) {
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(count) + " lines, then " +
                   std::to_string(changed));
      std::string later = Chapter(shape.shape, changed, {changed - 4});
      // The 20 Page Downs leave the window moved on once, so that End reads on.
      ExpectSameRuns(Chapter(shape.shape, count),
                     {Join({Times(PageDown, 20), {std::string(End)}, Times(PageUp, 14)}), {{20, later}}});
      ExpectSameRuns(Chapter(shape.shape, count),
                     {Join({Times(PageDown, 20), {"Sneedle\r", "x"}, Times(PageUp, 14)}), {{20, later}}});
      ExpectSameRuns(Chapter(shape.shape, count),
                     {Join({{std::string(End)}, Times(PageUp, 14), {std::string(End)}}), {{1, later}}});
    }
  }
}

// Lines added at the end of a chapter of the shape, numbered from 1.
std::string MoreLines(Shape shape, long long count) {
  std::string bytes;
  for (long long n = 1; n <= count; ++n) bytes += "more " + std::to_string(n) + (shape == Shape::CrAlone ? "\r" : "\r\n");
  return bytes;
}

// Another program appends to the chapter, or cuts it short, while End reads it: at
// every reading of the clock in turn from the End key on, so at every block read while
// the moves are passed over, when the end is met, while the last move passed is read
// back and while the last moves are made. A reader moving the window one step at a
// time would have found the chapter as it was, or as it became, at any of its own
// reads: End must leave what one of those runs leaves (a grown chapter read to its new
// end), and never a window past its slots.
TEST_P(WindowEquivalenceOfShape, EndOnAChapterThatGrowsOrShrinksWhileItReads) {
  const Scenario end{{std::string(End)}, {}};
  const ShapeName& shape = GetParam();
  SCOPED_TRACE(shape.name);
  const std::string chapter = Chapter(shape.shape, shape.shape == Shape::LongLines ? 2000 : 60000);
  ASSERT_GT(chapter.size(), 2u * 65536);
  long long readings = 0;
  Run(chapter, end, false, {}, &readings);
  const Moment asItWas = Run(chapter, end, true).at(1);

  // Grown by more lines than a move brings, so that the last move read back is
  // followed by full ones.
  const std::string grown = chapter + MoreLines(shape.shape, 700);
  const Moment asItBecame = Run(grown, end, true).at(1);
  long long firstUnseen = 0;
  for (long long reading = 1; reading <= readings; ++reading) {
    SCOPED_TRACE("grown at clock reading " + std::to_string(reading) + " of " + std::to_string(readings));
    const Moment after =
        Run(chapter, end, false, {reading, [&] { folder.Write("chapter.txt", grown); }}).at(1);
    const bool seen = after == asItBecame;
    ASSERT_TRUE(seen || after == asItWas) << Difference({asItBecame}, {after});
    // Once a growth comes too late to be read, so do all later ones.
    if (!seen && firstUnseen == 0) firstUnseen = reading;
    EXPECT_TRUE(firstUnseen == 0 || !seen || asItBecame == asItWas);
  }
  EXPECT_TRUE(firstUnseen == 0 || firstUnseen > readings / 2 || asItBecame == asItWas);

  // Cut short: a reader that had read up to a block's end when the chapter was cut
  // goes on with the bytes it holds, so it finds the chapter cut at that block's end
  // or at the cut, whichever is later.
  for (size_t cut : {size_t{65536 + 10}, chapter.size() / 2, chapter.size() - 50}) {
    std::vector<Moment> possible;
    for (size_t found = cut; found < chapter.size(); found = (found / 65536 + 1) * 65536)
      possible.push_back(Run(chapter.substr(0, found), end, true).at(1));
    possible.push_back(asItWas);
    for (long long reading = 1; reading <= readings; ++reading) {
      SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes at clock reading " + std::to_string(reading));
      const Moment after =
          Run(chapter, end, false, {reading, [&] { folder.Write("chapter.txt", chapter.substr(0, cut)); }}).at(1);
      ASSERT_TRUE(std::find(possible.begin(), possible.end(), after) != possible.end())
          << Difference({possible.front()}, {after});
    }
  }
}

// The chapter cut short while the reader waits deep in it, after a search: End shows the
// chapter as it now is, as End on it opened afresh shows it, whether the cut comes before
// the window or after it, and no line the file no longer holds, nor one cut where a block
// read before ended.
TEST_P(WindowEquivalenceOfShape, EndOnAChapterCutShortWhileItWaitsShowsItAsItNowIs) {
  const ShapeName& shape = GetParam();
  const long long count = shape.shape == Shape::LongLines ? 4000 : 40000;
  const std::string chapter = Chapter(shape.shape, count, {count / 2});
  const size_t firstLines = Chapter(shape.shape, count * 3 / 40).size();
  for (size_t cut : {firstLines, chapter.size() * 3 / 4, chapter.size() - 50}) {
    SCOPED_TRACE(std::string(shape.name) + ", cut to " + std::to_string(cut) + " of " +
                 std::to_string(chapter.size()) + " bytes");
    const std::string cutShort = chapter.substr(0, cut);
    const Scenario searchCutEnd{{"Sneedle\r", "x", std::string(End)}, {{2, cutShort}}};
    ExpectSameRuns(chapter, searchCutEnd);
    const Moment after = Run(chapter, searchCutEnd, false).at(3);
    const Moment afresh = Run(cutShort, {{std::string(End)}, {}}, false).at(1);
    EXPECT_EQ(Difference({afresh}, {after}), "");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, WindowEquivalenceOfShape, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<ShapeName>& shape) { return std::string(shape.param.id); });

}  // namespace
