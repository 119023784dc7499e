#pragma once
// Opening a file of the book as chapterFile, the one place where the program handles a
// failure to open a file itself.
namespace shell {

// Opens fileNames entry fileIndex. book.cfg: returns at once with the file at its first
// line, or reports it missing and ends the program. A chapter: shows it until the reader
// leaves it, or reports it unreadable and waits for a key.
void OpenBookFile();

}  // namespace shell
