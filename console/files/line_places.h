#pragma once
// Places where lines of a text file begin, noted as the file is read, so that reading can
// go back to a far line, or on to a line read before, without passing every line from
// the start. The places are held in a fixed budget: all of them while they fit, then
// every second one, and so on. They are trusted only while the file is the one they
// were noted in, unchanged: the same file, of the same size and modification time.
#include "console/files/text_file.h"

namespace console {

constexpr int LinePlacesBudget = 256 * 1024;  // bytes

struct LinePlace {
  long long line = 0;  // the lines of the file before place
  TextPlace place;
};

// Notes that line lines come before place in file. Places may come in any order; one
// nearer a place already held than the places' spacing allows is left out. The places
// of another file, or of the file as it was opened before, are forgotten first.
void NoteLinePlace(const TextFile& file, long long line, const TextPlace& place);
// The held place with the most lines before it, at most line; the file's start when
// none is held. When the file has changed since it was opened, every place is
// forgotten, and none is noted until it is opened again: those noted meanwhile may be
// places of bytes read before the change.
LinePlace LinePlaceUpTo(const TextFile& file, long long line);

}  // namespace console
