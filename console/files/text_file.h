#pragma once
// Text files of the book's folder, read line by line. A line ends at CR (a LF right
// after it belongs to the line end); byte 26 or the end of the data ends the file.
// Reading is buffered in large blocks; lines are found with memchr, and passed by
// counting the line ends of a block many bytes at a time. While a long read goes on
// (a line of gigabytes), each block looks at the break flag and keeps the screen
// current.
#include <string_view>

#include "console/screen/short_text.h"

namespace console {

constexpr int TextFileBufferSize = 64 * 1024;
constexpr int TextFileNameCapacity = 255;

// What tells that a file's bytes are the ones read before: which file it is, its size and
// when it was last written.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = -1;
  long long writtenSeconds = 0, writtenNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

struct TextFile {
  int descriptor = -1;
  bool atEnd = true;                 // byte 26 or the end of the data was met
  long long bufferStart = 0;         // file offset of buffer[0]
  int bufferFill = 0;                // bytes valid in buffer
  int markCheckedTo = 0;             // buffer[0, markCheckedTo) holds no byte 26
  int bufferPos = 0;                 // next byte to read
  bool pendingLineFeedSkip = false;  // a CR ended the last line at the buffer's end
  ShortText<TextFileNameCapacity> name;  // the name last given to the file
  FileStamp stamp;                       // of the file as it was opened
  // On a page of its own: a read into it copies faster than into one at any offset, and
  // each 64-byte chunk the scans load is one cache line, not parts of two.
  alignas(4096) Byte buffer[TextFileBufferSize];
};

// Opens (or reopens, starting over) a file of the current directory at its first line.
// Returns 0 or an error number; never blocks and opens only regular files.
int OpenTextFile(TextFile& file, std::string_view name);
// Reads one line, keeps at most capacity characters and skips the rest of the line.
// Returns the number of characters kept. At the end of the file gives an empty line.
int ReadTextLine(TextFile& file, Byte* text, int capacity);
template <int C>
void ReadTextLine(TextFile& file, ShortText<C>& text) { text.length = ReadTextLine(file, text.chars, C); }
// Reads past count lines without keeping them. Returns false when the end of the file
// came first.
bool SkipTextLines(TextFile& file, long long count);
// As SkipTextLines, but returns false also at the first of the lines that holds text
// (each byte passed through UpperCase; text upper-cased, without CR or LF). The file
// then stands somewhere in or before that line; ReturnToPlace takes it on from there.
bool SkipTextLinesWithout(TextFile& file, long long count, std::string_view text);

// The place where the next line starts, to read on from later.
struct TextPlace {
  long long offset = 0;         // of the line's first byte, or of a LF still to skip before it
  bool lineFeedToSkip = false;  // a CR right before offset ended the line before
};
TextPlace PlaceOf(const TextFile& file);
// Passes up to most stretches of count lines each, one after another, as that many calls
// of SkipTextLinesWithout would, and stops at the first stretch that the end of the file
// cuts short or that holds text. Returns the number of stretches passed; lastStart is
// then the place where the last of them began and next the place after it (both left
// as they were when none was passed). With note, the place after each stretch is given
// to it with the lines before it, linesBefore being those before the place the pass
// starts from.
using LinePlaceNote = void (*)(const TextFile& file, long long line, const TextPlace& place);
long long SkipStretchesWithout(TextFile& file, long long count, long long most, std::string_view text,
                               TextPlace& lastStart, TextPlace& next, LinePlaceNote note = nullptr,
                               long long linesBefore = 0);
// A file cut short since its bytes were read: the bytes held past its new end are dropped,
// so that reading on finds the file as it now is. Returns false when the file now ends
// before the place reading stands at, which then is at the end.
bool KeepToFileEnd(TextFile& file);
// Whether the file is still as it was opened (FileStamp).
bool UnchangedSinceOpened(const TextFile& file);
// Keeps a copy of the bytes of the block now read that are still to be read, so that a
// later ReturnToPlace to a place among them reads them as they were read, even when the
// file has changed since: as a reader that had gone on from here would have found them.
// One block is kept at a time.
void KeepUnreadBytes(TextFile& file);
// Reads on from a place taken in the file since it was last opened. A file that has
// shrunk meanwhile simply ends sooner.
void ReturnToPlace(TextFile& file, const TextPlace& place);
bool AtEndOfFile(TextFile& file);
void CloseTextFile(TextFile& file);

}  // namespace console
