#pragma once
// The terminal library's output on its way to the terminal. The library writes into a
// file in memory of the program's own, never into the terminal: that file takes any
// amount at once, whatever the size of the update, so the library never waits; then
// SendTerminalOutput passes the bytes on with the bounded writes of terminal_device.h,
// so that a terminal that has stopped reading (a stalled connection, a frozen window)
// cannot hold the program without end.
#include <stdio.h>

namespace console {

// Opens the file and gives the stream for the terminal library, or nullptr when no
// file can be had. The stream begins on the terminal itself (a copy of the device's
// output descriptor), so that the library takes the terminal's size and settings from
// it as it starts.
FILE* OpenTerminalOutput(int output);

// Once the library has started: the stream's descriptor becomes the file.
void DivertTerminalOutput();

// Closes the stream and the file (before a new start).
void CloseTerminalOutput();

// Passes on everything the library has written, within the limits of
// WriteToTerminal (breakable for an update of the screen, which is then drawn afresh).
// What has not gone out is thrown away. Returns whether everything went out.
bool SendTerminalOutput(long long patienceMicros, long long deadlineMicros, bool screenUpdate);

// Throws away what the library has written.
void DiscardTerminalOutput();

}  // namespace console
