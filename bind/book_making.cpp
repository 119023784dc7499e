#include "bind/book_making.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bind/book_config_text.h"
#include "bind/chapter_conversion.h"
#include "bind/chapter_names.h"
#include "bind/stream_checking.h"

namespace bind {

namespace {

namespace fs = std::filesystem;

constexpr char ConfigFileName[] = "book.cfg";
constexpr int TitleLineLength = 34;  // what the title box takes
constexpr char PassingPrefix[] = ".folio-bind-";
constexpr std::string_view NotInPlainNames("/\\\0", 3);  // the folder separators, and NUL

struct OutputFile {
  std::string name;   // in the book folder
  std::string bytes;
};

// A fault found while making the book; MakeBook reports its message and gives up.
struct Fault {
  std::string message;
};

std::string Reason(int errorNumber) { return std::strerror(errorNumber); }

std::string ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw Fault{"cannot read " + path + ": " + Reason(errno)};
  std::string bytes;
  char block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  const bool failed = std::ferror(file) != 0;
  const int errorNumber = errno;
  std::fclose(file);
  if (failed) throw Fault{"cannot read " + path + ": " + Reason(errorNumber)};
  return bytes;
}

// Writes bytes to path; a fault names the file as shown.
void WriteWholeFile(const fs::path& path, const std::string& bytes, const std::string& shown) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw Fault{"cannot write " + shown + ": " + Reason(errno)};
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int errorNumber = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) errorNumber = errno;
  if (!written || !closed) throw Fault{"cannot write " + shown + ": " + Reason(errorNumber)};
}

std::vector<std::string> ConvertTitleLines(const std::vector<std::string>& given, ConversionCounts& counts) {
  std::vector<std::string> lines;
  for (const std::string& line : given) {
    const std::string number = std::to_string(lines.size() + 1);
    for (char c : line)
      if (static_cast<unsigned char>(c) < ' ' || c == 127)
        throw Fault{"title line " + number + " holds a control character (a tab or a line end?)"};
    std::string converted = ConvertLine(line, Encoding::Utf8, counts);
    if (converted.size() > static_cast<size_t>(TitleLineLength))
      throw Fault{"title line " + number + " has " + std::to_string(converted.size()) +
                  " characters; the title box takes at most " + std::to_string(TitleLineLength)};
    lines.push_back(std::move(converted));
  }
  return lines;
}

std::string Counted(long long count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

void ReportCounts(std::ostream& errors, const std::string& what, const ConversionCounts& counts) {
  const long long lacking = counts.nearest + counts.unknown;
  if (lacking > 0) {
    errors << "folio-bind: " << what << ": " << Counted(lacking, "character") << " not in code page 437";
    const char* nearest = counts.nearest == 1 ? "the nearest plain one" : "the nearest plain ones";
    if (counts.unknown == 0) errors << ", written as " << nearest << "\n";
    else if (counts.nearest == 0) errors << ", written as '?'\n";
    else errors << ": " << counts.nearest << " written as " << nearest << ", " << counts.unknown << " as '?'\n";
  }
  if (counts.invalid > 0)
    errors << "folio-bind: " << what << ": " << Counted(counts.invalid, "byte")
           << " not valid UTF-8, written as '?' (--from latin1 or --from cp437 reads other text)\n";
}

struct PreparedBook {
  std::vector<OutputFile> files;  // the chapters, then book.cfg
  ConversionCounts titleCounts;
  std::vector<ConversionCounts> chapterCounts;
};

PreparedBook PrepareBook(const BindArguments& arguments) {
  PreparedBook prepared;
  BookDescription book;
  book.titleLines = ConvertTitleLines(arguments.titleLines, prepared.titleCounts);
  book.noSound = arguments.noSound;
  book.centre = arguments.centre;
  for (size_t k = 0; k < arguments.files.size(); ++k) {
    const std::string& path = arguments.files[k];
    ConvertedChapter chapter = ConvertChapter(ReadWholeFile(path), arguments.from);
    if (chapter.title.empty()) {  // no text to take a title from: the file's name instead
      ConversionCounts ignored;
      chapter.title = ChapterTitle(ConvertLine(fs::path(path).filename().string(), Encoding::Utf8, ignored));
    }
    if (chapter.title.empty()) chapter.title = "Chapter " + std::to_string(k + 1);
    const std::string name = ChapterFileName(path, static_cast<int>(k + 1));
    std::string bytes;
    for (const std::string& line : chapter.lines) bytes += line + "\r\n";
    prepared.files.push_back({name, std::move(bytes)});
    prepared.chapterCounts.push_back(chapter.counts);
    book.chapterTitles.push_back(chapter.title);
    book.fileNames.push_back(name);
  }
  prepared.files.push_back({ConfigFileName, BookConfigText(book)});
  return prepared;
}

// A name the book.cfg in the book folder gives that may be removed as a chapter file of
// the old book: one file of the folder itself, as the reader could name it.
bool IsPlainChapterName(const std::string& name) {
  return !name.empty() && name.size() <= static_cast<size_t>(FileNameLength) && name != "." && name != ".." &&
         name.find_first_of(NotInPlainNames) == std::string::npos;
}

// The chapter files the book.cfg already in folder names that the new book does not
// write: only plain names, only plain files that are there.
std::vector<std::string> OldChapterFiles(const fs::path& folder, const std::vector<OutputFile>& files) {
  std::error_code error;
  const fs::path config = folder / ConfigFileName;
  if (!fs::is_regular_file(fs::status(config, error))) return {};
  std::vector<std::string> old;
  for (const std::string& name : ChapterFileNamesIn(ReadWholeFile(config.string()))) {
    const auto written = [&name](const OutputFile& file) { return file.name == name; };
    if (!IsPlainChapterName(name) || std::ranges::any_of(files, written) || std::ranges::count(old, name) > 0)
      continue;
    if (fs::is_regular_file(fs::symlink_status(folder / name, error))) old.push_back(name);
  }
  return old;
}

// The book folder must be a folder or not exist yet; the files of the book in it are kept
// unless forced, and a folder in the place of one of them is never replaced. Returns the
// old book's chapter files that forcing removes.
std::vector<std::string> CheckBookFolder(const fs::path& folder, const std::vector<OutputFile>& files, bool force) {
  std::error_code error;
  const fs::file_status folderStatus = fs::status(folder, error);
  if (!fs::exists(folderStatus)) return {};
  if (!fs::is_directory(folderStatus)) throw Fault{folder.string() + " is not a folder"};
  std::vector<std::string> found;
  for (const OutputFile& file : files) {
    const fs::path path = folder / file.name;
    if (!fs::exists(fs::symlink_status(path, error))) continue;
    if (fs::is_directory(fs::symlink_status(path, error)))
      throw Fault{path.string() + " is a folder; a chapter file cannot replace it"};
    found.push_back(file.name);
  }
  std::vector<std::string> old = OldChapterFiles(folder, files);
  if (force || found.empty()) return old;
  std::string names = found.front();
  for (size_t k = 1; k < found.size(); ++k) names += (k + 1 == found.size() ? " and " : ", ") + found[k];
  std::string message = folder.string() + " already holds " + names + "; --force replaces " +
                        (found.size() == 1 ? "it" : "them");
  if (old.size() == 1) message += " and removes the old book's chapter file that the new book does not write";
  if (old.size() > 1)
    message += " and removes the old book's " + std::to_string(old.size()) +
               " chapter files that the new book does not write";
  throw Fault{message};
}

// Writes every file under a passing name, then renames them into place; on a fault the
// passing files, and the folder when it was made here, are removed again.
void WriteBook(const fs::path& folder, const std::vector<OutputFile>& files) {
  std::error_code error;
  const bool madeFolder = !fs::exists(folder, error);
  if (madeFolder && !fs::create_directories(folder, error) && error)
    throw Fault{"cannot make the folder " + folder.string() + ": " + error.message()};
  std::vector<fs::path> passing;
  const auto removePassing = [&] {
    for (const fs::path& path : passing) fs::remove(path, error);
    if (madeFolder) fs::remove(folder, error);
  };
  try {
    for (const OutputFile& file : files) {
      passing.push_back(folder / (PassingPrefix + file.name));
      WriteWholeFile(passing.back(), file.bytes, (folder / file.name).string());
    }
    for (size_t k = 0; k < files.size(); ++k) {
      fs::rename(passing[k], folder / files[k].name, error);
      if (error) throw Fault{"cannot write " + (folder / files[k].name).string() + ": " + error.message()};
    }
  } catch (const Fault&) {
    removePassing();
    throw;
  }
}

// Removes the old book's chapter files, once the new book is in place; a file that cannot
// be removed is told. Returns whether all were removed.
bool RemoveOldChapters(const fs::path& folder, const std::vector<std::string>& names, std::ostream& errors) {
  bool removed = true;
  for (const std::string& name : names) {
    std::error_code error;
    if (fs::remove(folder / name, error) || !error) continue;
    errors << "folio-bind: cannot remove the old chapter file " << (folder / name).string() << ": "
           << error.message() << "\n";
    removed = false;
  }
  return removed;
}

}  // namespace

int MakeBook(const BindArguments& arguments, std::ostream& errors) {
  try {
    const fs::path folder(arguments.bookFolder);
    PreparedBook prepared = PrepareBook(arguments);
    const std::vector<std::string> oldChapters = CheckBookFolder(folder, prepared.files, arguments.force);
    WriteBook(folder, prepared.files);
    const bool removed = RemoveOldChapters(folder, oldChapters, errors);
    errno = 0;
    ReportCounts(errors, "title lines", prepared.titleCounts);
    for (size_t k = 0; k < arguments.files.size(); ++k)
      ReportCounts(errors, arguments.files[k], prepared.chapterCounts[k]);
    if (const int failed = StreamWriteError(errors)) return FailedWriteStatus(failed);
    return removed ? 0 : 1;
  } catch (const Fault& fault) {
    errors << "folio-bind: " << fault.message << "\n";
    return 1;
  }
}

}  // namespace bind
