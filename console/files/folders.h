#pragma once
// The book's folder: entering the one named on the command line, and the real path of
// the current one, by which the reading positions of a book are kept; and whether a
// name on the command line is a file, or a stream, instead.
namespace console {

constexpr int FolderPathCapacity = 4096;

// Makes path the current folder. Returns 0 or an error number.
int EnterFolder(const char* path);
// Writes the current folder's path, with every symbolic link resolved, into path
// (NUL-terminated). Returns 0 or an error number.
int CurrentFolderPath(char* path, int capacity);
// Whether path names a regular file (after symbolic links): a text to make a book of.
bool NamesRegularFile(const char* path);
// Whether path names a pipe or a socket (after symbolic links: "<(zcat notes.gz)" names
// /dev/fd/63): a text to read once, to its end, as standard input is read.
bool NamesStream(const char* path);
// Makes the stream path names standard input, for the text to be read from there (and
// the keys from the terminal): a pipe opened, a socket's /dev/fd/N or /proc/self/fd/N
// descriptor taken. Returns 0 or an error number.
int ReadStreamAsStandardInput(const char* path);
// Whether a reader whose standard input holds its text can run: standard output is a
// terminal, and the controlling terminal (/dev/tty) can be opened for the keys. reason
// gets why not, in a few words.
bool TerminalForTheKeys(const char*& reason);

}  // namespace console
