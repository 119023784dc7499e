/*
 * Checks what an input's first bytes seem to be, then hands it to the plain text reader. The check
 * comes before the sink is touched, so refused input leaves no chapter begun.
 */
#include "bind/sources/source_reading.h"

#include "bind/bind_fault.h"
#include "bind/sources/input_kind.h"
#include "bind/sources/plain_text_source.h"

namespace bind {

void RefuseNotText(InputFile& input) {
  const KindFound found = KindOf(input.FirstBytes());
  if (found.kind == InputKind::PlainText) return;
  const std::string& compression = input.Compression();
  throw BindFault{input.Shown() + ": not text: it seems to be " + found.seemsToBe +
                  (compression.empty() ? "" : ", " + compression + "-compressed")};
}

void ReadInput(InputFile& input, ChapterSink& sink) {
  RefuseNotText(input);
  ReadPlainText(input, sink);
}

}  // namespace bind
