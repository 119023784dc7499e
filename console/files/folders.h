#pragma once
// The book's folder: entering the one named on the command line, and the real path of
// the current one, by which the reading positions of a book are kept.
namespace console {

constexpr int FolderPathCapacity = 4096;

// Makes path the current folder. Returns 0 or an error number.
int EnterFolder(const char* path);
// Writes the current folder's path, with every symbolic link resolved, into path
// (NUL-terminated). Returns 0 or an error number.
int CurrentFolderPath(char* path, int capacity);

}  // namespace console
