#pragma once
// A plain text file: one chapter, its bytes passed on as they are, in their own encoding.
#include "bind/sources/chapter_sink.h"
#include "bind/sources/input_file.h"

namespace bind {

void ReadPlainText(InputFile& input, ChapterSink& sink);

}  // namespace bind
