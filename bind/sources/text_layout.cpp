#include "bind/sources/text_layout.h"

#include <algorithm>

namespace bind {

namespace {

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of a UTF-8 sequence from its first byte (1 for a stray byte).
size_t SequenceLength(unsigned char byte) {
  if (byte >= 0xF0 && byte < 0xF8) return 4;
  if (byte >= 0xE0) return byte < 0xF0 ? 3 : 1;
  if (byte >= 0xC0) return 2;
  return 1;
}

bool IsWhiteSpace(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v';
}

}  // namespace

size_t BytesOfColumns(std::string_view text, int columns) {
  size_t at = 0;
  for (int k = 0; k < columns && at < text.size(); ++k) {
    ++at;
    while (at < text.size() && IsContinuationByte(static_cast<unsigned char>(text[at]))) ++at;
  }
  return at;
}

int ColumnsOf(std::string_view text) {
  int columns = 0;
  for (char byte : text)
    if (!IsContinuationByte(static_cast<unsigned char>(byte))) ++columns;
  return columns;
}

void TextLayout::StartChapter() {
  Flush();
  pending_ = Break::None;
  wroteText_ = false;
}

void TextLayout::SetIndent(int columns) { indent_ = std::clamp(columns, 0, MaxIndent); }

void TextLayout::SetMarker(std::string_view marker) { marker_ = marker; }

void TextLayout::AddText(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte > ' ' && byte < 127) {  // a run of plain ASCII letters, taken at once
      size_t end = at + 1;
      const size_t most = at + static_cast<size_t>(std::max(WordCut() - wordColumns_, 1));
      while (end < text.size() && end < most && static_cast<unsigned char>(text[end]) > ' ' &&
             static_cast<unsigned char>(text[end]) < 127)
        ++end;
      if (word_.empty() && end < most && end < text.size() && IsWhiteSpace(text[end])) {
        PlaceWord(text.substr(at, end - at), static_cast<int>(end - at));  // a whole word: placed as it stands
        at = end;
        continue;
      }
      word_.append(text.substr(at, end - at));
      wordColumns_ += static_cast<int>(end - at);
      at = end;
      if (wordColumns_ >= WordCut()) EndWord();
      continue;
    }
    const size_t length = std::min(SequenceLength(byte), text.size() - at);
    const std::string_view character = text.substr(at, length);
    at += length;
    if (IsWhiteSpace(static_cast<char>(byte))) {
      EndWord();
      gap_ = std::max(gap_, 1);
      continue;
    }
    if (byte < 32 || byte == 127) continue;                       // control characters show nothing
    if (character == "\u00AD" || character == "\uFEFF" || character == "\u200B") continue;  // invisible
    if (character == "\u00A0") {
      word_ += ' ';  // a blank that joins the words it stands between
    } else {
      word_ += character;
    }
    if (++wordColumns_ >= WordCut()) EndWord();  // a word as long as a line is cut; the rest follows at once
  }
}

// Where a long word is cut: at the room of an indented line, whose lines are wrapped
// here; at a line's width in a flowing one, which only bounds what is held (the sink cuts
// such a word itself).
int TextLayout::WordCut() const { return TextWidth - std::clamp(indent_, 0, MaxIndent); }

void TextLayout::AddCellGap() {
  EndWord();
  gap_ = 2;
}

void TextLayout::EndWord() {
  if (word_.empty()) return;
  PlaceWord(word_, wordColumns_);
  word_.clear();
  wordColumns_ = 0;
  // A word cut at the line's width goes on without a blank; any other is followed by
  // the gap the next white space asks for.
}

void TextLayout::PlaceWord(std::string_view word, int columns) {
  constexpr size_t flowingPiece = 4096;  // a flowing line goes to the sink in pieces of this
  if (!lineHasWord_) {
    OpenLine();
  } else if (lineFlowing_ || lineColumns_ + gap_ + columns <= TextWidth) {
    line_.append(static_cast<size_t>(gap_), ' ');
    lineColumns_ += gap_;
  } else {
    EmitLine();
    OpenLine();
  }
  gap_ = 0;
  if (lineFlowing_) {
    line_ += word;
    lineHasWord_ = true;
    if (line_.size() >= flowingPiece) {
      sink_.Write(line_);
      line_.clear();
    }
    return;
  }
  while (lineColumns_ + columns > TextWidth) {  // longer than a whole line: cut it
    const int room = std::max(TextWidth - lineColumns_, 1);
    const size_t bytes = BytesOfColumns(word, room);
    line_ += word.substr(0, bytes);
    lineHasWord_ = true;
    word.remove_prefix(bytes);
    columns -= room;
    EmitLine();
    OpenLine();
  }
  line_ += word;
  lineColumns_ += columns;
  lineHasWord_ = true;
}

void TextLayout::WriteBreakBefore() {
  if (pending_ == Break::BlankLine && wroteText_) sink_.Write("\n");
  pending_ = Break::None;
}

void TextLayout::OpenLine() {
  WriteBreakBefore();
  const int markerColumns = ColumnsOf(marker_);
  line_.assign(static_cast<size_t>(std::max(indent_ - markerColumns, 0)), ' ');
  line_ += marker_;
  lineColumns_ = std::max(indent_, markerColumns);
  lineFlowing_ = line_.empty();
  marker_.clear();
}

void TextLayout::EmitLine() {
  if (!lineHasWord_) return;
  line_ += '\n';
  sink_.Write(line_);
  wroteText_ = true;
  line_.clear();
  lineColumns_ = 0;
  lineHasWord_ = false;
}

void TextLayout::RequestBreak(Break kind) {
  EndWord();
  EmitLine();
  gap_ = 0;
  pending_ = std::max(pending_, kind);
}

void TextLayout::LineBreak() {
  EndWord();
  gap_ = 0;
  if (lineHasWord_) {
    EmitLine();
  } else if (wroteText_) {
    pending_ = Break::BlankLine;
  }
}

void TextLayout::AddFixedLine(std::string_view line) {
  EndWord();
  EmitLine();
  gap_ = 0;
  WriteBreakBefore();
  marker_.clear();
  std::string fixed(static_cast<size_t>(indent_), ' ');
  int column = indent_;
  for (size_t at = 0; at < line.size();) {
    const unsigned char byte = static_cast<unsigned char>(line[at]);
    if (byte == '\t') {
      do fixed += ' ';
      while (++column % 8 != 0);
      ++at;
      continue;
    }
    const size_t length = std::min(SequenceLength(byte), line.size() - at);
    const std::string_view character = line.substr(at, length);
    at += length;
    if (byte < 32 || byte == 127 || character == "\u00AD" || character == "\uFEFF") continue;
    fixed += character == "\u00A0" ? std::string_view(" ") : character;
    ++column;
  }
  while (!fixed.empty() && fixed.back() == ' ') fixed.pop_back();
  sink_.WriteFixed(fixed);
  wroteText_ = true;
}

void TextLayout::AddLaidOutLine(std::string_view line) {
  EndWord();
  EmitLine();
  gap_ = 0;
  WriteBreakBefore();
  std::string indented(static_cast<size_t>(std::max(indent_ - ColumnsOf(marker_), 0)), ' ');
  indented += marker_;
  marker_.clear();
  indented += line;
  indented += '\n';
  sink_.Write(indented);
  wroteText_ = true;
}

void TextLayout::Flush() {
  EndWord();
  EmitLine();
}

}  // namespace bind
