#pragma once
// Start-up, the main loop and the one orderly way out.
namespace shell {

// The program's entry: makes the real console ready, then RunReader; never returns.
[[noreturn]] void Main();
// Everything after the console is ready: the start values, book.cfg, the rising sweep
// and the main loop. Tests call it on the headless console.
[[noreturn]] void RunReader();
// Gives the shell's own state its start values: an empty catalogue, fileIndex 1.
void SetShellStartValues();

}  // namespace shell
