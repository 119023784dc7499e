// Any bytes as a book, cut where two bytes 1E 1E stand: book.cfg, then the chapter files
// c1.txt, c2.txt and sub/c3.txt (a file the input does not give is not there), checked as
// --check checks it. The status is 0 or 1; the report ends with a line end and holds no
// control byte but line ends, and its text is UTF-8; it is the book's folder, the chapter
// count and as many chapter entries, numbered in turn, and a summary that counts the
// problem lines and gives the status; no problem is on a line of book.cfg the reader
// never reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/folders.h"
#include "shell/check_report.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

constexpr std::string_view Cut = "\x1E\x1E";
constexpr const char* Files[] = {"book.cfg", "c1.txt", "c2.txt", "sub/c3.txt"};

// The book in a folder of the fuzz folder, so that no name in book.cfg reaches the
// report, which is written beside it.
constexpr const char* ReportFile = "../report";

void EnterBook() {
  static bool made = false;
  if (!made && (mkdir("book", 0700) != 0 || mkdir("book/sub", 0700) != 0)) std::abort();
  made = true;
  if (chdir("book") != 0) std::abort();
}

// The check with its standard output going to the report file.
int CheckIntoReport() {
  std::fflush(stdout);
  const int terminal = dup(STDOUT_FILENO);
  unlink(ReportFile);  // a new file, as WriteFile makes them
  const int report = open(ReportFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (terminal < 0 || report < 0 || dup2(report, STDOUT_FILENO) < 0) std::abort();
  close(report);
  const int status = shell::CheckBook();
  if (dup2(terminal, STDOUT_FILENO) < 0) std::abort();
  close(terminal);
  return status;
}

// Well-formed UTF-8, with no control byte but the line feed.
bool PrintableUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < ' ' && c != '\n') || c == 127) return false;
      ++i;
      continue;
    }
    const size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
    lines.push_back(text.substr(0, end));
  return lines;
}

// The highest N of the "book.cfg line N" in a line of the report, or 0.
int LastConfigLineNamed(std::string_view line) {
  constexpr std::string_view Mention = "book.cfg line ";
  int last = 0;
  for (size_t at = line.find(Mention); at != std::string_view::npos; at = line.find(Mention, at + 1))
    last = std::max(last, std::atoi(std::string(line.substr(at + Mention.size(), 8)).c_str()));
  return last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::InFuzzFolder inFolder;
  EnterBook();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  bool given = true;
  for (const char* file : Files) {
    if (!given) {
      unlink(file);
      continue;
    }
    const size_t end = rest.find(Cut);
    const std::string_view part = rest.substr(0, end);
    fuzzing::WriteFile(file, reinterpret_cast<const unsigned char*>(part.data()), part.size());
    given = end != std::string_view::npos;
    if (given) rest.remove_prefix(end + Cut.size());
  }

  const int status = CheckIntoReport();
  if (status != 0 && status != 1) std::abort();
  const std::string report = fuzzing::ReadFile(ReportFile);
  if (report.empty() || report.back() != '\n' || !PrintableUtf8(report)) std::abort();

  char folder[console::FolderPathCapacity];
  if (console::CurrentFolderPath(folder, sizeof folder) != 0) std::abort();
  const std::vector<std::string_view> lines = Lines(report);
  if (lines.front() != "Book in " + std::string(folder)) std::abort();
  int problems = 0, entries = -1, chapters = -1, lastLineNamed = 0;
  for (size_t k = 1; k + 1 < lines.size(); ++k) {
    const std::string_view line = lines[k];
    if (line.starts_with("    problem: ")) {
      ++problems;
      lastLineNamed = std::max(lastLineNamed, LastConfigLineNamed(line));
    } else if (line.starts_with("Chapters: ")) {
      if (chapters >= 0) std::abort();
      chapters = std::atoi(std::string(line.substr(10)).c_str());
      if (chapters < 0 || chapters > 20 || line != "Chapters: " + std::to_string(chapters)) std::abort();
      entries = 0;
    } else if (entries >= 0 && !line.starts_with("    ")) {
      char number[8];
      std::snprintf(number, sizeof number, "  %2d  ", ++entries);
      if (!line.starts_with(number)) std::abort();
    }
  }
  if (chapters < 0 || entries != chapters) std::abort();
  // A problem is only ever on a line the reader reads: the title, the settings, the chapter
  // titles and a file name for each chapter.
  if (lastLineNamed > 27 + chapters) std::abort();
  const std::string_view summary = lines.back();
  if (status == 0 && (problems != 0 || summary != "No problems: the book reads as its maker meant.")) std::abort();
  if (status == 1 && (problems == 0 || !summary.starts_with(std::to_string(problems) + " problem"))) std::abort();
  return 0;
}
