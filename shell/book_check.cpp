/*
 * Checks a book without showing it and prints what it finds to standard output. book.cfg is read
 * twice: first by the reader's own ReadBookConfigLines, which fills the catalogue, then by
 * ScanConfig, which keeps the raw facts of each line that cutting and centring lose. The reports
 * set one against the other, then read each chapter file to its end. All reading goes through
 * toolkit::chapterFile, so one file has to be done with before the next is opened. Problem counts
 * what it prints, and that count decides the exit status.
 */
#include "shell/book_check.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/file_names.h"
#include "console/folders.h"
#include "console/standard_streams.h"
#include "console/text_file.h"
#include "shell/book_catalogue.h"
#include "shell/book_config.h"
#include "shell/open_book_file.h"
#include "toolkit/program_state.h"

namespace shell {

namespace {

using console::Byte;

// Has to stay equal to the capacity of TitleLine, or the report on long title lines gives the
// wrong limit.
constexpr int TitleLineCapacity = 34;  // what a title line keeps
constexpr int PageColumns = 80;        // what a chapter line keeps
constexpr int FirstChapterTitleLine = 8;
constexpr int FirstFileNameLine = 28;
// 28 - 1 + 20 = 47, the line of the twentieth file name. With fewer chapters the scan runs on past
// the last name, which does no harm, as the reports look up lines by number.
constexpr int ConfigLines = FirstFileNameLine - 1 + MaxChapters;
// ReadTextLine still moves past the whole line when it is longer, so the line numbers stay right.
constexpr int ScanCapacity = 16 * 1024;  // a line longer than this is measured as this long

int problems = 0;
char outputLine[2 * ScanCapacity];
Byte lineBytes[ScanCapacity];
// Glyphs takes at most 255 bytes and writes at most three for each, so 765 and the closing NUL fit
// in 1024. A later call with the same buffer overwrites the earlier text.
char glyphs[2][4 * 256];  // two, so that one report line can hold two texts

[[gnu::format(printf, 1, 2)]] void Say(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::vsnprintf(outputLine, sizeof outputLine, format, values);
  va_end(values);
  console::WriteStandardOutput(outputLine);
}

// A problem, on a line of its own under what it is about.
[[gnu::format(printf, 1, 2)]] void Problem(const char* format, ...) {
  ++problems;
  va_list values;
  va_start(values, format);
  // The prefix goes in first and its length, 13, moves the start of the message and shrinks the
  // room left for it.
  int length = std::snprintf(outputLine, sizeof outputLine, "    problem: ");
  length += std::vsnprintf(outputLine + length, sizeof outputLine - static_cast<size_t>(length), format, values);
  va_end(values);
  console::WriteStandardOutput(outputLine);
}

// A text of the book as the screen shows it: each byte as its code page 437 glyph, in
// UTF-8, so that stray control bytes show as the screen's pictures.
const char* Glyphs(std::string_view text, int buffer = 0) {
  char* out = glyphs[buffer];
  size_t used = 0;
  for (char c : text.substr(0, 255)) {
    char32_t glyph = console::CodePage437Glyph(static_cast<Byte>(c));
    // Encodes by hand in one, two or three bytes, which is enough because no glyph of code page
    // 437 lies above U+FFFF. U+00E9 becomes C3 A9, and the box line U+2500 becomes E2 94 80.
    if (glyph < 0x80) {
      out[used++] = static_cast<char>(glyph);
    } else if (glyph < 0x800) {
      out[used++] = static_cast<char>(0xC0 | (glyph >> 6));
      out[used++] = static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
      out[used++] = static_cast<char>(0xE0 | (glyph >> 12));
      out[used++] = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
      out[used++] = static_cast<char>(0x80 | (glyph & 0x3F));
    }
  }
  out[used] = '\0';
  return out;
}

// The length of a UTF-8 sequence of more than one byte that starts at bytes[0], or 0.
int Utf8SequenceLength(const Byte* bytes, int available) {
  // C0 and C1 are left out because they could start only overlong forms, and F5 upwards because
  // they would pass U+10FFFF. So E2 80 94 gives 3, while E9 before a blank gives 0 at the check of
  // the following bytes.
  int length = bytes[0] >= 0xC2 && bytes[0] <= 0xDF ? 2 : bytes[0] >= 0xE0 && bytes[0] <= 0xEF ? 3
               : bytes[0] >= 0xF0 && bytes[0] <= 0xF4                                          ? 4
                                                                                               : 0;
  // A sequence cut off by the end of the line counts as none, and the bytes past the line are not
  // looked at.
  if (length == 0 || length > available) return 0;
  for (int k = 1; k < length; ++k)
    if ((bytes[k] & 0xC0) != 0x80) return 0;
  return length;
}

// What a line of a file holds, beyond its characters.
struct LineFacts {
  int length = 0;           // as read, at most ScanCapacity
  bool lineFeed = false;    // a line feed not right after a carriage return
  bool tab = false;
  int utf8Sequences = 0;    // characters of more than one byte in UTF-8
  int strayHighBytes = 0;   // bytes above 127 in no such sequence
};

// Lines end at a carriage return, and ReadTextLine swallows a line feed right after it. A line
// feed found in lineBytes therefore had no carriage return before it: a file "a LF b LF" arrives
// here as one line of four bytes.
LineFacts ReadLineFacts(console::TextFile& file) {
  LineFacts facts;
  facts.length = console::ReadTextLine(file, lineBytes, ScanCapacity);
  for (int i = 0; i < facts.length; ++i) {
    const Byte c = lineBytes[i];
    if (c == '\n') facts.lineFeed = true;
    if (c == '\t') facts.tab = true;
    if (c < 0x80) continue;
    int sequence = Utf8SequenceLength(lineBytes + i, facts.length - i);
    if (sequence > 0) {
      ++facts.utf8Sequences;
      // The loop's own step takes the last byte of the sequence: for three bytes i moves by 2 here
      // and by 1 there.
      i += sequence - 1;
    } else {
      ++facts.strayHighBytes;
    }
  }
  return facts;
}

// Finds near misses of a setting, such as " No Sound " for "no sound", which the reader's exact
// comparison turns down. Blanks inside the text still count.
bool SameIgnoringCaseAndBlanks(std::string_view text, std::string_view word) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (console::UpperCase(static_cast<Byte>(text[i])) != console::UpperCase(static_cast<Byte>(word[i]))) return false;
  return true;
}

// book.cfg line by line as written, for what the reader's own reading passes over.
struct ConfigFacts {
  LineFacts lines[ConfigLines + 1];  // 1-based
  // Seventy characters and a NUL; a longer line is cut, which can't turn it into one of the short
  // words it is compared with unless blanks fill the rest.
  char sound[71];
  char alignment[71];
};
ConfigFacts config;

void ScanConfig() {
  console::OpenTextFile(toolkit::chapterFile, ConfigFileName);
  for (int k = 1; k <= ConfigLines; ++k) {
    config.lines[k] = ReadLineFacts(toolkit::chapterFile);
    if (k == 6 || k == 7) {
      char* copy = k == 6 ? config.sound : config.alignment;
      const int length = config.lines[k].length < 70 ? config.lines[k].length : 70;
      std::memcpy(copy, lineBytes, static_cast<size_t>(length));
      copy[length] = '\0';
    }
  }
  console::CloseTextFile(toolkit::chapterFile);
}

void ReportConfigLineEnds() {
  for (int k = 1; k <= ConfigLines; ++k) {
    if (!config.lines[k].lineFeed) continue;
    Problem("book.cfg line %d: lines end with a line feed alone, but the reader needs carriage return and line feed:"
            " it takes such lines as one\n", k);
    // One report is enough: the cause is the same for the lines that follow.
    return;
  }
}

// The titles come from the catalogue, already cut and centred, so a line's true length has to come
// from config. The box is printed whole before any problem is named.
void ReportTitle() {
  Say("Title, as the title box shows it:\n");
  for (int k = 1; k <= TitleLineCount; ++k) Say("  |%s|\n", Glyphs(titleLines[k].view()));
  for (int k = 1; k <= TitleLineCount; ++k)
    if (config.lines[k].length > TitleLineCapacity)
      Problem("book.cfg line %d: a title line of %d characters; the title box shows its first %d\n", k,
              config.lines[k].length, TitleLineCapacity);
}

void ReportSettings() {
  Say("Sound cues: %s\n", toolkit::soundOn ? "on" : "off (no sound)");
  // When the line is exactly "no sound" the reader has already turned soundOn off, so this reports
  // just the near misses. The alignment below works the same way.
  if (toolkit::soundOn && SameIgnoringCaseAndBlanks(config.sound, "no sound"))
    Problem("book.cfg line 6: \"%s\" is not exactly \"no sound\", so the cues stay on\n", Glyphs(config.sound));
  Say("Menu entries: %s\n", centreTitles ? "centred" : "aligned left");
  if (!centreTitles && SameIgnoringCaseAndBlanks(config.alignment, "center"))
    Problem("book.cfg line 7: \"%s\" is not exactly \"center\", so the entries are aligned left\n",
            Glyphs(config.alignment));
}

// The book.cfg line of chapter title k: the k-th of lines 8 to 27 that is not empty.
int ChapterTitleLine(int chapter) {
  int seen = 0;
  for (int line = FirstChapterTitleLine; line < FirstFileNameLine; ++line)
    if (config.lines[line].length > 0 && ++seen == chapter) return line;
  return 0;
}

const char* RefusalReason(console::NameRefusal refusal) {
  switch (refusal) {
    case console::NameRefusal::Empty: return "it has no file name";
    case console::NameRefusal::NulByte: return "its file name holds a NUL byte";
    case console::NameRefusal::Absolute: return "an absolute file name is never opened";
    case console::NameRefusal::ParentPart: return "a file name with a \"..\" part is never opened";
    case console::NameRefusal::None: break;
  }
  return "";
}

// EISDIR and EINVAL also come from OpenTextFile's own test of the file type, where the system's
// text for EINVAL, about an argument, would not help the book's maker.
const char* OpenFailure(int errorNumber) {
  switch (errorNumber) {
    case ENOENT: return "no such file in the book's folder";
    case EISDIR: return "it is a folder";
    case EINVAL: return "it is not a regular file";
    default: return std::strerror(errorNumber);
  }
}

// What a chapter file holds, read to its end as the viewer reads it.
struct ChapterFacts {
  // The first... fields are line numbers from 1, and 0 means that no such line was found.
  long long lines = 0, longLines = 0, firstLong = 0, firstLineFeed = 0, firstTab = 0, firstUtf8 = 0;
  long long utf8Sequences = 0, strayHighBytes = 0;
};

// Needs chapterFile open at its start and closes it. A line end at the very end of the file adds
// no empty line, so "a CR LF b CR LF" counts 2, and an empty file counts 0. A byte 26 ends the
// count as it ends the data.
ChapterFacts ReadChapterFacts() {
  ChapterFacts chapter;
  while (!console::AtEndOfFile(toolkit::chapterFile)) {
    const LineFacts facts = ReadLineFacts(toolkit::chapterFile);
    ++chapter.lines;
    // The count goes up first, so the line number is kept just when this is the first long line.
    if (facts.length > PageColumns && ++chapter.longLines == 1) chapter.firstLong = chapter.lines;
    if (facts.lineFeed && chapter.firstLineFeed == 0) chapter.firstLineFeed = chapter.lines;
    if (facts.tab && chapter.firstTab == 0) chapter.firstTab = chapter.lines;
    if (facts.utf8Sequences > 0 && chapter.firstUtf8 == 0) chapter.firstUtf8 = chapter.lines;
    chapter.utf8Sequences += facts.utf8Sequences;
    chapter.strayHighBytes += facts.strayHighBytes;
  }
  console::CloseTextFile(toolkit::chapterFile);
  return chapter;
}

void ReportChapterText(const ChapterFacts& chapter) {
  if (chapter.lines == 0) Problem("the file is empty: its page stays blank\n");
  // With line feeds alone many lines run together into a long one, so the length problem would be
  // a mere result of this one and is left out.
  if (chapter.firstLineFeed > 0) {
    Problem("line %lld: lines end with a line feed alone, but the reader needs carriage return and line feed:"
            " it takes such lines as one\n", chapter.firstLineFeed);
  } else if (chapter.longLines > 0) {
    Problem("%lld line%s longer than %d characters (the first is line %lld): the page shows the first %d of each\n",
            chapter.longLines, chapter.longLines == 1 ? "" : "s", PageColumns, chapter.firstLong, PageColumns);
  }
  // Text in another code page can hold a pair of bytes that happens to look like UTF-8, but it
  // will usually have lone high bytes too. One such byte anywhere in the file is enough to keep
  // this report back.
  if (chapter.utf8Sequences > 0 && chapter.strayHighBytes == 0)
    Problem("UTF-8 text (from line %lld): the reader shows code page 437, so each such character shows as two or"
            " three others\n", chapter.firstUtf8);
  if (chapter.firstTab > 0) Problem("line %lld: tabs show as the character \xE2\x97\x8B, not as blanks\n", chapter.firstTab);
}

// Opens the chapter as OpenBookFile would; reports why the reader cannot show it, or
// what it shows.
void ReportChapterFile(const FileName& name, int nameLine) {
  // ReportChapter has left its output line open, so each early way out ends it before the problem
  // is printed. This name is tested first because the file would open well and be reported as if
  // it were a chapter.
  if (name.view() == ConfigFileName) {
    Say("\n");
    Problem("the file is book.cfg itself: the reader opens it, shows nothing and goes back to the menu\n");
    return;
  }
  // Asked before opening, so that the report can say which rule the name breaks instead of giving
  // an error number.
  if (console::NameRefusal refusal = console::RefusalOf(name.view()); refusal != console::NameRefusal::None) {
    Say("\n");
    Problem("the reader reports it unreadable: %s (book.cfg line %d)\n", RefusalReason(refusal), nameLine);
    return;
  }
  if (int failed = console::OpenTextFile(toolkit::chapterFile, name.view())) {
    Say("\n");
    Problem("the reader reports it unreadable: %s\n", OpenFailure(failed));
    return;
  }
  const ChapterFacts chapter = ReadChapterFacts();
  // Pads the name to 12 columns so that the line counts stand under each other: a name of 7
  // characters gets 5 blanks. The name can't be longer than its capacity, so the width is never
  // negative.
  Say("%*s  %lld line%s\n", FileName::capacity - name.length, "", chapter.lines, chapter.lines == 1 ? "" : "s");
  char path[console::BookPathCapacity];
  // Shows the path just where it differs from the name as book.cfg writes it.
  if (console::ResolveBookPath(name.view(), path) == 0 && name.view() != path) Say("        found as %s\n", Glyphs(path));
  ReportChapterText(chapter);
}

void ReportChapter(int k) {
  const FileName& name = fileNames[k];
  const toolkit::MenuEntry& title = chapterTitles[k];
  // The padding is worked out from the title's length and not left to the format, because printf
  // counts bytes and a glyph may take three. The line has no end yet: ReportChapterFile adds the
  // line count or a bare line end. The name uses the second glyph buffer, as both texts are needed
  // in one call.
  Say("  %2d  %s%*s  %s", k, Glyphs(title.view()), StoredTitleLength - title.length, "",
      name.length > 0 ? Glyphs(name.view(), 1) : "(no name)");
  const int nameLine = FirstFileNameLine - 1 + k;
  ReportChapterFile(name, nameLine);
  const int titleLine = ChapterTitleLine(k);
  // The catalogue holds the title already cut to 35, so the raw line is what shows that something
  // was lost.
  if (titleLine > 0 && config.lines[titleLine].length > StoredTitleLength)
    Problem("book.cfg line %d: a chapter title of %d characters; the menu shows its first %d\n", titleLine,
            config.lines[titleLine].length, StoredTitleLength);
  if (config.lines[nameLine].length > FileName::capacity)
    Problem("book.cfg line %d: a file name of %d characters; the reader takes its first %d\n", nameLine,
            config.lines[nameLine].length, FileName::capacity);
}

// The last line, and the exit status.
int Summary() {
  if (problems == 0) {
    Say("No problems: the book reads as its maker meant.\n");
    return 0;
  }
  Say("%d problem%s found. folio-bind makes chapter files and book.cfg as the reader needs them.\n", problems,
      problems == 1 ? "" : "s");
  return 1;
}

}  // namespace

// Returns 0 for a book without problems, else 1. FinishChapterList is not called here, so
// chapterCount leaves out QUIT and the titles carry no added blanks, which the column widths in
// ReportChapter count on.
int CheckBook() {
  problems = 0;
  char folder[console::FolderPathCapacity];
  if (console::CurrentFolderPath(folder, sizeof folder) != 0) std::strcpy(folder, ".");
  Say("Book in %s\n", folder);

  // Both resets come before reading: ReadSettingLines can turn soundOn off but not on, and
  // ReadBookConfigLines widens chapterTitleWidth without setting it back first.
  toolkit::SetToolkitStartValues();
  ClearBookCatalogue();
  console::SetText(fileNames[1], ConfigFileName);
  // Opened here and not through ReadBookConfig, which would end the program on a missing file
  // before the summary is printed.
  if (int failed = console::OpenTextFile(toolkit::chapterFile, ConfigFileName)) {
    Problem("book.cfg cannot be opened: %s; the reader reports it missing and ends\n", OpenFailure(failed));
    return Summary();
  }
  ReadBookConfigLines();
  console::CloseTextFile(toolkit::chapterFile);
  ScanConfig();

  ReportConfigLineEnds();
  ReportTitle();
  ReportSettings();
  Say("Chapters: %d\n", chapterCount);
  if (chapterCount == 0) Problem("no chapter titles on lines 8 to 27 of book.cfg: the menu holds only QUIT\n");
  for (int k = 1; k <= chapterCount; ++k) ReportChapter(k);

  return Summary();
}

}  // namespace shell
