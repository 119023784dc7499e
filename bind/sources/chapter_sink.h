#pragma once
// Where a source puts what it reads: the book writer, which converts the text to code
// page 437 lines and streams each chapter to a file of its own.
#include <string>
#include <string_view>
#include <vector>

namespace bind {

class ChapterSink {
 public:
  // Title lines from the source's own description of itself (UTF-8), used when no -t was
  // given; each is cut to the title box's 34 characters, and five are kept at most.
  virtual void SuggestTitleLines(const std::vector<std::string>& lines) = 0;
  // The title of the source's first chapter (UTF-8), where the chapter the sink gets is
  // titled otherwise (a part of many chapters): what names a book that tells no title.
  virtual void NameFirstChapter(std::string_view) {}
  // Starts the next chapter. With an empty title the chapter's first non-blank line is
  // taken. A chapter that ends up holding nothing at all is left out of the book; an
  // input that gives no chapter with something in it is refused as empty.
  virtual void BeginChapter(std::string_view title) = 0;
  // The text of a heading met in a chapter begun without a title (an HTML document given
  // with other files): the first that may name it, and names no navigation page, titles it.
  virtual void TitleChapter(std::string_view) {}
  // Appends text in UTF-8. Lines end at LF, CR LF or CR; tabs expand to 8-column stops; a
  // line longer than 79 columns is broken before a word. Pieces may be of any size and may
  // end inside a character or between the CR and LF of a line end.
  virtual void Write(std::string_view text) = 0;
  // Appends the bytes of a plain text file as Write does, read in the encoding --from
  // names (or the UTF-16 the file's first bytes tell).
  virtual void WritePlain(std::string_view bytes) = 0;
  // Appends one line kept as it stands (preformatted text, UTF-8, no line end in it): past
  // 79 columns it goes on in lines that begin with a mark (») and nothing of it is lost;
  // it is never broken before a word. Text given to Write before it ends its line first.
  virtual void WriteFixed(std::string_view line) = 0;

 protected:
  ~ChapterSink() = default;
};

}  // namespace bind
