#pragma once
// An EPUB book (2 or 3) read into chapters: one for each content document of the spine,
// in its order, titled from the table of contents (the navigation document or the NCX),
// else by the document's first heading; the title box from the title and the creators.
// An encrypted book is refused: its text cannot be read.
#include <string>
#include <vector>

#include "bind/sources/chapter_parts.h"
#include "bind/sources/chapter_sink.h"

namespace bind {

// Reads the EPUB at path into sink; faults (BindFault) name shown.
void ReadEpub(const std::string& path, const std::string& shown, ChapterSink& sink);

// The chapters ReadEpub would give, measured without rendering them: each content
// document's title and inflated size, and whether it starts with its title.
std::vector<MeasuredChapter> MeasureEpub(const std::string& path, const std::string& shown);

}  // namespace bind
