#pragma once
// Start-up: the command line, the start values and the main loop. The orderly way out
// is QuitProgram (quit_program.h).
namespace shell {

struct CommandLine;

// The program's entry: follows the command line, makes the console ready with
// startConsole (the program's choice of platforms), then RunReader; never returns.
[[noreturn]] void Main(int count, const char* const* arguments, void (*startConsole)());
// Does what the command line asks that needs no screen (the help, the version, a
// refusal, the book check), ending the program there, and otherwise enters the book's
// folder (made first from a FILE or standard input) and takes the settings for
// RunReader. Nothing here touches the terminal.
void FollowCommandLine(const CommandLine& line);
// Everything after the console is ready: the start values, book.cfg, the rising sweep
// and the main loop. Tests call it on the headless console.
[[noreturn]] void RunReader();
// Gives the shell's own state its start values: an empty catalogue, fileIndex 1.
void SetShellStartValues();

}  // namespace shell
