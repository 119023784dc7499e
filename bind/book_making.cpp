#include "bind/book_making.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/conversion/character_decoding.h"
#include "bind/conversion/code_page_census.h"
#include "bind/sources/input_file.h"
#include "bind/sources/book_sources.h"
#include "bind/sources/chapter_parts.h"
#include "bind/sources/chapter_titles.h"
#include "bind/sources/rereadable_input.h"
#include "bind/stream_checking.h"
#include "bind/writing/book_commit.h"
#include "bind/writing/book_writer.h"
#include "bind/writing/break_cleanup.h"
#include "bind/writing/census_sink.h"
#include "bind/writing/chapter_names.h"
#include "bind/writing/folder_lock.h"
#include "console/system/shown_names.h"

namespace bind {

namespace {

namespace fs = std::filesystem;

constexpr char ConfigFileName[] = "book.cfg";
constexpr int LockAttempts = 10;

// The book folder, made when missing, open and locked for this run.
class OpenFolder {
 public:
  // path is the folder's, shown its name in the messages.
  OpenFolder(const std::string& path, const std::string& shown, bool wait, std::ostream& errors)
      : path_(path), shown_(shown) {
    try {
      for (int attempt = 0; attempt < LockAttempts; ++attempt)
        if (TryToLock(wait, errors)) return;
    } catch (...) {
      Release();
      throw;
    }
    Release();
    throw BindFault{"cannot lock " + shown + ": it was removed again and again"};
  }
  ~OpenFolder() { Release(); }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int Descriptor() const { return descriptor_; }

 private:
  bool TryToLock(bool wait, std::ostream& errors) {
    const std::string& path = path_;
    const std::string& shown = shown_;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_directory(status)) throw BindFault{shown + " is not a folder"};
    if (!fs::exists(status)) {
      if (!fs::create_directories(path, error) && error)
        throw BindFault{"cannot make the folder " + shown + ": " + error.message()};
      if (!error) made_ = true;
    }
    descriptor_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) throw BindFault{"cannot open the folder " + shown + ": " + std::strerror(errno)};
    SetBreakFolder(descriptor_, made_ ? path : "");
    if (lock_.Take(descriptor_, shown, wait, errors)) return true;
    Release();
    return false;
  }
  void Release() {
    lock_.Give();
    SetBreakFolder(-1, "");
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }
  std::string path_;
  std::string shown_;
  bool made_ = false;
  int descriptor_ = -1;
  FolderLock lock_;
};

// The files of the book in the folder are kept unless forced, and a folder in the place
// of a chapter file, or a FILE in the place of book.cfg, is never replaced. names are
// the chapter files the inputs would make, one chapter each.
void CheckBookFolder(int folder, const std::string& shown, const std::vector<std::string>& names, const OldBook& old,
                     const KeptFiles& kept, bool force) {
  std::vector<std::string> found;
  for (const std::string& name : names) {
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) throw BindFault{shown + "/" + name + " is a folder; a chapter file cannot replace it"};
    found.push_back(name);
  }
  if (IsKept(folder, ConfigFileName, kept))
    throw BindFault{shown + "/" + ConfigFileName + " is a FILE this book is made from; the new " + ConfigFileName +
                    " cannot replace it"};
  if (old.hasConfig) found.emplace_back(ConfigFileName);
  if (force || found.empty()) return;
  size_t unwritten = 0;
  for (const std::string& name : old.chapters)
    if (std::ranges::count(names, name) == 0) ++unwritten;
  std::string list = found.front();
  for (size_t k = 1; k < found.size(); ++k) list += (k + 1 == found.size() ? " and " : ", ") + found[k];
  std::string message = shown + " already holds " + list + "; --force replaces " + (found.size() == 1 ? "it" : "them");
  if (unwritten == 1) message += " and removes the old book's chapter file that the new book does not write";
  if (unwritten > 1)
    message += " and removes the old book's " + std::to_string(unwritten) +
               " chapter files that the new book does not write";
  throw BindFault{message};
}

// The first reading of an input that counts its characters in census as it measures it.
std::vector<MeasuredChapter> MeasureAndCount(InputFile& input, const SourceChoices& choices, Encoding plain,
                                             CodePageCensus& census) {
  IsUtf16(input.FirstBytes(), plain);
  CensusSink sink(census, plain);
  return MeasureSource(input, choices, &sink);
}

// The code page --code-page names, or the one that holds most of the book's text: the
// title lines and menu titles given, and each input read through once to count its
// characters (standard input, read once only, by its first bytes); and whether the text
// is Japanese, told by its kana. The census holds the inputs counted in the first
// reading already.
void ChooseCodePage(const BindArguments& arguments, std::vector<std::unique_ptr<InputFile>>& inputs,
                    const SourceChoices& choices, CodePageCensus& census, const std::vector<bool>& counted,
                    BookLayout& layout) {
  layout.codePage = arguments.codePage;
  if (arguments.codePage != 0) return;
  for (const std::string& line : arguments.titleLines) CountText(line, Encoding::Utf8, census);
  for (const std::string& line : arguments.chapterTitles) CountText(line, Encoding::Utf8, census);
  for (size_t k = 0; k < inputs.size(); ++k) {
    if (counted[k]) continue;
    InputFile& input = *inputs[k];
    Encoding plain = arguments.from;
    IsUtf16(input.FirstBytes(), plain);
    CensusSink sink(census, plain);
    if (input.IsStandardInput()) {
      sink.WritePlain(input.FirstBytes());
    } else {
      ReadSource(input, sink, choices);
      inputs[k] = std::make_unique<InputFile>(arguments.files[k]);  // from the start again
    }
  }
  layout.codePage = census.Choice();
  layout.japanese = census.SawKana();
}

// Bytes after compressed data that begin no other stream of it are left out, as the
// compressor's own tool leaves them, in one line.
void ReportLeftOut(InputFile& input, std::ostream& errors) {
  const unsigned long long bytes = input.LeftOut();
  if (bytes == 0) return;
  errors << "folio-bind: " << input.Shown() << ": " << bytes << (bytes == 1 ? " byte" : " bytes") << " after the "
         << input.Compression() << " data left out: " << (bytes == 1 ? "it is" : "they are") << " no "
         << input.Compression() << " data\n";
}

// A UTF-16 file in a part is one chapter, named by its file (the measure reads its bytes
// as they are, not its characters), its text passed on as it is.
MeasuredChapter WideChapter(InputFile& input) {
  long long bytes = 0;
  for (std::string_view piece = input.Read(); !piece.empty(); piece = input.Read()) bytes += static_cast<long long>(piece.size());
  return {FileNameTitle(input.Path()), std::max(bytes, 1LL), true, false, true};
}

// The chapters of all the files in order, for parts that span files: standard input,
// not measured, as one chapter of its own (read unsplit), and a file's first line that
// other files start with too replaced by its file name, as the menu would.
std::vector<MeasuredChapter> AllChapters(const std::vector<std::vector<MeasuredChapter>>& measures,
                                         const std::vector<std::string>& files) {
  std::map<std::string, int> firstLines;
  for (const std::vector<MeasuredChapter>& measure : measures)
    if (CountWithText(measure) == 1)
      for (const MeasuredChapter& chapter : measure)
        if (chapter.holdsText && chapter.titledByText) ++firstLines[chapter.title];
  std::vector<MeasuredChapter> all;
  for (size_t k = 0; k < measures.size(); ++k) {
    if (measures[k].empty()) {
      all.push_back({"", 1, true, false, false});
      continue;
    }
    for (MeasuredChapter chapter : measures[k]) {
      if (CountWithText(measures[k]) == 1 && chapter.titledByText && firstLines[chapter.title] > 1)
        chapter.title = FileNameTitle(files[k]);
      all.push_back(chapter);
    }
  }
  return all;
}

// More files than the book holds chapters, joined into parts that span them: one joiner
// over all their chapters, each file after the first going on with the part being written.
void WriteSpanningParts(BookWriter& writer, std::vector<std::unique_ptr<InputFile>>& inputs,
                        const std::vector<MeasuredChapter>& chapters, const BindArguments& arguments,
                        const SourceChoices& choices, std::ostream& errors) {
  PartJoiner joiner(writer, chapters, arguments.maxChapters);
  for (size_t k = 0; k < inputs.size(); ++k) {
    InputFile& input = *inputs[k];
    Encoding plain = arguments.from;
    IsUtf16(input.FirstBytes(), plain);
    if (k == 0) writer.BeginInput(input.Path(), input.Shown(), plain);
    else writer.ContinueInput(input.Path(), input.Shown(), plain);
    ReadSource(input, joiner, input.IsStandardInput() ? SourceChoices{} : choices);
    ReportLeftOut(input, errors);
  }
  writer.EndInput();
}

// Standard input that may give more chapters than the book holds is measured too, read
// again from its start (a copy of it, when it is a pipe).
void MeasureStandardInput(std::vector<std::unique_ptr<InputFile>>& inputs, std::vector<std::vector<MeasuredChapter>>& measures,
                          std::vector<int>& counts, const BindArguments& arguments, const SourceChoices& choices) {
  const bool maySplit = arguments.split || !arguments.splitAt.empty() || choices.onlyFile;
  for (size_t k = 0; k < inputs.size(); ++k) {
    if (!maySplit || !inputs[k]->IsStandardInput()) continue;
    MakeStandardInputRereadable();
    inputs[k] = std::make_unique<InputFile>("-");
    if (MayGiveManyChapters(*inputs[k], choices)) {
      measures[k] = MeasureSource(*inputs[k], choices);
      counts[k] = std::max(CountWithText(measures[k]), 1);
    }
    RewindStandardInput();
    inputs[k] = std::make_unique<InputFile>("-");  // from the start again
  }
}

int Make(const BindArguments& arguments, std::ostream& errors) {
  StartBreakHandling();
  CheckTitleLines(arguments.titleLines);
  BookLayout layout;
  layout.titleLinesGiven = !arguments.titleLines.empty();
  layout.noSound = arguments.noSound;
  layout.centre = arguments.centre;
  std::vector<std::unique_ptr<InputFile>> inputs;
  KeptFiles kept;
  for (const std::string& path : arguments.files) {
    inputs.push_back(std::make_unique<InputFile>(path));
    kept.push_back({inputs.back()->Device(), inputs.back()->Inode()});
  }
  // The first reading, of the inputs that may give many chapters: how many, and how long,
  // so that a book of more than it holds is joined into parts. Standard input is measured
  // later, under the folder's lock. More files than the book holds chapters are all
  // measured, and their parts span files.
  const SourceChoices choices{{arguments.split, arguments.splitAt, arguments.keepAll}, arguments.files.size() == 1, &errors};
  const bool spanFiles = static_cast<int>(inputs.size()) > arguments.maxChapters;
  std::vector<std::vector<MeasuredChapter>> measures(inputs.size());
  std::vector<int> counts;
  CodePageCensus census;  // taken in the first reading of an input read through, not in one more
  std::vector<bool> counted(inputs.size(), false);
  for (size_t k = 0; k < inputs.size(); ++k) {
    Encoding plain = arguments.from;
    if (!inputs[k]->IsStandardInput() && (spanFiles || MayGiveManyChapters(*inputs[k], choices))) {
      if (spanFiles && IsUtf16(inputs[k]->FirstBytes(), plain)) {
        measures[k] = {WideChapter(*inputs[k])};
      } else if (arguments.codePage == 0 && !MeasuredFromPackage(*inputs[k])) {
        measures[k] = MeasureAndCount(*inputs[k], choices, arguments.from, census);
        counted[k] = true;
      } else {
        measures[k] = MeasureSource(*inputs[k], choices);
      }
      inputs[k] = std::make_unique<InputFile>(arguments.files[k]);  // from the start again
      if (spanFiles && CountWithText(measures[k]) == 0)
        throw BindFault{inputs[k]->Shown() + ": empty: there is no text in it"};
    }
    counts.push_back(std::max(CountWithText(measures[k]), 1));
  }
  layout.chapterTitles = arguments.chapterTitles;
  const std::string shown = console::ShownName(arguments.bookFolder);
  std::optional<OpenFolder> open;  // alive while what it holds is removed after a fault
  try {
    open.emplace(arguments.bookFolder, shown, !arguments.noWait, errors);
    const OpenFolder& folder = *open;
    // Under the lock: standard input may be a while in coming.
    if (!spanFiles) MeasureStandardInput(inputs, measures, counts, arguments, choices);
    const std::vector<MeasuredChapter> spanned = spanFiles ? AllChapters(measures, arguments.files) : std::vector<MeasuredChapter>();
    const std::vector<int> shares = ShareParts(counts, arguments.maxChapters);
    ChooseCodePage(arguments, inputs, choices, census, counted, layout);
    layout.titleLines = ConvertTitleLines(arguments.titleLines, layout.titleCounts, layout.codePage, layout.japanese);
    RemoveLeftovers(folder.Descriptor(), shown, kept);
    const OldBook old = ReadOldBook(folder.Descriptor(), shown);
    std::vector<std::string> names;
    for (size_t k = 0; k < arguments.files.size() && static_cast<int>(k) < arguments.maxChapters; ++k)
      names.push_back(ChapterFileName(arguments.files[k], static_cast<int>(k + 1)));
    CheckBookFolder(folder.Descriptor(), shown, names, old, kept, arguments.force);
    BookWriter writer(folder.Descriptor(), shown, layout, old, kept);
    if (spanFiles) {
      WriteSpanningParts(writer, inputs, spanned, arguments, choices, errors);
      inputs.clear();
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
      InputFile& input = *inputs[k];
      Encoding plain = arguments.from;
      IsUtf16(input.FirstBytes(), plain);
      writer.BeginInput(input.Path(), input.Shown(), plain);
      if (CountWithText(measures[k]) > shares[k]) {
        PartJoiner joiner(writer, measures[k], shares[k]);
        ReadSource(input, joiner, choices);
      } else {
        ReadSource(input, writer, choices);
      }
      ReportLeftOut(input, errors);
      writer.EndInput();
    }
    const int status = writer.Commit(errors);
    if (const int failed = StreamWriteError(errors)) return FailedWriteStatus(failed);
    return status;
  } catch (...) {
    RemoveBreakFiles();
    throw;
  }
}

}  // namespace

int MakeBook(const BindArguments& arguments, std::ostream& errors) {
  try {
    return Make(arguments, errors);
  } catch (const BindFault& fault) {
    errors << "folio-bind: " << fault.message << "\n";
  } catch (const std::bad_alloc&) {
    errors << "folio-bind: out of memory\n";
  }
  return 1;
}

}  // namespace bind
