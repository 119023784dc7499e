#pragma once
// The one orderly way out of the reader.
namespace shell {

// Closes the chapter file, plays the falling sweep, clears the screen to white on black
// and ends with status 0.
[[noreturn]] void QuitProgram();

}  // namespace shell
