#pragma once
// The reader run end to end: a shell in an 80 x 25 tmux pane goes to a book folder and
// starts the folio executable (FOLIO_BINARY) with sound off and the printer a file of the
// session's own folder; when folio ends, the shell reports its exit status and the line
// modes stty finds, so a test sees how the terminal was left.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace e2e {

// The folio executable and the sample book of the source tree (tests/support/program_paths.h).
std::string FolioBinary();
std::string SampleBookFolder();

// A file's bytes, empty when it cannot be read.
std::string FileBytes(const std::string& path);
// The lines of a file whose lines end with CR LF, without their line ends.
std::vector<std::string> FileLines(const std::string& path);
// A text without its trailing blanks, as the pane shows a row.
std::string Trimmed(const std::string& text);

// The terminal's numbers for the PC colours the screens use: the PC counts blue as bit 0
// of a colour and red as bit 2, the terminal the other way round.
enum TerminalColour { Black = 0, Blue = 4, Cyan = 6, LightGrey = 7, LightGreen = 10, LightCyan = 14, White = 15 };

// Whether a cell shows these colours; a blank shows only its background.
bool Looks(const PaneCell& cell, int foreground, int background, bool blink = false);

// Row 25 while a chapter is read.
inline constexpr char StatusLine[] = "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit.";

// The screen of a page whose top row is line first (1-based) of the chapter's lines,
// trailing blanks cut, with lastRow on row 25.
std::vector<std::string> ReadingScreen(const std::vector<std::string>& lines, size_t first,
                                       const std::string& lastRow = StatusLine);

// What a run may change: NAME=VALUE settings for folio, each replacing the default of
// the same name (FOLIO_SOUND, FOLIO_PRINTER), and a limit on the size of the files it
// writes, in 512-byte blocks as ulimit -f counts them (0 for none).
struct RunSettings {
  std::vector<std::string> environment{};  // NAME=VALUE settings, in place of the defaults
  int fileSizeBlocks = 0;                 // a file-size limit (ulimit -f), 0 for none
  std::string arguments{};                // folio's arguments, split at blanks
};

// What the shell reported after folio ended.
struct ReaderEnding {
  int status = -1;
  std::string modes;              // "icanon echo" when line mode and echo are back on
  std::vector<std::string> rows;  // the pane's other rows, history included, which should be blank
};

class ReaderRun {
 public:
  ReaderRun() = default;
  // A terminal of another size than 80 x 25.
  ReaderRun(int columns, int rows) : session{columns, rows, "tmux-256color"} {}

  // The session's private folder; a book can be put together there before Start.
  const std::string& folder() const { return session.folder(); }
  // Starts folio in bookFolder, with FOLIO_SOUND=off and FOLIO_PRINTER=PrinterFile()
  // unless the settings say otherwise.
  void Start(const std::string& bookFolder, const RunSettings& settings = {});
  // folio's process id, once it has started; -1 when it has not within 10 s.
  int FolioPid();

  std::string PrinterFile() const { return folder() + "/printer.out"; }
  std::string Errors() const { return FileBytes(folder() + "/errors"); }

  // The 25 rows of the screen, trailing blanks cut.
  std::vector<std::string> Screen();
  // Waits until the screen satisfies done, polling every 20 ms, at most timeoutMillis.
  bool WaitForScreen(const std::function<bool(const std::vector<std::string>&)>& done, int timeoutMillis = 10000);
  // Waits until row (1..25) shows exactly text, trailing blanks aside.
  bool WaitForRow(int row, const std::string& text, int timeoutMillis = 10000);
  // Waits until the screen has not changed for quietMillis.
  bool WaitUntilStill(int quietMillis, int timeoutMillis = 10000);
  // The shell's report once folio has ended.
  std::optional<ReaderEnding> WaitForEnding(int timeoutMillis = 10000);
  // The screen as text, for failure messages.
  std::string Dump();

  // The terminal description of a tmux pane. It has no background colour erase, so every
  // cell is written with its colours, which capture-pane can then show: cells erased in a
  // colour (as under xterm-256color) are captured as default blanks.
  TmuxSession session{80, 25, "tmux-256color"};
};

}  // namespace e2e
