#pragma once
// An EPUB book (2 or 3) read into chapters: one for each content document of the spine,
// in its order, titled from the table of contents (the navigation document or the NCX),
// else by the document's first heading; the title box from the title and the creators.
// An encrypted book is refused: its text cannot be read.
#include <string>

#include "bind/sources/chapter_sink.h"

namespace bind {

// Reads the EPUB at path into sink; faults (BindFault) name shown.
void ReadEpub(const std::string& path, const std::string& shown, ChapterSink& sink);

}  // namespace bind
