/*
 * Begins one untitled chapter, even for empty input, then writes blocks until a read comes back
 * empty.
 */
#include "bind/sources/plain_text_source.h"

namespace bind {

void ReadPlainText(InputFile& input, ChapterSink& sink) {
  sink.BeginChapter("");
  for (std::string_view bytes = input.Read(); !bytes.empty(); bytes = input.Read()) sink.WritePlain(bytes);
}

}  // namespace bind
