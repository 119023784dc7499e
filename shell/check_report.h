#pragma once
// The book check of --check: the book in the current folder read as the reader reads it,
// without the screen, and reported on standard output: the five title lines, the
// chapters with their files, and every problem a book maker needs to hear about.
namespace shell {

// Returns the exit status: 0 when the book reads as its maker meant, 1 when a problem
// was found.
int CheckBook();

}  // namespace shell
