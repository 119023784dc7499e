#include "bind/conversion/line_wrapping.h"

namespace bind {

namespace {

// The length of the first piece of a line longer than the page (piece holds 80
// characters): up to the last word that starts within the page after some text, or the
// whole width when none does.
size_t FirstPieceLength(std::string_view piece) {
  const size_t text = piece.find_first_not_of(' ');
  if (text == std::string_view::npos) return LineWidth;
  for (size_t length = LineWidth; length > text + 1; --length)
    if (piece[length - 1] == ' ' && piece[length] != ' ') return length;
  return LineWidth;
}

}  // namespace

void LineBreaker::PastTheWidth() {
  if (fixed_) {
    output_.TakeLine(std::string_view(piece_).substr(0, LineWidth));
    piece_.erase(0, LineWidth);
    piece_.insert(piece_.begin(), continuedMark_);
    return;
  }
  const size_t length = FirstPieceLength(piece_);
  output_.TakeLine(std::string_view(piece_).substr(0, length));
  piece_.erase(0, length);
}

void LineBreaker::EndLine() {
  output_.TakeLine(piece_);
  piece_.clear();
  fixed_ = false;
}

}  // namespace bind
