#pragma once
// The book's folder: entering the one named on the command line, and the real path of
// the current one, by which the reading positions of a book are kept; and whether a
// name on the command line is a file instead.
namespace console {

constexpr int FolderPathCapacity = 4096;

// Makes path the current folder. Returns 0 or an error number.
int EnterFolder(const char* path);
// Writes the current folder's path, with every symbolic link resolved, into path
// (NUL-terminated). Returns 0 or an error number.
int CurrentFolderPath(char* path, int capacity);
// Whether path names a regular file (after symbolic links): a text to make a book of.
bool NamesRegularFile(const char* path);

}  // namespace console
