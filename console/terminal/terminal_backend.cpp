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

#include "console/terminal/key_decoder.h"
#include "console/monotonic_clock.h"
#include "console/screen_model.h"
#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_screen.h"
#include "console/terminal/terminal_signals.h"

namespace console {

namespace {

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
  void Restore() override;
  [[noreturn]] void Exit(int status) override;

 private:
  void FollowResize();
  void Draw();

  bool active_ = false;
  termios found_{};  // the terminal's settings as the program found them
  const ScreenModel* shown_ = nullptr;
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
  if (newterm(nullptr, stdout, stdin) == nullptr) RefuseTerminal("this terminal type is not known (see TERM)");
  ChooseGlyphs(unicode);
  active_ = true;
  ArmEmergencyRestore(found_);
  raw();
  noecho();
  nonl();
  // ncurses would poll the keyboard between lines and put off the rest of an update
  // while keys wait; the model is pushed whole instead.
  typeahead(-1);
  termios keys{};
  tcgetattr(STDIN_FILENO, &keys);
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &keys);
  def_prog_mode();
  StartColours();
  resizePending = 1;  // the first drawing takes the size from the terminal itself
}

// A push that would change nothing on the terminal is not made.
void TerminalBackend::Draw() {
  if (DrawScreen(*shown_)) wrefresh(stdscr);
}

void TerminalBackend::FollowResize() {
  resizePending = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  werase(stdscr);
  clearok(curscr, TRUE);
  ForgetDrawnScreen();
  if (shown_ != nullptr) Draw();
}

void TerminalBackend::Present(const ScreenModel& model) {
  if (!active_) return;
  shown_ = &model;
  if (resizePending)
    FollowResize();
  else
    Draw();
}

int TerminalBackend::ReadKeyBytes(Byte* out, int room, bool wait) {
  while (true) {
    if (breakRequested) return 0;
    if (resizePending && active_) FollowResize();  // redrawn at once, also while waiting for a key
    int got = DecodeKeys(decoder_, input_, NowMicros(), out, room);
    if (got > 0 || !wait || room < 3) return got;
    if (breakRequested) return 0;
    WaitForWake(STDIN_FILENO, SettleDeadline(decoder_));
  }
}

// The sleep watches the keyboard too, without ending for it: when a key comes, the rest
// of the pause is slept without watching, and the key check after the pause finds it.
void TerminalBackend::SleepUntil(long long deadlineMicros) {
  bool watching = true;
  while (!breakRequested) {
    if (resizePending && active_) FollowResize();
    long long now = NowMicros();
    if (now >= deadlineMicros) {
      if (watching) input_.SawNoInput(now);
      return;
    }
    if (WaitForWake(watching ? STDIN_FILENO : -1, deadlineMicros)) watching = false;
  }
}

void TerminalBackend::Restore() {
  if (!active_) return;
  active_ = false;
  ClearEmergencyRestore();
  curs_set(1);
  endwin();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &found_);
  std::fflush(stdout);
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
