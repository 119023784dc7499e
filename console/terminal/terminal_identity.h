#pragma once
// Which terminal emulator the reader runs in, where the terminal type alone does not
// tell it: many of them say TERM=xterm-256color. Told from what the emulator answers to
// its version queries at the start (xterm's XTVERSION, CSI > 0 q, and the secondary
// device attributes, CSI > c, each asked with a short time limit), from the variables
// some of them set, and from TERM. What the reader then does differently: blinking the
// text itself where the emulator does not blink as the PC did, and drawing the PC's
// colours as direct colour where the emulator takes it.

#include "console/terminal/terminal_state.h"

namespace console {

// What is known of the emulator. Names are nullptr (or empty) when not known.
struct EmulatorClues {
  const char* terminalType = nullptr;  // TERM
  const char* reportedName = nullptr;  // the answer to XTVERSION, as "XTerm(379)"
  int deviceKind = -1;                 // the first number of the secondary device attributes
  bool vteWindow = false;              // VTE_VERSION is set
  bool kittyWindow = false;            // KITTY_WINDOW_ID is set
  bool alacrittyWindow = false;        // ALACRITTY_WINDOW_ID is set
  bool insideScreen = false;           // STY is set: GNU screen
  bool insideTmux = false;             // TMUX is set
};

// The emulator that draws the text. A multiplexer comes first: GNU screen draws it
// itself, tmux hands it on to the emulator outside, known by the window variable it
// left (kitty's, alacritty's), else tmux; then the emulator's own answers, then a
// terminal type of its own, then the variables, then an xterm type.
Emulator IdentifyEmulator(const EmulatorClues& clues);
// Whether a multiplexer stands between the reader and the emulator: what the emulator
// takes then is not what passes through.
bool Multiplexed(const EmulatorClues& clues);

// Whether the emulator shows blinking text blinking, as the PC did: not urxvt (a bright
// background), st (only on the normal screen), foot, kitty, alacritty, GNU screen.
bool EmulatorBlinks(Emulator emulator);

// The terminal type of direct colour for an emulator known to take 24-bit colour, or
// nullptr where it does not (or is not known to).
const char* DirectColourType(Emulator emulator);

// Reads the answers to the queries (as SendEmulatorQueries asks them) out of bytes: the
// XTVERSION name into name (capacity bytes, empty when none) and the device kind.
// Returns whether the last answer, that to the primary device attributes, is in bytes:
// every emulator gives that one, so the wait ends with it.
bool ReadEmulatorAnswers(const char* bytes, int length, char* name, int capacity, int& deviceKind);

// Reads the answers to the palette's queries (OSC 4 with ?, ended by BEL, ESC \ or just
// an Esc) out of bytes, into the OSC 4 strings that set those entries again, into
// restore (capacity bytes; empty when none came or they do not fit).
void ReadPaletteAnswers(const char* bytes, int length, char* restore, size_t capacity);

// The queries as sent: XTVERSION, the secondary device attributes, the palette's sixteen
// entries where they are asked for, and then the primary device attributes.
extern const char emulatorQueries[];
extern const char paletteQueries[];
extern const char lastQuery[];

// Asks the terminal (in its key modes) and waits at most about 150 ms for the answers;
// bytes around them that are no answer are typed keys, handed to the key reading.
// Fills the clues from the answers and the environment, and, when palette is not
// nullptr, asks for the palette's entries and puts what sets them back into palette.
void QueryEmulator(int input, EmulatorClues& clues, char* name, int capacity, char* palette, size_t paletteCapacity);

// The emulator in use, as found at the start.
Emulator EmulatorInUse();
void SetEmulatorInUse(const EmulatorClues& clues);
// The type of direct colour to draw the PC's colours with (DirectColourType), or nullptr
// where there is none or a multiplexer stands between.
const char* DirectColourTypeInUse();

}  // namespace console
