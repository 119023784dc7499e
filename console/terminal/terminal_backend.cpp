#include "console/terminal/terminal_backend.h"

#include <curses.h>
#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/system/monotonic_clock.h"
#include "console/screen/screen_model.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_screen.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/terminal_wake.h"

namespace console {

namespace {

// How long an update of the screen waits for a terminal that takes nothing: after that
// the terminal is taken to be stalled, the rest of the update is given up and the next
// one draws the whole screen afresh. A break gives it up at once.
constexpr long long UpdatePatienceMicros = 2000000;
// How long the strings that give the terminal back may take on the way out, whatever
// the terminal does: a break ends the program within a second.
constexpr long long RestoreWaitMicros = 500000;
// How long a wait that watched the keyboard and saw nothing stands for a look at it.
constexpr long long FreshLookMicros = 200;

// The terminal's bytes, read only when they are there, so reading never blocks.
class TerminalInput final : public KeyInput {
 public:
  int NextByte() override {
    if (next_ == count_ && !Fill()) return -1;
    return buffer_[next_++];
  }
  // A wait that watched the keyboard ended at atMicros without input. The key check that
  // follows a pause (autoscroll makes one every 2 ms) takes that as its own look.
  void SawNoInput(long long atMicros) { noInputSeenMicros_ = atMicros; }

 private:
  bool Fill() {
    if (noInputSeenMicros_ >= 0) {
      bool fresh = MonotonicMicros() - noInputSeenMicros_ < FreshLookMicros;
      noInputSeenMicros_ = -1;
      if (fresh) return false;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    ssize_t got = read(STDIN_FILENO, buffer_, sizeof buffer_);
    if (got > 0) {
      next_ = 0;
      count_ = static_cast<int>(got);
      return true;
    }
    // The end of the input or a read error: the terminal has gone, as on a hang-up.
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) breakRequested = 1;
    return false;
  }

  Byte buffer_[256] = {};
  int next_ = 0;
  int count_ = 0;
  long long noInputSeenMicros_ = -1;
};

class TerminalBackend final : public ConsoleBackend {
 public:
  void Take();
  void Present(const ScreenModel& model) override;
  int ReadKeyBytes(Byte* out, int room, bool wait) override;
  long long NowMicros() override { return MonotonicMicros(); }
  void SleepUntil(long long deadlineMicros) override;
  void WaitForKeyUntil(long long deadlineMicros) override;
  void Restore() override;
  [[noreturn]] void Exit(int status) override;

 private:
  bool FollowSignals();
  void FollowResize();
  void Resume();
  void Draw();
  void DiscardTypedKeys();

  bool active_ = false;
  termios found_{};  // the terminal's settings as the program found them
  termios keys_{};   // the settings the program reads its keys with
  const ScreenModel* shown_ = nullptr;
  bool tooSmall_ = false;    // the notice asking for a larger window is up
  bool outputLost_ = false;  // an update was given up: the terminal's screen is unknown
  KeyDecoder decoder_;
  TerminalInput input_;
};

// The user's character type. Where it names a UTF-8 locale that is not installed (a
// LANG carried over from another machine), the terminal is UTF-8 all the same, and
// C.UTF-8 stands in. Gives whether glyphs can go out as Unicode.
bool ChooseCharacterType() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    const char* wanted = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      wanted = std::getenv(name);
      if (wanted != nullptr && *wanted != '\0') break;
    }
    if (wanted != nullptr && (strcasestr(wanted, "UTF-8") != nullptr || strcasestr(wanted, "UTF8") != nullptr))
      std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

[[noreturn]] void RefuseTerminal(const char* reason) {
  std::fprintf(stderr, "folio: %s\n", reason);
  std::_Exit(ENOTTY);
}

// Looks the terminal type up before anything is sent to it: the screen is drawn by
// cursor addressing, so a terminal without it (TERM=dumb, a printing terminal) is
// refused and left untouched.
void CheckTerminalType() {
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) RefuseTerminal("this terminal type is not known (see TERM)");
  const char* addressing = tigetstr("cup");
  bool addressable = addressing != nullptr && addressing != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) RefuseTerminal("this terminal cannot move its cursor; the reader needs one that can (see TERM)");
}

// The reset strings the fatal-signal handler writes: colours and attributes off, the
// normal screen, the cursor shown.
void ArmEmergencyRestore(const termios& found) {
  char bytes[256] = "";
  for (const char* name : {"sgr0", "rmcup", "cnorm"}) {
    const char* value = tigetstr(name);
    if (value != nullptr && value != reinterpret_cast<const char*>(-1) &&
        std::strlen(bytes) + std::strlen(value) < sizeof bytes)
      std::strcat(bytes, value);
  }
  SetEmergencyRestore(bytes, found);
}

void TerminalBackend::Take() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &found_) != 0)
    RefuseTerminal("the reader runs in a terminal: standard input and output must be one");
  bool unicode = ChooseCharacterType();
  CheckTerminalType();
  // Once started, the library writes into a pipe and never touches the terminal itself:
  // its modes are set here, and its bytes are passed on by SendTerminalOutput.
  FILE* output = OpenTerminalOutput();
  if (output == nullptr) RefuseTerminal("the terminal cannot be set up (no pipe for its output)");
  if (newterm(nullptr, output, stdin) == nullptr) RefuseTerminal("this terminal type is not known (see TERM)");
  DivertTerminalOutput();
  ChooseGlyphs(unicode);
  active_ = true;
  ArmEmergencyRestore(found_);
  nonl();  // the library moves the cursor without line feeds
  // ncurses would poll the keyboard between lines and put off the rest of an update
  // while keys wait; the model is pushed whole instead.
  typeahead(-1);
  keys_ = found_;
  keys_.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  keys_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  // Output as the library counts on it: line feeds without carriage returns, tabs as tabs.
  keys_.c_oflag &= ~static_cast<tcflag_t>(ONLCR | TABDLY);
  keys_.c_cc[VMIN] = 1;
  keys_.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &keys_);
  StartColours();
  SendTerminalOutput(UpdatePatienceMicros, -1, true);
  resizePending = 1;  // the first drawing takes the size from the terminal itself
}

// A push that would change nothing on the terminal is not made.
void TerminalBackend::Draw() {
  if (!DrawScreen(*shown_)) return;
  wrefresh(stdscr);
  if (!SendTerminalOutput(UpdatePatienceMicros, -1, true)) outputLost_ = true;
}

// Keys typed while the notice was up and not read yet go with it.
void TerminalBackend::DiscardTypedKeys() {
  Byte ignored[64];
  while (DecodeKeys(decoder_, input_, NowMicros(), ignored, sizeof ignored) > 0) {
  }
  ResetKeyDecoder(decoder_);
}

void TerminalBackend::FollowResize() {
  resizePending = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  bool wasTooSmall = tooSmall_;
  tooSmall_ = TerminalTooSmall();
  if (wasTooSmall && !tooSmall_) DiscardTypedKeys();
  werase(stdscr);
  clearok(curscr, TRUE);
  ForgetDrawnScreen();
  if (shown_ != nullptr) Draw();
}

// After a stop, or an update given up: the program's modes again, and the whole screen
// sent afresh, the library's picture of the terminal begun anew (the library's
// suspend-and-resume; what it writes on suspending is not sent).
void TerminalBackend::Resume() {
  continuePending = 0;
  outputLost_ = false;
  tcsetattr(STDIN_FILENO, TCSANOW, &keys_);
  endwin();
  DiscardTerminalOutput();
  FollowResize();
}

// Catches up with what signals and the terminal asked for; returns whether the screen
// was drawn.
bool TerminalBackend::FollowSignals() {
  if (continuePending || outputLost_) {
    Resume();
    return true;
  }
  if (resizePending) {
    FollowResize();
    return true;
  }
  return false;
}

void TerminalBackend::Present(const ScreenModel& model) {
  if (!active_) return;
  shown_ = &model;
  if (!FollowSignals()) Draw();
}

int TerminalBackend::ReadKeyBytes(Byte* out, int room, bool wait) {
  while (true) {
    if (breakRequested) return 0;
    if (active_) FollowSignals();  // redrawn at once, also while waiting for a key
    int got = DecodeKeys(decoder_, input_, NowMicros(), out, room);
    if (tooSmall_) got = 0;  // keys typed while the notice is up are discarded
    if (got > 0 || !wait || room < MostKeyBytesPerByte) return got;
    if (breakRequested) return 0;
    WaitForWake(STDIN_FILENO, SettleDeadline(decoder_));
  }
}

// The sleep watches the keyboard too, without ending for it: when a key comes, the rest
// of the pause is slept without watching, and the key check after the pause finds it.
void TerminalBackend::SleepUntil(long long deadlineMicros) {
  bool watching = true;
  while (!breakRequested) {
    if (active_) FollowSignals();
    long long now = NowMicros();
    if (now >= deadlineMicros) {
      if (watching) input_.SawNoInput(now);
      return;
    }
    if (WaitForWake(watching ? STDIN_FILENO : -1, deadlineMicros)) watching = false;
  }
}

// Waits on the keyboard and the wake pipe; a key sequence begun waits no longer than its
// settling time, when its bytes are decided. A wait that ends without input is the key
// check's look, as after a sleep.
void TerminalBackend::WaitForKeyUntil(long long deadlineMicros) {
  if (active_) FollowSignals();
  long long settle = SettleDeadline(decoder_);
  if (!WaitForWake(STDIN_FILENO, settle >= 0 && settle < deadlineMicros ? settle : deadlineMicros))
    input_.SawNoInput(NowMicros());
}

// What the terminal does not take of the strings that give it back within
// RestoreWaitMicros is given up; its settings are put back without waiting for the
// output to drain.
void TerminalBackend::Restore() {
  if (!active_) return;
  active_ = false;
  ClearEmergencyRestore();
  curs_set(1);
  endwin();
  long long now = MonotonicMicros();
  SendTerminalOutput(RestoreWaitMicros, now + RestoreWaitMicros, false);
  tcsetattr(STDIN_FILENO, TCSANOW, &found_);
}

void TerminalBackend::Exit(int status) {
  Restore();
  std::fflush(nullptr);
  _exit(status);  // sound threads may still run: no destructors, no exit handlers
}

TerminalBackend terminal;

}  // namespace

ConsoleBackend& StartTerminal() {
  terminal.Take();
  return terminal;
}

}  // namespace console
