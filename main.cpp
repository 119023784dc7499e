/*
 * Hands the command line to shell::Main; if that returns, the exit status is 0.
 */
#include "shell/program.h"

int main(int count, char** arguments) { shell::Main(count, arguments); }
