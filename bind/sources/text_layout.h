#pragma once
// Running text laid out into lines for a chapter sink: words joined by one blank, an
// indent for quotes and lists, a list item's marker before its first word, blank lines
// between blocks, and preformatted lines kept whole. A paragraph without an indent goes to
// the sink as one line, which the sink breaks before a word at 79 columns once its
// characters are converted (a character may become several); an indented one is wrapped
// here, before the 79th column, its lines under its first. It holds a few kilobytes at
// most, so its memory is bounded whatever the text.
#include <string>
#include <string_view>

#include "bind/sources/chapter_sink.h"

namespace bind {

constexpr int TextWidth = 79;   // the columns of a chapter line
constexpr int MaxIndent = 40;   // deeper quotes and lists are not indented further

enum class Break { None = 0, Line = 1, BlankLine = 2 };

class TextLayout {
 public:
  explicit TextLayout(ChapterSink& sink) : sink_(sink) {}

  // A new chapter has begun: no blank line before its first text (a list item's marker,
  // when it was set before, still comes before it).
  void StartChapter();
  // The indent of lines that begin from now on (clamped to 0..MaxIndent).
  void SetIndent(int columns);
  // Text placed before the next word at the start of its line ("- ", "3. "), inside the
  // indent: the item's lines after it line up with its text.
  void SetMarker(std::string_view marker);
  // Appends UTF-8 text whose runs of white space become one blank.
  void AddText(std::string_view text);
  // Two blanks before the next word on the same line (between table cells).
  void AddCellGap();
  // Ends the word and the line: the next text starts a line of its own, with a blank line
  // before it for Break::BlankLine (none at a chapter's start).
  void RequestBreak(Break kind);
  // A forced line break (br): ends the line; on an empty line it asks for a blank line.
  void LineBreak();
  // One preformatted line: tabs expanded, indented like the text; the sink breaks it past
  // TextWidth.
  void AddFixedLine(std::string_view line);
  // A line laid out by its caller (a table's row), written after the indent as it stands.
  void AddLaidOutLine(std::string_view line);
  int Indent() const { return indent_; }
  // Writes what is held (the last line); the layout can go on after it.
  void Flush();
  // Whether anything was written in this chapter.
  bool WroteText() const { return wroteText_; }

 private:
  int WordCut() const;
  void EndWord();
  void PlaceWord(std::string_view word, int columns);
  void EmitLine();
  void OpenLine();
  void WriteBreakBefore();

  ChapterSink& sink_;
  std::string line_;           // the line being filled, its indent included
  bool lineFlowing_ = false;   // a line without indent, which the sink breaks
  int lineColumns_ = 0;
  bool lineHasWord_ = false;
  std::string word_;
  int wordColumns_ = 0;
  int gap_ = 0;                // blanks before the next word: 0, 1, or 2 between cells
  int indent_ = 0;
  std::string marker_;
  Break pending_ = Break::None;
  bool wroteText_ = false;
};

// The number of columns UTF-8 text takes: one for each character.
int ColumnsOf(std::string_view text);
// The bytes of the first `columns` characters of UTF-8 text.
size_t BytesOfColumns(std::string_view text, int columns);

}  // namespace bind
