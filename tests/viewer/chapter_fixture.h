#pragma once
// Shared pieces of the line window and reading screen tests: a fresh program state, a
// chapter whose lines say their own numbers opened as chapterFile, the key names, a
// backend that lets a test look at the program each time it waits for a key, and the
// checks of the window invariants and of the page on the screen.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "tests/support/book_folder.h"

namespace viewer_testing {

using namespace std::string_view_literals;

// Extended keys: 0, then the scan code.
inline constexpr std::string_view Up = "\0H"sv, Down = "\0P"sv, PageUp = "\0I"sv, PageDown = "\0Q"sv;
inline constexpr std::string_view Home = "\0G"sv, End = "\0O"sv, Left = "\0K"sv, Right = "\0M"sv;
inline constexpr std::string_view F3 = "\0="sv, F4 = "\0>"sv, F5 = "\0?"sv, F6 = "\0@"sv;
inline constexpr std::string_view F7 = "\0A"sv, F8 = "\0B"sv, F9 = "\0C"sv, F10 = "\0D"sv;
inline constexpr std::string_view Esc = "\x1b"sv;

inline constexpr const char* StatusText =
    "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit.";
inline constexpr const char* LoadingText = "                      Loading file, please wait one moment";

// Starts the headless console and gives all program state its start values, with
// lastKey holding the Enter that chose the chapter.
void StartProgram();

// The text of file line n of a numbered chapter: "line n".
std::string LineText(long long n);

// Writes the bytes as chapter.txt in the folder, opens chapterFile on it and sets
// showWhileLoading, as opening a chapter from the menu does.
void OpenChapter(const testing_support::BookFolder& folder, std::string_view bytes);
// The same for a chapter of count numbered lines.
void OpenNumberedChapter(const testing_support::BookFolder& folder, long long count);

// Each command at its own virtual time, a second apart, so that no command is waiting
// while the one before it runs.
void ScriptCommands(const std::vector<std::string>& commands);
std::vector<std::string> Repeat(std::string_view command, int times);

// The file line held by a slot of the window.
long long FileLineOfSlot(int slot);

// The window invariants for a numbered chapter of chapterLines lines, slot contents
// included; empty when all hold, else the first that fails.
std::string WindowProblems(long long chapterLines);
// What must hold each time the reading screen waits for a key: the window invariants,
// current within its bounds, the page window and colours set, row 25 the status line,
// and every row of the page showing the file line that belongs there.
std::string ReadingProblems(long long chapterLines);
// Every row of the page shows the file line of its slot (rows below a short chapter blank).
std::string PageProblems();

// Wraps the headless backend. Calls beforeKey each time the program waits for a key
// (the state is then as the key loop leaves it), and records row 25 at every keyboard
// poll and every presentation of the screen, to see what row 25 shows while the window
// is loaded or moved. It can also make work take time and raise the break flag.
class WatchingBackend final : public console::ConsoleBackend {
 public:
  // Installs itself in front of the backend installed now, and puts that one back when
  // it goes.
  WatchingBackend();
  ~WatchingBackend() override;
  WatchingBackend(const WatchingBackend&) = delete;
  WatchingBackend& operator=(const WatchingBackend&) = delete;
  std::function<void()> beforeKey;
  std::function<void()> atPresent;  // called each time the screen is presented
  std::function<void()> atClockReading;  // called each time the clock is read
  // Long work on the virtual clock: each reading of the clock moves it on by this much,
  // as if the work between two readings took that long.
  long long microsPerClockReading = 0;
  // The reading of the clock at which the break flag goes up, as a break signal would
  // raise it; 0 for none.
  long long breakAtClockReading = 0;
  long long clockReadings = 0;
  std::vector<std::string> statusRowAtPoll;
  std::vector<std::string> statusRowAtPresent;
  std::vector<std::string> pageBottomAtPresent;  // row 24 at the same moments

  void Present(const console::ScreenModel& model) override;
  int ReadKeyBytes(console::Byte* out, int room, bool wait) override;
  long long NowMicros() override;
  void SleepUntil(long long deadlineMicros) override;
  void WaitForKeyUntil(long long deadlineMicros) override;
  void Restore() override;
  [[noreturn]] void Exit(int status) override;

 private:
  console::ConsoleBackend& inner_;
};

// Row 25 as text without trailing blanks, "*" in front when it blinks.
std::string StatusRow();

}  // namespace viewer_testing
