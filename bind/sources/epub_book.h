#pragma once
// An EPUB book (2 or 3) read into chapters: one for each content document of the spine,
// in its order (each once, where first named; those outside the reading order left out
// unless nothing in it holds text), titled from the table of contents (the navigation
// document or the NCX), else by the document's first heading; the title box from the title
// and the creators. Books are read as far as they can be: a document the spine names that
// is missing, or not markup, is left out with a line naming it, and a table of contents
// that leads nowhere gives no titles. An encrypted book is refused, its text cannot be read;
// so is a book of images alone.
#include <ostream>
#include <string>
#include <vector>

#include "bind/sources/chapter_parts.h"
#include "bind/sources/chapter_sink.h"

namespace bind {

// Reads the EPUB at path into sink; faults (BindFault) name shown. What is left out is
// named on notices, when given.
void ReadEpub(const std::string& path, const std::string& shown, ChapterSink& sink, std::ostream* notices);

// The chapters ReadEpub would give, measured without rendering them: each content
// document's title and inflated size, and whether it starts with its title.
std::vector<MeasuredChapter> MeasureEpub(const std::string& path, const std::string& shown);

}  // namespace bind
