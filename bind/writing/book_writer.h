#pragma once
// The book as the sources give it: each chapter converted as it streams in and written to
// a passing file of its own, the titles kept for book.cfg, which the commit writes last.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bind/conversion/text_conversion.h"
#include "bind/sources/chapter_sink.h"
#include "bind/writing/book_commit.h"
#include "bind/writing/book_config_text.h"
#include "bind/writing/passing_file.h"

namespace bind {

struct BookLayout {
  int codePage = 437;                   // the book's
  bool japanese = false;                // its text holds kana: kanji are read as Japanese
  std::vector<std::string> titleLines;  // in the code page, as -t gave them; none when not given
  bool titleLinesGiven = false;
  ConversionCounts titleCounts;          // of the -t lines
  bool noSound = false;
  bool centre = false;
  std::vector<std::string> chapterTitles;  // -c, in chapter order (UTF-8)
};

class BookWriter final : public ChapterSink {
 public:
  // Writes into folder (a descriptor open on it; shown is its path). Chapter file names
  // avoid every name old lists and the kept files.
  BookWriter(int folder, std::string shown, BookLayout layout, const OldBook& old, const KeptFiles& kept);

  // The input the next chapters come from: its path names their files, shown names it in
  // messages, plain is the encoding WritePlain reads.
  void BeginInput(const std::string& path, const std::string& shown, Encoding plain);
  // Ends the input; a fault when it gave no chapter with something in it.
  void EndInput();
  // The input the chapter being written goes on with (a part that spans files): as
  // BeginInput, the chapter left open.
  void ContinueInput(const std::string& path, const std::string& shown, Encoding plain);

  void SuggestTitleLines(const std::vector<std::string>& lines) override;
  void NameFirstChapter(std::string_view title) override;
  void BeginChapter(std::string_view title) override;
  void TitleChapter(std::string_view heading) override;
  void Write(std::string_view text) override;
  void WritePlain(std::string_view bytes) override;
  void WriteFixed(std::string_view line) override;

  // Commits the book (see CommitBook), then reports what the conversion could not keep.
  // Returns the exit status.
  int Commit(std::ostream& errors);

 private:
  struct Chapter {
    std::string title;
    std::string name;
    std::string passingName;
    bool fromFirstLine = false;  // its title is its first line, not given by the source
    std::string file;            // the input, when it gave this one chapter alone
    bool titledByText = false;   // its title is its source's or its text's, not a file's name
    std::string plainName;       // the name it has in a folder without an old book
  };
  struct InputCounts {
    std::string shown;
    std::string path;
    ConversionCounts counts;
  };
  void EndChapter();
  void ReportCodePage(std::ostream& errors) const;
  std::string FreeName(int number) const;
  std::vector<std::string> NamingTitleLines() const;

  int folder_;
  std::string shown_;
  BookLayout layout_;
  const OldBook& old_;
  const KeptFiles& kept_;
  std::vector<Chapter> chapters_;
  std::vector<InputCounts> inputs_;
  std::string inputPath_;
  Encoding from_ = Encoding::Utf8;
  int inputChapters_ = 0;
  // The chapter being written.
  std::unique_ptr<PassingFile> file_;
  std::optional<TextConversion> conversion_;
  std::string givenTitle_;
  bool titledByNext_ = false;  // a navigation page, to be titled by the chapter after it
  std::string firstChapterTitle_;  // code page 437; of the first part's first chapter
};

// A fault for a title line given (UTF-8) with a control character in it.
void CheckTitleLines(const std::vector<std::string>& given);
// The title lines given (UTF-8) in the code page; a fault for a control character or a
// line too long for the title box.
std::vector<std::string> ConvertTitleLines(const std::vector<std::string>& given, ConversionCounts& counts, int page,
                                           bool japanese);

}  // namespace bind
