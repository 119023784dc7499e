#pragma once
// Two things the program above the console asks for at its ways out: a note that goes to
// standard error once the terminal has been given back (at every exit), and one step
// that runs when a break ends the program, before the process goes.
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

// Used by the ways out: the note is written once, the step run once.
void WriteExitNote();
void RunBreakStep();

}  // namespace console
