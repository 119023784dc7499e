#pragma once
// Long lines broken into lines the reading page shows whole, with a column to spare: a
// line of all 80 columns would leave the row after it empty and push the page's top out.
#include <algorithm>
#include <string>
#include <string_view>

namespace bind {

constexpr size_t LineWidth = 79;

// Where whole lines go, code page 437, without their line ends.
class LineOutput {
 public:
  virtual void TakeLine(std::string_view line) = 0;

 protected:
  ~LineOutput() = default;
};

// Takes a line character by character and gives it out in pieces of at most 79. A piece
// ends just before a word, its blanks kept at its end, so that the pieces put together
// give the line again; a word longer than that is cut at 79. A fixed line (preformatted
// text) is broken at 79 whatever stands there, and each line it goes on in begins with
// the continued mark (the code page's », or >): nothing of it is lost, and its
// continuations are not taken for lines of their own.
class LineBreaker {
 public:
  LineBreaker(LineOutput& output, char continuedMark) : output_(output), continuedMark_(continuedMark) {
    piece_.reserve(LineWidth + 1);
  }
  void Put(char byte) {
    piece_.push_back(byte);
    if (piece_.size() > LineWidth) PastTheWidth();
  }
  // Put for each byte, a piece at a time.
  void Put(std::string_view bytes) {
    while (!bytes.empty()) {
      const size_t taken = std::min(LineWidth + 1 - piece_.size(), bytes.size());
      piece_.append(bytes.substr(0, taken));
      bytes.remove_prefix(taken);
      if (piece_.size() > LineWidth) PastTheWidth();
    }
  }
  // The last byte of the line taken so far that is not a blank, of the piece still held;
  // 0 when the piece holds none.
  char LastNonBlank() const {
    const size_t last = piece_.find_last_not_of(' ');
    return last == std::string::npos ? '\0' : piece_[last];
  }
  // Gives out what is left of the line, possibly nothing: an empty line.
  void EndLine();
  // Makes the line begun (nothing of it taken yet) a fixed one, until its end.
  void KeepFixed() { fixed_ = true; }

 private:
  void PastTheWidth();
  LineOutput& output_;
  char continuedMark_;
  std::string piece_;  // the piece being made: at most 79 characters between calls
  bool fixed_ = false;
};

}  // namespace bind
