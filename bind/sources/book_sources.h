#pragma once
// A FILE read by the source its first bytes and name call for: an EPUB book, an HTML
// document, a Markdown text, or plain text (split into chapters when asked, a Project
// Gutenberg licence left out).
#include <ostream>
#include <vector>

#include "bind/sources/chapter_parts.h"
#include "bind/sources/chapter_sink.h"
#include "bind/sources/input_file.h"
#include "bind/sources/text_chapters.h"

namespace bind {

struct SourceChoices {
  TextSplitting splitting;   // --split, --split-at, --keep-all
  bool onlyFile = false;     // the book is made of this one FILE: an HTML document is split
                             // at its h1 and h2, and gives its title lines
  std::ostream* notices = nullptr;  // where the parts of a source left out are named
};

void ReadSource(InputFile& input, ChapterSink& sink, const SourceChoices& choices);

// Whether reading the input may give more than one chapter (and so must be measured
// before it is written, when the book may hold too many).
bool MayGiveManyChapters(InputFile& input, const SourceChoices& choices);

// Whether the input is an EPUB file measured from its package, not read through.
bool MeasuredFromPackage(InputFile& input);

// The chapters reading the input gives, measured: an EPUB from its package and the first
// bytes of its documents, any other by reading it into a measure. The input is read to
// its end; alongside, when given, gets all it gives too (an EPUB measured from its package
// gives it nothing).
std::vector<MeasuredChapter> MeasureSource(InputFile& input, const SourceChoices& choices,
                                           ChapterSink* alongside = nullptr);

}  // namespace bind
