/*
 * Finds or makes the book of a text file or of standard input in the cache and makes its folder
 * the current one. EnterFileBook is the outer step, which reports failures and ends the program;
 * FindOrMakeFileBook identifies the text; OpenBook handles the entry and its locks;
 * MakeBookInEntry runs the book maker. All share the one static entry, so one book at a time can
 * be in use.
 */
#include "shell/file_book.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/files/book_cache.h"
#include "console/files/folders.h"
#include "console/files/standard_input.h"
#include "console/system/preparation_breaks.h"
#include "console/system/shown_names.h"
#include "console/system/standard_streams.h"
#include "shell/bound_file.h"
#include "shell/command_line.h"
#include "shell/reading_positions.h"

namespace shell {

namespace {

constexpr char InputName[] = "standard input";
// How often the entry is opened again when a remover takes it away meanwhile.
constexpr int EntryAttempts = 4;

console::CacheEntry entry;  // the book being read keeps its entry locked

bool IsStandardInput(const char* name) { return name == nullptr || std::strcmp(name, "-") == 0; }

std::string Reason(int errorNumber) { return std::strerror(errorNumber); }

// A number of bytes in the largest unit it is a whole number of: "1 GiB", "64 KiB".
std::string Amount(long long bytes) {
  const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  // Divides only while nothing is left over: 65536 gives "64 KiB", but 1536 stays "1536 bytes".
  // The first test keeps unit inside the table, and the second stops at 0.
  while (unit + 1 < 5 && bytes >= 1024 && bytes % 1024 == 0) {
    bytes /= 1024;
    ++unit;
  }
  return std::to_string(bytes) + " " + units[unit];
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  // The search goes on after the inserted text, so a replacement that contains what is not
  // replaced again. An empty what is passed over, as it would match everywhere.
  for (size_t at = 0; !what.empty() && (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
}

// Makes the book in the entry, whose lock is exclusive. Returns 0 or 1 with the reason.
int MakeBookInEntry(const std::string& text, const console::CacheSource& source, std::string& reason) {
  std::string report;
  if (BindFile(text, console::EntryBookFolder(entry), report, reason) != 0) {
    // A failed making leaves no entry behind that could be taken for a book.
    console::RemoveCacheEntry(entry);
    return 1;
  }
  // Text from standard input was read from a copy in the cache, and the report names that copy.
  // The name is replaced before FinishEntry is given the report, so a later find in the cache
  // shows the right one too.
  if (source.name == "-") ReplaceAll(report, console::ShownName(text), InputName);
  if (int failed = console::FinishEntry(entry, source, report)) {
    reason = "cannot write to the cache folder " + console::ShownName(entry.folder) + ": " + Reason(failed);
    console::RemoveCacheEntry(entry);
    return 1;
  }
  return 0;
}

// Opens the source's entry, making its book when the entry holds none, and leaves it
// locked for reading. Returns 0 or 1 with the reason.
int OpenBook(const std::string& root, const std::string& text, const console::CacheSource& source, FileBook& book,
             std::string& reason) {
  int failed = 0;
  for (int attempt = 0; attempt < EntryAttempts; ++attempt) {
    // ESTALE from either lock call starts the next attempt with the entry opened afresh; other
    // errors end the loop. After four such attempts the failure is reported.
    if ((failed = console::OpenCacheEntry(root, source, entry)) != 0) break;
    if (console::EntryHoldsBook(entry, source)) return 0;
    if ((failed = console::LockEntryForMaking(entry)) == ESTALE) continue;
    if (failed != 0) break;
    // Another process may have made the book between the first test and the exclusive lock, so the
    // entry is tested again before any work is done.
    if (!console::EntryHoldsBook(entry, source)) {  // nobody made it while this waited
      if (MakeBookInEntry(text, source, reason) != 0) return 1;
      book.made = true;
    }
    // Changes the exclusive lock for a reading one. Success is 0, which differs from ESTALE and so
    // leaves the loop as well.
    if ((failed = console::LockEntryForReading(entry)) != ESTALE) break;
  }
  if (failed == 0) return 0;
  reason = "cannot use the cache folder " + console::ShownName(root) + ": " + console::CacheFailureText(failed);
  return 1;
}

void SayMadeFrom(const FileBook& book) {
  std::string text = "Made by folio-bind from " +
                     (book.positionsKey.empty() ? InputName : console::ShownName(book.positionsKey)) +
                     (book.made ? "" : " (found in the cache, unchanged)") + "\n";
  std::string_view report = book.report;
  while (!report.empty()) {
    // Counts on the line end that BindFile gives each line of its report: it makes line at least
    // one character long, so the report shrinks on every pass.
    std::string_view line = report.substr(0, report.find('\n') + 1);
    report.remove_prefix(line.size());
    if (line.starts_with("folio-bind: ")) line.remove_prefix(std::strlen("folio-bind: "));
    text += "  " + std::string(line);
  }
  console::WriteStandardOutput(text);
}

}  // namespace

int FindOrMakeFileBook(const char* name, const std::string& root, FileBook& book, std::string& problem,
                       long long inputLimit) {
  book = FileBook();
  const std::string shown = IsStandardInput(name) ? InputName : console::ShownName(name);
  const std::string shownRoot = console::ShownName(root);
  console::CacheSource source;
  std::string text = IsStandardInput(name) ? std::string() : name;
  std::string reason;
  // Starts as failure, so the branches below that cannot go on need only give a reason.
  int status = 1;
  if (IsStandardInput(name)) {
    if (console::StandardInputIsTerminal()) {
      reason = "it is the terminal; name a FILE, or send the text through a pipe";
    } else if (int failed = console::MakeCacheFolder(root)) {
      reason = std::string(failed < 0 ? "cannot use" : "cannot make") + " the cache folder " + shownRoot + ": " +
               console::CacheFailureText(failed);
    } else if (int copyFailed = console::CopyStandardInput(root, text, source, inputLimit)) {
      // EFBIG alone does not say which limit was met. Only a size above inputLimit shows that it
      // was the cache's, and then the limit is named.
      reason = copyFailed == EFBIG && source.size > inputLimit
                   ? "longer than the " + Amount(inputLimit) + " the cache folder " + shownRoot +
                         " holds; make a book of it with folio-bind"
                   : "cannot be copied into the cache folder " + shownRoot + ": " + Reason(copyFailed);
    } else {
      // Must be set before OpenBook, which looks for an entry that fits the whole source, its
      // maker included.
      source.maker = BookMakerIdentity();
      status = OpenBook(root, text, source, book, reason);
      // The copy was needed for making the book and is removed whether or not that succeeded.
      console::RemoveStandardInputCopy(text);
    }
  } else if (int failed = console::LearnSourceFile(name, source)) {
    reason = failed == EINVAL ? "not a regular file" : Reason(failed);
  } else {
    source.maker = BookMakerIdentity();
    status = OpenBook(root, text, source, book, reason);
  }
  if (status != 0) {
    problem = shown + ": " + reason;
    return 1;
  }
  console::MarkEntryUsed(entry);
  book.folder = console::EntryBookFolder(entry);
  // Standard input has no lasting name, so its key is empty; SayMadeFrom takes an empty key to
  // mean standard input.
  book.positionsKey = source.name == "-" ? "" : source.name;
  book.report = console::EntryReport(entry);
  return 0;
}

void EnterFileBook(const CommandLine& line, console::CacheBound bound) {
  // A null name stands for standard input from here on, also for a pipe or socket named on the
  // command line.
  const char* name = line.source == BookSource::File ? line.book : nullptr;
  std::string root;
  std::string problem;
  FileBook book;
  int status = 0;
  // Before anything is read or made: where the text comes in on standard input, the keys
  // must have a terminal to come from.
  const char* noTerminal = nullptr;
  // --check shows no pages and needs no keys, so it also runs without a terminal.
  if (line.action == StartAction::Read && name == nullptr && !console::TerminalForTheKeys(noTerminal)) {
    console::WriteStandardError(std::string("folio: ") + noTerminal + "\n");
    console::ExitProgram(ENOTTY);
  }
  if (line.stream != nullptr) {
    if (int failed = console::ReadStreamAsStandardInput(line.stream)) {
      console::WriteStandardError(std::string("folio: ") + line.stream + ": " + Reason(failed) + "\n");
      console::ExitProgram(1);
    }
  }
  console::CatchPreparationBreaks();
  if (console::CacheFolderPath(root) != 0) {
    problem = (IsStandardInput(name) ? std::string(InputName) : console::ShownName(name)) +
              ": no cache folder for its book: neither XDG_CACHE_HOME nor HOME names a folder";
    status = 1;
  } else {
    status = FindOrMakeFileBook(name, root, book, problem, bound.bytes);
  }
  if (status == 0) {
    // From here on the book's folder is the current one, which is where the book is then read
    // from.
    if (int failed = console::EnterFolder(book.folder.c_str())) {
      problem = console::ShownName(book.folder) + ": " + Reason(failed);
      status = 1;
    }
  }
  if (status != 0) {
    console::WriteStandardError("folio: " + problem + "\n");
    console::ExitProgram(1);
  }
  KnowBookAs(book.positionsKey.c_str());
  // Comes after the book is open and marked as used, and is skipped on failure because the program
  // has ended by then.
  console::BoundCache(root, bound);
  if (line.action == StartAction::Check) SayMadeFrom(book);
}

}  // namespace shell
