#include "console/terminal/terminal_backend.h"

#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/system/exit_steps.h"
#include "console/files/standard_input.h"
#include "console/system/monotonic_clock.h"
#include "console/screen/screen_model.h"
#include "console/terminal/drawn_blink.h"
#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_device.h"
#include "console/terminal/terminal_identity.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_modes.h"
#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_screen.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/terminal_state.h"
#include "console/terminal/terminal_wake.h"
#include "console/terminal/terminfo_key_strings.h"

namespace console {

namespace {

// How long an update of the screen waits for a terminal that takes nothing: after that
// the terminal is taken to be stalled, the rest of the update is given up and the next
// one draws the whole screen afresh. A break gives it up at once.
constexpr long long UpdatePatienceMicros = 2000000;
// How long the strings that give the terminal back may take on the way out, whatever
// the terminal does: a break ends the program within a second.
constexpr long long RestoreWaitMicros = 500000;

Session& session = terminalPlatform.session;
TerminalDevice& device = terminalPlatform.device;
SignalShared& signals = terminalPlatform.signals;

class TerminalBackend final : public ConsoleBackend {
 public:
  void Present(const ScreenModel& model) override;
  int ReadKeyBytes(Byte* out, int room, bool wait) override;
  long long NowMicros() override { return MonotonicMicros(); }
  void SleepUntil(long long deadlineMicros) override;
  void WaitForKeyUntil(long long deadlineMicros) override;
  void Restore() override;
  [[noreturn]] void Exit(int status) override;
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
void CheckTerminalType(int output) {
  int found = 0;
  if (setupterm(nullptr, output, &found) != OK) RefuseTerminal("this terminal type is not known (see TERM)");
  const char* addressing = tigetstr("cup");
  bool addressable = addressing != nullptr && addressing != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) RefuseTerminal("this terminal cannot move its cursor; the reader needs one that can (see TERM)");
}

// The terminal's string for a capability, or nullptr when it has none.
const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0' ? value : nullptr;
}

// The reset strings a signal that stops or ends the program writes: colours and
// attributes off, the last frame cleared away (where the terminal has no screen of the
// program's own, or does not keep to it, as GNU screen with altscreen off), the normal
// screen, the cursor shown.
void ArmEmergencyRestore(const termios& found) {
  char bytes[SignalShared::EmergencyCapacity] = "";
  if (std::strlen(TerminalModesOff()) < sizeof bytes) std::strcat(bytes, TerminalModesOff());
  for (const char* name : {"sgr0", "clear", "rmcup", "cnorm"}) {
    const char* value = Capability(name);
    if (value != nullptr && std::strlen(bytes) + std::strlen(value) < sizeof bytes) std::strcat(bytes, value);
  }
  SetEmergencyRestore(bytes, found);
}

// Standard input held the book's text: the keys come from the controlling terminal
// instead, as a pager reads them, on standard input's descriptor, where the terminal's
// code looks for them.
void TakeKeysFromControllingTerminal() {
  const int keys = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (keys < 0) RefuseTerminal("standard input held the text, and there is no terminal (/dev/tty) for the keys");
  dup2(keys, STDIN_FILENO);
  close(keys);
}

// The terminal's modes as the reader needs them: raw keys (flow control and signal keys
// off, so Ctrl-S, Ctrl-Q, Ctrl-C and Ctrl-Z arrive as keys), and output as the library
// counts on it (line feeds without carriage returns, tabs as tabs).
termios KeyModes(termios found) {
  termios keys = found;
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  keys.c_oflag &= ~static_cast<tcflag_t>(ONLCR | TABDLY);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  return keys;
}

// A start after an earlier one (the tests start the terminal again and again): what the
// earlier one held is let go first.
void LetGoOfEarlierStart() {
  ClearEmergencyRestore();  // the handlers write to no terminal while it changes
  if (session.screen != nullptr) delscreen(session.screen);
  CloseTerminalOutput();
  terminalPlatform.drawing = Drawing{};
  terminalPlatform.keys = KeyReading{};
  session = Session{};
}

// The start, step by step.
void Take(int input, int output) {
  LetGoOfEarlierStart();
  termios found{};
  if (!isatty(input) || !isatty(output) || tcgetattr(input, &found) != 0)
    RefuseTerminal("the reader runs in a terminal: standard input and output must be one");
  bool unicode = ChooseCharacterType();
  CheckTerminalType(output);
  OpenTerminalDevice(input, output);
  // The emulator is asked who it is with the keys in their raw modes, so that its
  // answers are neither echoed nor held back for a line's end.
  termios quiet = KeyModes(found);
  tcsetattr(input, TCSANOW, &quiet);
  EmulatorClues clues;
  const bool palette = PaletteSet(std::getenv("FOLIO_COLOURS"));
  QueryEmulator(input, clues, session.emulatorName, sizeof session.emulatorName,
                palette ? session.foundPalette : nullptr, sizeof session.foundPalette);
  tcsetattr(input, TCSANOW, &found);
  SetEmulatorInUse(clues);
  // Once started, the library writes into a file in memory and never touches the
  // terminal itself: its modes are set here, and its bytes are passed on by
  // SendTerminalOutput.
  FILE* library = OpenTerminalOutput(output);
  if (library == nullptr) RefuseTerminal("the terminal cannot be set up (no room for its output)");
  session.screen = newterm(ColourTerminalType(DirectColourTypeInUse(), std::getenv("FOLIO_COLOURS"), output), library, stdin);
  if (session.screen == nullptr) RefuseTerminal("this terminal type is not known (see TERM)");
  DivertTerminalOutput();
  ChooseGlyphs(unicode);
  ReadTerminfoKeyStrings(terminalPlatform.keys.keyStrings);
  UseKeyStrings(terminalPlatform.keys.decoder, &terminalPlatform.keys.keyStrings);
  ChooseTerminalModes(session.foundPalette);
  ChooseBlinkDrawing();
  SendTerminalModes(TerminalModesOn());
  session.found = found;
  session.keyModes = KeyModes(found);
  session.active = true;
  ArmEmergencyRestore(found);
  nonl();  // the library moves the cursor without line feeds
  // ncurses would poll the keyboard between lines and put off the rest of an update
  // while keys wait; the model is pushed whole instead.
  typeahead(-1);
  tcsetattr(device.input, TCSANOW, &session.keyModes);
  StartColours();
  SendTerminalOutput(UpdatePatienceMicros, -1, true);
  signals.resizePending = 1;  // the first drawing takes the size from the terminal itself
}

// A push that would change nothing on the terminal is not made.
void Draw() {
  if (!DrawScreen(*session.shown)) return;
  wrefresh(stdscr);
  if (!SendTerminalOutput(UpdatePatienceMicros, -1, true)) session.outputLost = true;
}

// Keys typed while the notice was up and not read yet go with it.
void DiscardTypedKeys() {
  Byte ignored[64];
  while (DecodeTerminalKeys(MonotonicMicros(), ignored, sizeof ignored) > 0) {
  }
  ResetTerminalKeys();
}

void FollowResize() {
  signals.resizePending = 0;
  winsize size{};
  if (ioctl(device.output, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  bool wasTooSmall = session.tooSmall;
  session.tooSmall = TerminalTooSmall();
  if (wasTooSmall && !session.tooSmall) DiscardTypedKeys();
  werase(stdscr);
  clearok(curscr, TRUE);
  ForgetDrawnScreen();
  if (session.shown != nullptr) Draw();
}

// After a stop, or an update given up: the program's modes again, and the whole screen
// sent afresh, the library's picture of the terminal begun anew (the library's
// suspend-and-resume; what it writes on suspending is not sent).
void Resume() {
  signals.continuePending = 0;
  session.outputLost = false;
  tcsetattr(device.input, TCSANOW, &session.keyModes);
  endwin();
  DiscardTerminalOutput();
  SendTerminalModes(TerminalModesOn());
  FollowResize();
}

// Catches up with what signals and the terminal asked for; returns whether the screen
// was drawn.
bool FollowSignals() {
  if (signals.continuePending || session.outputLost) {
    Resume();
    return true;
  }
  if (signals.resizePending) {
    FollowResize();
    return true;
  }
  return false;
}

// Whether the program is held: while the notice is up, it waits for the window to grow
// (or for the user to leave), in its key waits and its pauses alike.
bool NoticeHolds() { return session.active && session.tooSmall && !session.leaving; }

// Whether the keys hold one that leaves the reader from the notice: Esc, Q or Ctrl-C,
// which end the program as Esc on its menu does.
bool AsksToLeave(const Byte* keys, int count) {
  for (int k = 0; k < count; ++k) {
    if (keys[k] == 0) {
      ++k;  // an extended key: its scan code follows
    } else if (keys[k] == 27 || keys[k] == 'q' || keys[k] == 'Q' || keys[k] == 3) {
      return true;
    }
  }
  return false;
}

// The keys typed while the notice is up are thrown away, but for those that leave.
void ReadKeysUnderNotice() {
  Byte keys[64];
  while (int got = DecodeTerminalKeys(MonotonicMicros(), keys, sizeof keys)) {
    if (AsksToLeave(keys, got)) {
      session.leaving = true;
      QuitThroughProgram();
    }
  }
}

// Waits while the notice is up, until the window is large enough again or a break
// comes; returns how long it waited.
long long HoldWhileNoticeUp() {
  const long long start = MonotonicMicros();
  while (NoticeHolds() && !breakRequested) {
    ReadKeysUnderNotice();
    WaitForWake(device.input, TerminalKeysSettleDeadline());
    FollowSignals();
  }
  return MonotonicMicros() - start;
}

// Cells that the reader blinks itself are drawn again as they turn.
void FollowBlink() {
  if (session.shown != nullptr && BlinkTurnDue(MonotonicMicros())) Draw();
}

void TerminalBackend::Present(const ScreenModel& model) {
  if (!session.active) return;
  session.shown = &model;
  if (!FollowSignals()) Draw();
}

int TerminalBackend::ReadKeyBytes(Byte* out, int room, bool wait) {
  while (true) {
    if (breakRequested) return 0;
    if (session.active && !FollowSignals()) FollowBlink();  // redrawn at once, also while waiting for a key
    if (NoticeHolds()) {
      if (!wait) {
        ReadKeysUnderNotice();
        return 0;
      }
      HoldWhileNoticeUp();
      continue;
    }
    int got = DecodeTerminalKeys(NowMicros(), out, room);
    if (session.tooSmall) got = 0;  // keys typed on the way out from the notice are discarded
    if (got > 0 || !wait || room < MostKeyBytesPerByte) return got;
    if (breakRequested) return 0;
    WaitForWake(device.input, UntilBlinkTurn(TerminalKeysSettleDeadline()));
  }
}

// The sleep watches the keyboard too, without ending for it: when a key comes, the rest
// of the pause is slept without watching, and the key check after the pause finds it.
// While the notice is up the pause stands still, and goes on for the time it had left
// once the notice has gone.
void TerminalBackend::SleepUntil(long long deadlineMicros) {
  bool watching = true;
  while (!breakRequested) {
    if (session.active && !FollowSignals()) FollowBlink();
    if (NoticeHolds()) {
      deadlineMicros += HoldWhileNoticeUp();
      continue;
    }
    long long now = NowMicros();
    if (now >= deadlineMicros) {
      if (watching) SawNoInput(now);
      return;
    }
    if (WaitForWake(watching ? device.input : -1, UntilBlinkTurn(deadlineMicros))) watching = false;
  }
}

// Waits on the keyboard and the wake pipe; a key sequence begun waits no longer than its
// settling time, when its bytes are decided. A wait that ends without input is the key
// check's look, as after a sleep. While the notice is up the wait holds, as the keys
// do; the caller then finds its deadline passed and starts its next interval afresh.
void TerminalBackend::WaitForKeyUntil(long long deadlineMicros) {
  if (session.active && !FollowSignals()) FollowBlink();
  if (NoticeHolds()) {
    HoldWhileNoticeUp();
    return;
  }
  long long settle = TerminalKeysSettleDeadline();
  if (!WaitForWake(device.input, UntilBlinkTurn(settle >= 0 && settle < deadlineMicros ? settle : deadlineMicros)))
    SawNoInput(NowMicros());
}

// The way back, step by step. The screen is cleared, in the terminal's own colours,
// before the normal screen comes back: where the terminal has no screen of the program's own (TERM=linux), or does
// not keep to it (GNU screen with altscreen off), the last frame would otherwise stay
// above the shell's prompt. What the terminal does not take of the strings that give it
// back within RestoreWaitMicros is given up; its settings are put back without waiting
// for the output to drain.
void TerminalBackend::Restore() {
  if (!session.active) return;
  session.active = false;
  ClearEmergencyRestore();
  SendTerminalModes(TerminalModesOff());
  ForgetBlinkDrawing();
  // The clear is made in the terminal's own colours, not the PC's black: where the
  // normal screen is the one drawn on, the user's background comes back.
  assume_default_colors(-1, -1);
  wattrset(stdscr, A_NORMAL);
  wbkgdset(stdscr, ' ');
  wclear(stdscr);
  wrefresh(stdscr);
  curs_set(1);
  endwin();
  long long now = MonotonicMicros();
  SendTerminalOutput(RestoreWaitMicros, now + RestoreWaitMicros, false);
  tcsetattr(device.input, TCSANOW, &session.found);
}

void TerminalBackend::Exit(int status) {
  Restore();
  std::fflush(nullptr);
  _exit(status);  // sound threads may still run: no destructors, no exit handlers
}

TerminalBackend terminal;

}  // namespace

ConsoleBackend& StartTerminalOn(int input, int output) {
  Take(input, output);
  return terminal;
}

ConsoleBackend& StartTerminal() {
  if (StandardInputRead()) TakeKeysFromControllingTerminal();
  return StartTerminalOn(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace console
