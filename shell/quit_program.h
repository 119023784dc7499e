#pragma once
// The one orderly way out of the reader.
namespace shell {

// Closes the chapter file, plays the falling sweep, clears the screen to white on black
// and ends with status 0.
[[noreturn]] void QuitProgram();

// The same from any screen, as when the user leaves from the terminal's small-window
// notice: the chapter being read is remembered first, as when it is left.
[[noreturn]] void QuitFromAnyScreen();

}  // namespace shell
