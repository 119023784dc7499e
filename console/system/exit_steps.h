#pragma once
// What the program above the console asks for at its ways out: a note that goes to
// standard error once the terminal has been given back (at every exit), one step that
// runs when a break ends the program, before the process goes, and its own orderly way
// out for a console that lets the user leave where the program hears no keys.
#include <string_view>

namespace console {

// The text replaces any earlier note; an empty text removes it. Kept to its first
// ExitNoteCapacity characters.
constexpr int ExitNoteCapacity = 4400;
void SetExitNote(std::string_view text);
// The step must not wait for the user: it runs with the terminal already given back.
// nullptr removes it.
using BreakStep = void (*)();
void SetBreakStep(BreakStep step);

// The program's orderly way out, as its own quit key takes it; it does not come back.
// nullptr removes it.
using QuitStep = void (*)();
void SetQuitStep(QuitStep step);

// Used by the ways out: the note is written once, the step run once.
void WriteExitNote();
void RunBreakStep();
// Ends the program through its quit step (once), or with ExitProgram(0) without one.
[[noreturn]] void QuitThroughProgram();

}  // namespace console
