#pragma once
// The terminal library's output on its way to the terminal. The library writes into a
// pipe of the program's own, never into the terminal, so that a terminal that has
// stopped reading (a stalled connection, a frozen window) cannot hold the program in a
// write without end: SendTerminalOutput passes the bytes on through a descriptor that
// never blocks, and waits for the terminal to take them only so long.
#include <stddef.h>
#include <stdio.h>

namespace console {

// Opens the pipe, with room for far more than the largest update, and the way on to
// the terminal of standard output. Returns the stream to give the terminal library, or
// nullptr when no pipe can be had. The stream begins on the terminal itself, so that
// the library takes the terminal's size and settings from it as it starts.
FILE* OpenTerminalOutput();

// Once the library has started: the stream's descriptor becomes the pipe.
void DivertTerminalOutput();

// Passes on everything the library has written. Gives up once the terminal has taken
// nothing for patienceMicros, and at deadlineMicros in any case (-1: none, so a slow
// terminal that takes its bytes bit by bit is waited for); an update of the screen
// also at once when a break has been requested or the program was stopped and continued
// meanwhile (the screen is then drawn afresh). What has not gone out is thrown away.
// Returns whether everything went out.
bool SendTerminalOutput(long long patienceMicros, long long deadlineMicros, bool screenUpdate);

// Throws away what the library has written.
void DiscardTerminalOutput();

// For signal handlers (only async-signal-safe calls): writes bytes straight to the
// terminal and gives up on what it has not taken within waitMillis.
void WriteToTerminalNow(const char* bytes, size_t length, int waitMillis);

}  // namespace console
