#pragma once
// Ordinary text turned, as it streams in, into the lines the reader shows: characters of
// the book's code page, every kind of line end (LF, CR LF, CR) taken as one, tabs expanded to
// 8-column stops, no end-of-file mark, no control character or escape sequence (a form feed
// ends its line), and no line longer than 79 columns. Memory stays the same whatever the
// length of the text or of its lines.
#include <string>
#include <string_view>

#include "bind/conversion/character_decoding.h"
#include "bind/conversion/code_page_characters.h"
#include "bind/conversion/conversion_counts.h"
#include "bind/conversion/line_wrapping.h"
#include "console/screen/code_pages.h"

namespace bind {

constexpr size_t TabWidth = 8;
constexpr size_t ChapterTitleLength = 80;  // what is kept of a chapter's title, for the menu to cut
constexpr int TitleLinesLooked = 8;        // lines that may not title a chapter skipped at most

// The byte that begins each line a preformatted line goes on in: », or > in a code page
// without it.
char ContinuedMark(int page);

class TextConversion {
 public:
  TextConversion(Encoding from, LineOutput& output, int page = console::DefaultCodePage)
      : from_(from), page_(page), breaker_(output, ContinuedMark(page)), characters_(page) {}
  // The text is Japanese (its kanji read as Japanese words, not Chinese ones).
  void ReadKanjiAsJapanese() { characters_.ReadKanjiAsJapanese(); }
  // Text in the encoding given at the start; pieces may end anywhere, even inside a
  // character or a CR LF.
  void Write(std::string_view bytes) { Take(bytes, from_); }
  // Write reads the encoding given from here on (the next file of a part); a character
  // the text before ended in is written as '?'.
  void ReadAs(Encoding from) {
    FlushCarry();
    from_ = from;
  }
  // Text in UTF-8, whatever the encoding given at the start.
  void WriteUtf8(std::string_view bytes) { Take(bytes, Encoding::Utf8); }
  // One line of UTF-8 kept as it stands: never broken before a word, but past 79 it goes on
  // in lines after the continued mark. A line still open ends first.
  void WriteFixed(std::string_view line);
  // Ends the text: a line still open is given out; a character cut short is written as '?'.
  // A line end at the very end of the text starts no further line.
  void Finish();

  // The first non-blank line that may title a chapter (not an image's alt text, a row of
  // links ...) among the first few, trimmed, cut to 80; empty when none.
  const std::string& Title() const { return title_; }
  // Whether any line was given out.
  bool HoldsText() const { return holdsText_; }
  const ConversionCounts& Counts() const { return counts_; }

 private:
  void Take(std::string_view bytes, Encoding encoding);
  // Reads bytes up to stop as characters; returns where reading ended.
  size_t Decode(std::string_view bytes, size_t stop, Encoding encoding);
  void TakeCharacter(const DecodedCharacter& c, Encoding encoding);
  // Whether the character is a control character or part of an escape sequence, which
  // are left out; code page 437 text keeps 127, its house.
  bool LeftOut(char32_t code, Encoding encoding);
  void FlushCarry();
  void Put(char byte) {
    if (!run_.empty()) TransliterateRun();
    if (dashPending_) {
      if (byte == ' ') {
        ++dashBlanks_;
        return;
      }
      WriteDash(IsWordByte(byte));
    }
    PutOut(byte);
  }
  // Put for each byte of a run of printable ASCII.
  void PutPlain(std::string_view bytes);
  void PutOut(char byte) {
    ++column_;
    if (!titleFound_) TitleByte(byte);
    breaker_.Put(byte);
  }
  // A letter or digit: ASCII ones, and the code page's beyond ASCII.
  static bool IsWordByte(char byte) {
    const unsigned char code = static_cast<unsigned char>(byte);
    return (code >= '0' && code <= '9') || ((code | 0x20) >= 'a' && (code | 0x20) <= 'z') || code >= 128;
  }
  // A dash between words (a blank on either side or none) is "--", any other "-".
  void TakeDash();
  void WriteDash(bool wordAfter);
  void TitleByte(char byte);
  void TransliterateRun();
  void EndLine();

  Encoding from_;
  int page_;
  LineBreaker breaker_;
  CodePageCharacters characters_;
  std::u32string run_;         // characters for the transliteration, taken together
  ConversionCounts counts_;
  std::string carry_;          // the start of a character the last piece ended in
  Encoding carryEncoding_ = Encoding::Utf8;
  bool started_ = false;       // some byte was read (a byte order mark counts only first)
  bool lineOpen_ = false;      // characters were read since the last line end
  bool afterCarriageReturn_ = false;
  // Where an escape sequence is: after its ESC, in the parameters of an ESC [, in the
  // intermediates of an ESC and a character 32..47, in the text of an ESC ] (or P X ^ _).
  enum class Escape { None, Start, Control, Intermediate, String };
  Escape escape_ = Escape::None;
  bool holdsText_ = false;
  size_t column_ = 0;          // of the line as read, before it is broken
  std::string title_;
  bool titleFound_ = false;
  bool dashPending_ = false;   // a dash waits for what follows it, with dashBlanks_ blanks
  bool dashWordBefore_ = false;
  size_t dashBlanks_ = 0;
  int titleLinesLooked_ = 0;
};

// One line of UTF-8 text (a title) in the code page, its tabs expanded.
std::string ConvertLine(std::string_view utf8, ConversionCounts& counts, int page = console::DefaultCodePage,
                        bool japanese = false);

// A line without the blanks at its ends, cut to 80 characters: a chapter title, for the
// menu to cut.
std::string ChapterTitle(std::string_view line);

}  // namespace bind
