#pragma once
// Everything the terminal platform holds, in one object. The parts below are each kept
// by one file of the platform (named at each part), and read by the others through
// their routines; only the signal handlers' part is touched from a handler.
//
// The terminal is a pair of descriptors given at the start (standard input and output
// in the program, a pty in the tests), so that every path of the platform can be driven
// without a real terminal window.
#include <curses.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <termios.h>

#include "console/screen/screen_model.h"
#include "console/terminal/key_decoder.h"

namespace console {

// What a signal handler may read and write, and nothing else (terminal_signals.cpp,
// terminal_wake.cpp). Each flag is set in a handler and cleared where it is followed.
struct SignalShared {
  volatile sig_atomic_t resizePending = 0;    // SIGWINCH: the size is to be taken again
  volatile sig_atomic_t continuePending = 0;  // SIGCONT: modes and screen are to be set again
  int wakeWrite = -1;                         // the wake pipe's write end (Wake)
  // What a signal that stops or ends the program writes and puts back: the library's
  // reset strings and the settings as found. Armed while the terminal is taken.
  static constexpr int EmergencyCapacity = 768;
  volatile sig_atomic_t emergencyArmed = 0;
  char emergencyBytes[EmergencyCapacity] = {};
  size_t emergencyLength = 0;
  termios emergencySettings{};
};

// The terminal itself (terminal_device.cpp). Set before the emergency restore is armed,
// so a handler may read it.
struct TerminalDevice {
  int input = -1;      // keys are read here; its settings are the terminal's modes
  int output = -1;     // where the program's bytes go on to the terminal
  int ownOutput = -1;  // output when it is a file of the program's own, opened afresh
  // Whether output is the descriptor it was given: an open file shared with the shell,
  // so it is made non-blocking only for each write and its flags put back after.
  bool shared = false;
  int sharedFlags = 0;
};

// The terminal library's output, captured before it goes on (terminal_output.cpp).
struct OutputCapture {
  int file = -1;              // a file in memory, as large as the largest update so far
  int libraryStream = -1;     // the descriptor of the stream the library writes into
  FILE* stream = nullptr;     // that stream
  char chunk[1 << 16] = {};   // what is on its way from the file to the terminal
};

// The wake pipe's read end and a wake taken early (terminal_wake.cpp).
struct Waking {
  int read = -1;
  bool owed = false;  // a wake that a wait for the output took from the pipe
};

// What the terminal library's screen holds (terminal_screen.cpp).
struct Drawing {
  enum class Drawn { Nothing, Notice, Model };
  bool unicodeGlyphs = true;
  Drawn drawn = Drawn::Nothing;
  ScreenModel drawnModel;  // the model as last drawn
};

// The bytes that switch the terminal's modes on while the reader runs, and put them
// back (terminal_modes.cpp).
struct TerminalModeBytes {
  static constexpr size_t Capacity = 640;  // the palette's sixteen entries take up to about 470
  char enter[Capacity] = "";  // switches the modes on
  char leave[Capacity] = "";  // puts them back
};

// Blinking that the reader draws itself, where the terminal cannot (drawn_blink.cpp).
struct BlinkDrawing {
  bool readerBlinks = false;
  bool hiddenPhase = false;      // the phase of the drawing begun: blinking cells blank
  bool phaseTurned = false;      // that phase differs from the one drawn before
  bool blinkingDrawn = false;    // the terminal shows cells that the reader blinks
  long long nextTurnMicros = 0;  // when they turn next
};

// The keys as they come (terminal_input.cpp).
struct KeyReading {
  Byte buffer[256] = {};
  int next = 0;
  int count = 0;
  // A wait that watched the keyboard ended at this time without input (-1: none).
  long long noInputSeenMicros = -1;
  KeyDecoder decoder;
  KeyStringTable keyStrings;  // the terminal entry's, which the decoder reads first
};

// The session on the terminal (terminal_backend.cpp).
struct Session {
  bool active = false;
  SCREEN* screen = nullptr;      // the terminal library's screen, let go at a new start
  termios found{};               // the terminal's settings as the program found them
  termios keyModes{};            // the settings the program reads its keys with
  const ScreenModel* shown = nullptr;
  bool tooSmall = false;    // the notice asking for a larger window is up
  bool outputLost = false;  // an update was given up: the terminal's screen is unknown
  bool leaving = false;     // the user left from the notice: nothing waits for the window now
  char emulatorName[64] = "";  // what the emulator answered to XTVERSION, if anything
  // FOLIO_COLOURS=palette: the OSC 4 strings that set the palette entries back as the
  // emulator gave them when asked.
  char foundPalette[TerminalModeBytes::Capacity] = "";
};

// The emulator the reader runs in, as told at the start (terminal_identity.cpp): the
// one that draws, and whether a multiplexer (tmux, GNU screen) stands between.
enum class Emulator { Unknown, Xterm, Vte, Urxvt, St, Foot, Kitty, Alacritty, GnuScreen, Tmux, LinuxConsole };
struct EmulatorFound {
  Emulator emulator = Emulator::Unknown;
  bool multiplexed = false;
};

struct TerminalPlatform {
  SignalShared signals;
  TerminalDevice device;
  OutputCapture capture;
  Waking wake;
  Drawing drawing;
  BlinkDrawing blink;
  TerminalModeBytes modes;  // keypad transmit and Alt as Esc
  KeyReading keys;
  Session session;
  EmulatorFound emulator;
};

extern TerminalPlatform terminalPlatform;

}  // namespace console
