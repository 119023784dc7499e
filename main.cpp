#include "console/console.h"
#include "shell/program.h"

// The reader on the real console: the terminal, the sound output and the printer.
int main(int count, char** arguments) { shell::Main(count, arguments, console::StartConsole); }
