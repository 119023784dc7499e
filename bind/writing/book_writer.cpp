/*
 * Collects chapters from one input after another and turns them into a committed book. BeginInput
 * comes first, since the counts and messages go to the last entry of inputs_; chapter text then
 * streams through conversion_ into file_, and EndChapter settles the title and adds up the counts.
 * Both stay empty between chapters, which is how the methods tell whether a chapter is open.
 * Commit closes the last chapter, gathers titles and names for book.cfg, has the files put in
 * place, and only then reports what was lost in conversion.
 */
#include "bind/writing/book_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bind/bind_fault.h"
#include "bind/sources/chapter_titles.h"
#include "bind/sources/title_lines.h"
#include "bind/writing/break_cleanup.h"
#include "bind/writing/chapter_names.h"
#include "bind/writing/name_settling.h"
#include "console/screen/code_pages.h"

namespace bind {

namespace {

std::string Counted(long long count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// The ways characters the code page lacks were written, told as "N characters not in code
// page 437, written as ..." for one way, or "...: A written as ..., B in Latin letters, C as
// '?'" for several.
void ReportCounts(std::ostream& errors, const std::string& what, const ConversionCounts& counts, int page) {
  const struct {
    long long count;
    std::string way;  // after "written"
  } ways[] = {
      {counts.nearest, counts.nearest == 1 ? "as the nearest plain one" : "as the nearest plain ones"},
      {counts.transliterated, "in Latin letters"},
      {counts.unknown, "as '?'"},
  };
  const long long lacking = counts.nearest + counts.transliterated + counts.unknown;
  std::string told;
  int used = 0;
  for (const auto& way : ways) {
    if (way.count == 0) continue;
    told += (used == 0 ? "" : ", ") + std::to_string(way.count) + (used == 0 ? " written " : " ") + way.way;
    // A way that covers every lacking character drops its own number, which the message has
    // already given: 3 of 3 nearest reads "3 characters not in code page 437, written as the
    // nearest plain ones". With 2 nearest and 1 unknown the list stays: "2 written as the nearest
    // plain ones, 1 as '?'".
    if (way.count == lacking) told = "written " + way.way;
    ++used;
  }
  if (lacking > 0)
    errors << "folio-bind: " << what << ": " << Counted(lacking, "character") << " not in code page " << page
           << (used == 1 ? ", " : ": ") << told << "\n";
  if (counts.invalid > 0)
    errors << "folio-bind: " << what << ": " << Counted(counts.invalid, "byte")
           << " not valid UTF-8, written as '?' (--from latin1 or --from cp437 reads other text)\n";
}

// The folder part of a path given ("/usr/share/common-licenses" of
// "/usr/share/common-licenses/GPL-3"); empty when it names none.
std::string_view FolderPart(std::string_view path) {
  // A file directly under "/" counts as having no folder, the same as a bare file name.
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos || slash == 0 ? std::string_view() : path.substr(0, slash);
}

}  // namespace

void CheckTitleLines(const std::vector<std::string>& given) {
  // The cast to unsigned lets the bytes of multi-byte UTF-8 characters through; as signed chars
  // they would be below ' ' and be refused.
  for (size_t k = 0; k < given.size(); ++k)
    for (char c : given[k])
      if (static_cast<unsigned char>(c) < ' ' || c == 127)
        throw BindFault{"title line " + std::to_string(k + 1) + " holds a control character (a tab or a line end?)"};
}

std::vector<std::string> ConvertTitleLines(const std::vector<std::string>& given, ConversionCounts& counts, int page,
                                           bool japanese) {
  CheckTitleLines(given);
  std::vector<std::string> lines;
  for (const std::string& line : given) {
    const std::string number = std::to_string(lines.size() + 1);
    std::string converted = ConvertLine(line, counts, page, japanese);
    // Measured after the conversion, so the limit of 34 applies to bytes in the code page and not
    // to the longer UTF-8 form.
    if (converted.size() > TitleLineLength)
      throw BindFault{"title line " + number + " has " + std::to_string(converted.size()) +
                      " characters; the title box takes at most " + std::to_string(TitleLineLength)};
    lines.push_back(std::move(converted));
  }
  return lines;
}

BookWriter::BookWriter(int folder, std::string shown, BookLayout layout, const OldBook& old, const KeptFiles& kept)
    : folder_(folder), shown_(std::move(shown)), layout_(std::move(layout)), old_(old), kept_(kept) {}

void BookWriter::BeginInput(const std::string& path, const std::string& shown, Encoding plain) {
  inputPath_ = path;
  from_ = plain;
  inputChapters_ = 0;
  inputs_.push_back({shown, path, {}});
}

// The open chapter is counted only when it ends, so all its characters, and its place in
// inputChapters_, go to the input named last.
void BookWriter::ContinueInput(const std::string& path, const std::string& shown, Encoding plain) {
  BeginInput(path, shown, plain);
  if (conversion_) conversion_->ReadAs(plain);
}

void BookWriter::EndInput() {
  EndChapter();
  // Chapters that EndChapter left out as empty are not counted, so an input of nothing but those
  // is a fault too.
  if (inputChapters_ == 0) throw BindFault{inputs_.back().shown + ": empty: there is no text in it"};
  if (inputChapters_ == 1 && inputPath_ != "-") chapters_.back().file = inputPath_;
}

void BookWriter::SuggestTitleLines(const std::vector<std::string>& lines) {
  // The first suggestion that brings any lines wins, and -t goes before them all, even when it
  // gave no lines.
  if (layout_.titleLinesGiven || !layout_.titleLines.empty()) return;
  for (const std::string& line : lines) {
    if (static_cast<int>(layout_.titleLines.size()) == MaxTitleLines) break;
    std::string converted = ChapterTitle(ConvertLine(line, inputs_.back().counts, layout_.codePage, layout_.japanese));
    // The smaller of the two sizes, because resize would otherwise pad a short title with NUL
    // characters.
    converted.resize(std::min(converted.size(), TitleLineLength));
    layout_.titleLines.push_back(std::move(converted));
  }
}

// Tries the variants of the input's name in turn. Whatever the old book.cfg lists is passed over
// under any case of its letters, so the renames before the commit cannot replace a file the old
// book still needs. A folder is passed over as well, since a file cannot be renamed onto it.
std::string BookWriter::FreeName(int number) const {
  for (int variant = 0; variant < NameVariants; ++variant) {
    std::string name = ChapterFileName(inputPath_, number, variant);
    const auto same = [&name](const Chapter& chapter) { return chapter.name == name; };
    struct stat status {};
    const bool isFolder = fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
    const auto listed = [&name](const std::string& old) { return NamesAlike(old, name); };
    if (isFolder || std::ranges::any_of(old_.listed, listed) || std::ranges::any_of(chapters_, same) ||
        IsKept(folder_, name, kept_))
      continue;
    return name;
  }
  throw BindFault{"no free name for chapter " + std::to_string(number) + " in " + shown_};
}

void BookWriter::NameFirstChapter(std::string_view title) {
  // Only the first title that leaves any text is kept, and only while no chapter has been begun.
  if (!chapters_.empty() || !firstChapterTitle_.empty()) return;
  ConversionCounts ignored;
  firstChapterTitle_ = ChapterTitle(ConvertLine(CleanTitle(title), ignored, layout_.codePage));
}

// Either opens a new chapter or lets the open one go on. For a navigation page N followed by
// chapters A and B, N opens a chapter and sets titledByNext_; A gives that chapter its title and
// writes on in it; B then ends it and opens the second. If A's title may not title a chapter, the
// flag is cleared all the same and the title is left to a later heading or to the text.
void BookWriter::BeginChapter(std::string_view title) {
  // A navigation page or a table of contents is no chapter of its own: one that follows a
  // chapter goes on in it, and a first one is titled by the chapter that follows it.
  const bool navigation = IsNavigationTitle(CleanTitle(title));
  // A chapter begun without a title may turn out to start with a navigation line; it is then
  // treated as a navigation page and takes the title now given.
  if (conversion_ && givenTitle_.empty() && IsNavigationTitle(conversion_->Title())) titledByNext_ = true;
  if (conversion_ && (navigation || titledByNext_)) {
    if (titledByNext_ && !navigation) {
      givenTitle_ = CleanTitle(title);
      if (!MayTitleAChapter(givenTitle_)) givenTitle_.clear();
      titledByNext_ = false;
    } else if (givenTitle_.empty()) {
      titledByNext_ = true;  // a chapter titled by its first line would be titled by the page
    }
    return;
  }
  EndChapter();
  // Set after EndChapter, which clears the flag.
  titledByNext_ = navigation;
  // Chapters left out as empty are gone from chapters_, so they use up no number and do not count
  // towards the twenty.
  const int number = static_cast<int>(chapters_.size()) + 1;
  if (number > MaxChapters)
    throw BindFault{inputs_.back().shown + ": more than " + std::to_string(MaxChapters) +
                    " chapters; a book holds at most 20"};
  const std::string name = FreeName(number);
  // The file has to exist before the conversion, which is built on it; EndChapter lets go of them
  // in the opposite order.
  file_ = std::make_unique<PassingFile>(folder_, shown_ + "/" + name);
  conversion_.emplace(from_, *file_, layout_.codePage);
  if (layout_.japanese) conversion_->ReadKanjiAsJapanese();
  givenTitle_ = CleanTitle(title);
  if (!MayTitleAChapter(givenTitle_)) givenTitle_.clear();  // an image's alt text: the text's own line instead
  chapters_.push_back({"", name, file_->Name(), false, "", false, ChapterFileName(inputPath_, number)});
}

void BookWriter::TitleChapter(std::string_view heading) {
  // The first usable heading wins. While titledByNext_ is set, headings are passed over, so that
  // one inside a navigation page cannot take the place of the next chapter's title.
  if (!conversion_ || !givenTitle_.empty() || titledByNext_) return;
  std::string title = CleanTitle(heading);
  if (MayTitleAChapter(title) && !IsNavigationTitle(title)) givenTitle_ = std::move(title);
}

void BookWriter::Write(std::string_view text) {
  // Text that comes before any BeginChapter opens a chapter without a title, which a later heading
  // or its own first line may still name.
  if (!conversion_) BeginChapter("");
  conversion_->WriteUtf8(text);
}

void BookWriter::WritePlain(std::string_view bytes) {
  if (!conversion_) BeginChapter("");
  conversion_->Write(bytes);
}

void BookWriter::WriteFixed(std::string_view line) {
  if (!conversion_) BeginChapter("");
  conversion_->WriteFixed(line);
}

// Without an open chapter this only clears titledByNext_, so EndInput and Commit can both call it.
void BookWriter::EndChapter() {
  titledByNext_ = false;
  if (!conversion_) return;
  conversion_->Finish();
  file_->Close();
  const ConversionCounts& counts = conversion_->Counts();
  ConversionCounts& total = inputs_.back().counts;
  total.held += counts.held;
  total.nearest += counts.nearest;
  total.transliterated += counts.transliterated;
  total.unknown += counts.unknown;
  total.invalid += counts.invalid;
  Chapter& chapter = chapters_.back();
  if (!conversion_->HoldsText()) {  // nothing in it: left out
    // The file is removed before its name is taken off the break list, so a break between the two
    // leaves nothing behind. Dropping the entry also frees its name and number for the next
    // chapter.
    unlinkat(folder_, chapter.passingName.c_str(), 0);
    KeepOnBreak(chapter.passingName);
    chapters_.pop_back();
  } else {
    ++inputChapters_;
    // Converting a given title adds to the input's counts; a title taken from the text is used as
    // it stands and adds nothing.
    chapter.title = givenTitle_.empty() ? conversion_->Title() : ChapterTitle(ConvertLine(givenTitle_, total, layout_.codePage, layout_.japanese));
    chapter.fromFirstLine = givenTitle_.empty();
    // Noted before the fallbacks below, so that NamingTitleLines never takes a file name or
    // "Chapter 3" for a title the text gave.
    chapter.titledByText = !chapter.title.empty();
    if (chapter.title.empty() && inputPath_ != "-") {
      // No text to take a title from: the file's name instead.
      ConversionCounts ignored;
      const size_t slash = inputPath_.rfind('/');
      chapter.title = ChapterTitle(
          ConvertLine(inputPath_.substr(slash == std::string::npos ? 0 : slash + 1), ignored, layout_.codePage));
    }
    // This chapter is already in the list, so the size is its own number.
    if (chapter.title.empty()) chapter.title = "Chapter " + std::to_string(chapters_.size());
  }
  conversion_.reset();
  file_.reset();
}

// The title box of a book that tells no title of its own: a book of files given in one
// folder by that folder's name; otherwise by its first chapter's title (its first heading,
// or a title line), or else the first file's name.
std::vector<std::string> BookWriter::NamingTitleLines() const {
  std::string name;
  ConversionCounts ignored;
  // Needs at least one input: front() of an empty list is undefined.
  const std::string_view folder = FolderPart(inputs_.front().path);
  // A single input never counts as a folder's book. "docs/a.txt" with "docs/b.txt" does;
  // "docs/a.txt" with "notes/b.txt" does not.
  const bool oneFolder = inputs_.size() > 1 && !folder.empty() && std::ranges::all_of(inputs_, [folder](const InputCounts& input) {
    return FolderPart(input.path) == folder;
  });
  if (oneFolder) {
    name = ChapterTitle(ConvertLine(FileNameTitle(folder), ignored, layout_.codePage));
  } else if (!firstChapterTitle_.empty()) {
    name = firstChapterTitle_;
  } else if (!chapters_.empty() && chapters_.front().titledByText) {
    name = chapters_.front().title;
  } else if (inputs_.front().path != "-") {
    name = ChapterTitle(ConvertLine(FileNameTitle(inputs_.front().path), ignored, layout_.codePage));
  }
  std::vector<std::string> lines;
  // At most two lines of up to 34 characters are cut; what is left of a longer name is dropped. An
  // empty cut ends the loop, which would otherwise never shorten rest.
  for (std::string_view rest = name; !rest.empty() && static_cast<int>(lines.size()) < 2;) {
    std::string line = CutAtWord(rest, static_cast<int>(TitleLineLength), false);
    if (line.empty()) break;
    rest.remove_prefix(std::min(rest.size(), line.size()));
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    lines.push_back(std::move(line));
  }
  return lines;
}

// "code page 866 (Cyrillic): 1204 characters beyond ASCII written as themselves, 3 not",
// for a book in another page than 437.
void BookWriter::ReportCodePage(std::ostream& errors) const {
  // Starts from the counts of the title lines, so the sum covers the whole book. Invalid bytes are
  // left out, as they are no characters the code page lacks.
  ConversionCounts all = layout_.titleCounts;
  for (const InputCounts& input : inputs_) {
    all.held += input.counts.held;
    all.nearest += input.counts.nearest;
    all.transliterated += input.counts.transliterated;
    all.unknown += input.counts.unknown;
  }
  const long long lacking = all.nearest + all.transliterated + all.unknown;
  if (layout_.codePage == console::DefaultCodePage) return;  // its lines below tell what it lacks
  errors << "folio-bind: code page " << layout_.codePage << " (" << console::CodePageName(layout_.codePage)
         << "): " << Counted(all.held, "character") << " beyond ASCII written as themselves, " << lacking << " not\n";
}

int BookWriter::Commit(std::ostream& errors) {
  EndChapter();
  BookDescription book;
  book.titleLines = layout_.titleLines;
  if (book.titleLines.empty() && !layout_.titleLinesGiven) book.titleLines = NamingTitleLines();
  book.noSound = layout_.noSound;
  book.centre = layout_.centre;
  book.codePage = layout_.codePage;
  // The menu's titles: those given (-c), file names where first lines repeat, blanks squeezed.
  std::vector<ChapterTitleSource> found;
  for (const Chapter& chapter : chapters_) found.push_back({chapter.title, chapter.fromFirstLine, chapter.file});
  // The conversion of the -c titles adds to titleCounts, so what they lose is told under "title
  // lines"; the reports must therefore come after this call.
  book.chapterTitles = MenuTitles(found, layout_.chapterTitles, [this](std::string_view utf8) {
    return ChapterTitle(ConvertLine(utf8, layout_.titleCounts, layout_.codePage, layout_.japanese));
  });
  std::vector<CommittedChapter> committed;
  for (const Chapter& chapter : chapters_) {
    // Both lists follow the order of chapters_, because book.cfg pairs a title with its file name
    // by position alone.
    book.fileNames.push_back(chapter.name);
    committed.push_back({chapter.passingName, chapter.name});
  }
  // A fault thrown here skips the reports below. A false result comes after the new book is in
  // place: the names are then not settled and the exit status is 1.
  bool removed = CommitBook(folder_, shown_, committed, BookConfigText(book), old_, kept_, errors);
  std::vector<std::string> plainNames;
  for (const Chapter& chapter : chapters_) plainNames.push_back(chapter.plainName);
  if (removed) removed = SettleChapterNames(folder_, shown_, book, plainNames, kept_, errors);
  errno = 0;
  ReportCodePage(errors);
  ReportCounts(errors, "title lines", layout_.titleCounts, layout_.codePage);
  for (const InputCounts& input : inputs_) ReportCounts(errors, input.shown, input.counts, layout_.codePage);
  return removed ? 0 : 1;
}

}  // namespace bind
