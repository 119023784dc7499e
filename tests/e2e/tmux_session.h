#pragma once
// A program run in a real terminal for end-to-end tests: a tmux server of its own (a
// socket in a private temporary folder), one window of a given size with no status line,
// TERM and the locale (UTF-8 unless told otherwise) set explicitly. Keys are sent with
// tmux's key names, the pane is read back as text or as cells with their colours, and
// every wait is bounded. The destructor stops the server and removes the folder.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A cell's colour given as red, green and blue: this bit and 0xRRGGBB.
constexpr int DirectColour = 0x1000000;

// One cell of the pane as capture-pane -e shows it.
struct PaneCell {
  std::string text = " ";  // the character, in UTF-8
  int foreground = -1;     // colour number 0..255, or DirectColour | 0xRRGGBB; -1 is the terminal's default
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool lineDrawing = false;  // from the terminal's line-drawing set: text is its letter ("q" a line)
};

using PaneCells = std::vector<std::vector<PaneCell>>;

// Reads the output of capture-pane -e -p into rows of cells; the attributes set by an
// escape sequence, and the line-drawing set shifted in and out (SO, SI), hold until
// changed, across line ends too.
PaneCells ParseCapture(const std::string& captured);

// The pane's cell for a 1-based column and row; a blank default cell outside the pane.
const PaneCell& CellAt(const PaneCells& cells, int column, int row);

class TmuxSession {
 public:
  // A locale that is not UTF-8 ("C") makes tmux and the program run without UTF-8.
  explicit TmuxSession(int columns = 80, int rows = 25, const std::string& term = "xterm-256color",
                       const std::string& locale = "C.UTF-8");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The private folder; files the program needs can be written here before Start.
  const std::string& folder() const { return folder_; }

  // Starts the program (argv form, no shell) with NAME=VALUE settings added to its
  // environment. When it ends, the pane stays with its last contents and exit status.
  void Start(const std::vector<std::string>& command, const std::vector<std::string>& environment = {});

  // Keys by tmux's names ("Up", "F1", "C-s", "Escape", "PPage"), one press each.
  void SendKeys(const std::vector<std::string>& keys);
  // Text typed literally, UTF-8 included.
  void SendText(const std::string& text);
  void Resize(int columns, int rows);
  // Closes the pane and with it the program's terminal, as closing a terminal window does.
  void ClosePane();

  // The pane's text, one string per row; with history, the rows scrolled off the top
  // come first (output after a program has ended may have scrolled).
  std::vector<std::string> Rows(bool withHistory = false);
  PaneCells Cells(bool withHistory = false);
  // A tmux format evaluated for the pane, such as "#{alternate_on}".
  std::string Format(const std::string& format);

  // Polls every 20 ms until done() holds or the timeout passes; returns whether it held.
  static bool WaitUntil(const std::function<bool()>& done, int timeoutMillis = 10000);
  // Waits until some row of the pane contains text.
  bool WaitForText(const std::string& text, int timeoutMillis = 10000);
  // The exit status once the program has ended within the timeout.
  std::optional<int> WaitForExit(int timeoutMillis = 10000);

 private:
  std::string Tmux(const std::vector<std::string>& arguments);
  void StartWatchdog();

  std::string folder_;
  std::string socket_;
  std::string term_;
  std::string locale_;
  int columns_;
  int rows_;
  int calls_ = 0;
  int watchdog_ = -1;  // the process id of the watchdog
};

}  // namespace e2e
