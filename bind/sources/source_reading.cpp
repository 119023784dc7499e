#include "bind/sources/source_reading.h"

#include "bind/bind_fault.h"
#include "bind/sources/input_kind.h"
#include "bind/sources/plain_text_source.h"

namespace bind {

void ReadInput(InputFile& input, ChapterSink& sink) {
  const KindFound found = KindOf(input.FirstBytes());
  switch (found.kind) {
    case InputKind::PlainText:
      ReadPlainText(input, sink);
      return;
    case InputKind::NotText:
      break;
  }
  const std::string& compression = input.Compression();
  throw BindFault{input.Shown() + ": not text: it seems to be " + found.seemsToBe +
                  (compression.empty() ? "" : " (" + compression + "-compressed)")};
}

}  // namespace bind
