#pragma once
// Text given in pieces of any size, handed on as lines (LF, CR LF and CR end a line). A
// line is kept whole up to LineLimit bytes; a longer one passes in pieces, so that memory
// stays bounded whatever the text.
#include <string>
#include <string_view>

namespace bind {

constexpr size_t LineLimit = 8192;

class LineHandler {
 public:
  // A line of at most LineLimit bytes, without its end.
  virtual void Line(std::string_view line) = 0;
  // A piece of a longer line; the last piece of it is followed by LongLineEnd.
  virtual void LongLinePiece(std::string_view piece) = 0;
  virtual void LongLineEnd() = 0;

 protected:
  ~LineHandler() = default;
};

class LineReading {
 public:
  explicit LineReading(LineHandler& handler) : handler_(handler) {}
  void Feed(std::string_view bytes);
  // The last line, if the text does not end with a line end.
  void Finish();

 private:
  void EndLine();

  LineHandler& handler_;
  std::string line_;
  bool long_ = false;              // the line passed LineLimit and goes on in pieces
  bool afterCarriageReturn_ = false;
};

}  // namespace bind
