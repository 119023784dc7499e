#pragma once
// An input read by the source its kind calls for, into the sink. Input that is not text
// is refused with a fault saying what it seems to be.
#include "bind/sources/chapter_sink.h"
#include "bind/sources/input_file.h"

namespace bind {

void ReadInput(InputFile& input, ChapterSink& sink);
// Refuses input that is not text, by its first bytes, saying what it seems to be.
void RefuseNotText(InputFile& input);

}  // namespace bind
