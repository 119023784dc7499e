/*
 * Cuts text fed in pieces into lines, keeping the unfinished line in line_ between calls of Feed.
 * A line that outgrows LineLimit goes to the handler in pieces until its end; Finish has to follow
 * the last Feed.
 */
#include "bind/sources/line_reading.h"

namespace bind {

void LineReading::Feed(std::string_view bytes) {
  size_t at = 0;
  // The CR that closed the last piece has ended its line already, so an LF that comes first now
  // belongs to it: "a\r" then "\nb" holds one line end.
  if (afterCarriageReturn_ && !bytes.empty()) {
    afterCarriageReturn_ = false;
    if (bytes[0] == '\n') at = 1;
  }
  while (at < bytes.size()) {
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    const std::string_view part = bytes.substr(at, end - at);
    if (long_) {
      if (!part.empty()) handler_.LongLinePiece(part);
    } else if (line_.size() + part.size() > LineLimit) {
      // With 8,000 bytes held and 300 more to come, the held ones go out as the first piece. They
      // may be none, when the part alone is too long.
      handler_.LongLinePiece(line_);
      line_.clear();
      handler_.LongLinePiece(part);
      long_ = true;
    } else {
      line_ += part;
    }
    if (end == bytes.size()) return;
    EndLine();
    at = end + 1;
    if (bytes[end] == '\r') {
      if (at == bytes.size()) afterCarriageReturn_ = true;
      else if (bytes[at] == '\n') ++at;
    }
  }
}

void LineReading::EndLine() {
  if (long_) {
    handler_.LongLineEnd();
    long_ = false;
  } else {
    handler_.Line(line_);
    line_.clear();
  }
}

void LineReading::Finish() {
  // Text that ends with a line end gets no empty line after it.
  if (long_ || !line_.empty()) EndLine();
}

}  // namespace bind
