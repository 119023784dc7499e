/*
 * Checks the book in the current folder and prints what a reader of it will see, with a count of
 * the problems. CheckBook reads book.cfg twice through the shared chapterFile: once into the
 * catalogue, which holds the texts as kept, and once into config, which holds facts about the
 * lines as written. The report functions compare the two, so they must run after both readings and
 * after the code page is set. Say prints plain lines, Problem prints and counts, and Summary turns
 * the count into the exit status.
 */
#include "shell/check_report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/screen/code_page_437.h"
#include "console/screen/code_pages.h"
#include "console/system/settings.h"
#include "console/console.h"
#include "console/files/file_names.h"
#include "console/files/folders.h"
#include "console/system/shown_names.h"
#include "console/system/standard_streams.h"
#include "console/files/text_file.h"
#include "shell/book_catalogue.h"
#include "shell/book_config.h"
#include "shell/check_scan.h"
#include "toolkit/program_state.h"

namespace shell {

namespace {

using console::Byte;

// Set to 0 when CheckBook starts and raised by Problem alone; Summary reads it last.
int problems = 0;
// Say and Problem both format into this buffer, so no argument given to them may point into it. A
// line that would not fit is cut short.
char outputLine[2 * ScanCapacity];
constexpr size_t GlyphsCapacity = 255;  // the characters of a text shown, at most
char glyphs[2][console::GlyphUtf8MaxBytes * GlyphsCapacity + 1];  // two, so that one report line can hold two texts
// Filled by ScanConfig in CheckBook; before that its lines have length 0, and the comparisons
// below would find nothing.
ConfigFacts config;

// The attribute lets the compiler check the values against the format, which is parameter 1, with
// the values starting at parameter 2.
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
  // The prefix takes 13 characters, so the message is written from outputLine + 13 into the room
  // that is left, and both go out in one write.
  int length = std::snprintf(outputLine, sizeof outputLine, "    problem: ");
  length += std::vsnprintf(outputLine + length, sizeof outputLine - static_cast<size_t>(length), format, values);
  va_end(values);
  console::WriteStandardOutput(outputLine);
}

// A text of the book as the screen shows it: each byte as its glyph in the book's code page, in
// UTF-8, so that stray control bytes show as the screen's pictures.
const char* Glyphs(std::string_view text, int buffer = 0) {
  // The result points into a static buffer and holds until the next call with the same buffer
  // number. Two texts in one Say therefore need the numbers 0 and 1.
  char* out = glyphs[buffer];
  int used = 0;
  // The cut to 255 bytes of text is what keeps the output inside the buffer, which has room for
  // that many glyphs of the greatest length and a closing NUL.
  for (char c : text.substr(0, GlyphsCapacity))
    used += console::GlyphUtf8(console::ScreenGlyph(static_cast<Byte>(c)), out + used);
  out[used] = '\0';
  return out;
}

// Finds near misses of a setting's word: " No Sound " matches "no sound". Blanks are taken off
// both ends of text but not of word, and blanks inside must agree.
bool SameIgnoringCaseAndBlanks(std::string_view text, std::string_view word) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Equal sizes are needed before the loop, which uses one index for both texts.
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (console::UpperCase(static_cast<Byte>(text[i])) != console::UpperCase(static_cast<Byte>(word[i]))) return false;
  return true;
}

// The lines of book.cfg the reader reads: lines 1 to 27 and a file name for each chapter.
// Anything after them is never read, so it can hold no problem.
int ConfigLinesRead() { return FirstFileNameLine - 1 + chapterCount; }

void ReportConfigLineEnds() {
  for (int k = 1; k <= ConfigLinesRead(); ++k) {
    // One report is enough, so the function returns at the first such line: with line feeds alone
    // the lines run together, and the line numbers after it no longer match what an editor shows.
    if (!config.lines[k].lineFeed) continue;
    Problem("book.cfg line %d: lines end with a line feed alone, but the reader needs carriage return and line feed:"
            " it takes such lines as one\n", k);
    return;
  }
}

// A line whose bytes above 127 all make UTF-8 characters; code page 437 text has bytes
// that make none.
bool InUtf8(const LineFacts& line) { return line.utf8Sequences > 0 && line.strayHighBytes == 0; }

void ReportConfigEndMark() {
  // An endMarkLine of 0 means that no mark was found.
  if (config.endMarkLine == 0 || config.endMarkLine > ConfigLinesRead()) return;
  Problem("book.cfg line %lld: a Ctrl-Z ends the file here; the lines after it read as empty\n", config.endMarkLine);
}

void ReportTitle() {
  Say("Title, as the title box shows it:\n");
  // titleLines holds the lines as kept for the box, while config.lines below holds their lengths
  // as written; that difference is how a cut title is noticed. The whole title is printed before
  // any problem with it.
  for (int k = 1; k <= TitleLineCount; ++k) Say("  |%s|\n", Glyphs(titleLines[k].view()));
  if (config.byteOrderMark)
    Problem("book.cfg line 1: a UTF-8 byte-order mark (EF BB BF) starts the line: the title box shows it as %s\n",
            Glyphs(Utf8ByteOrderMark));
  for (int k = 1; k <= TitleLineCount; ++k) {
    if (config.lines[k].length > TitleLine::capacity)
      Problem("book.cfg line %d: a title line of %d characters; the title box shows its first %d\n", k,
              config.lines[k].length, TitleLine::capacity);
    if (InUtf8(config.lines[k]))
      Problem("book.cfg line %d: UTF-8 text: the title box shows code page 437, so each such character shows as two"
              " or three others\n", k);
  }
}

// The page the reader shows the book in, when it is not 437, and where that comes from;
// a page book.cfg or FOLIO_CODE_PAGE names that the reader does not show is a problem.
void ReportCodePage() {
  const int line = FirstFileNameLine + chapterCount;
  const int shown = console::ScreenCodePage();
  const char* setting = console::CodePageSetting();
  // A bookCodePage of 0 counts as no page named and is no problem.
  if (bookCodePage != 0 && !console::IsCodePage(bookCodePage))
    Problem("book.cfg line %d: code page %d is not one the reader shows (437, 850, 852, 857, 866 or 737);"
            " it shows the book in 437\n", line, bookCodePage);
  // The setting comes from the environment and may be of any length, so at most 20 characters of
  // it are printed.
  if (setting != nullptr && !console::IsCodePage(CodePageNumber(setting)))
    Problem("FOLIO_CODE_PAGE=%.20s is not a code page the reader shows (437, 850, 852, 857, 866 or 737)\n", setting);
  // The return for page 437 comes after both checks, because a page that cannot be shown is a
  // problem even when the book ends up in 437.
  if (shown == console::DefaultCodePage) return;
  // When book.cfg and FOLIO_CODE_PAGE name the same page, the book's own line is given as the
  // source.
  if (bookCodePage == shown)
    Say("Code page: %d (%s), named on book.cfg line %d\n", shown, console::CodePageName(shown), line);
  else
    Say("Code page: %d (%s), from FOLIO_CODE_PAGE\n", shown, console::CodePageName(shown));
}

void ReportSettings() {
  Say("Sound cues: %s\n", toolkit::soundOn ? "on" : "off (no sound)");
  if (toolkit::soundOn && SameIgnoringCaseAndBlanks(config.sound.view(), "no sound"))
    Problem("book.cfg line 6: \"%s\" is not exactly \"no sound\", so the cues stay on\n", Glyphs(config.sound.view()));
  Say("Menu entries: %s\n", centreTitles ? "centred" : "aligned left");
  if (!centreTitles && SameIgnoringCaseAndBlanks(config.alignment.view(), "center"))
    Problem("book.cfg line 7: \"%s\" is not exactly \"center\", so the entries are aligned left\n",
            Glyphs(config.alignment.view()));
}

// The book.cfg line of chapter title k: the k-th of lines 8 to 27 that is not empty.
int ChapterTitleLine(int chapter) {
  int seen = 0;
  for (int line = FirstChapterTitleLine; line < FirstFileNameLine; ++line)
    if (config.lines[line].length > 0 && ++seen == chapter) return line;
  return 0;
}

const char* RefusalReason(console::NameRefusal refusal) {
  // There is no default case, so a compiler that warns about unhandled enumerators will point here
  // when a refusal is added. None gives an empty text; ReportChapterFile does not ask for it.
  switch (refusal) {
    case console::NameRefusal::Empty: return "it has no file name";
    case console::NameRefusal::NulByte: return "its file name holds a NUL byte";
    case console::NameRefusal::Absolute: return "an absolute file name is never opened";
    case console::NameRefusal::ParentPart: return "a file name with a \"..\" part is never opened";
    case console::NameRefusal::None: break;
  }
  return "";
}

const char* OpenFailure(int errorNumber) {
  switch (errorNumber) {
    case ENOENT: return "no such file in the book's folder";
    case EISDIR: return "it is a folder";
    case EINVAL: return "it is not a regular file";
    // The text of strerror may be overwritten by a later call, so the result is to be printed at
    // once and not kept.
    default: return std::strerror(errorNumber);
  }
}

// The name of a control byte that text editors and terminals give it, or number.
const char* ControlName(Byte control, const char* number) {
  // For other bytes the caller's own number comes back as the same pointer, so its buffer must
  // outlive the use of the result.
  switch (control) {
    case 0: return "NUL";
    case 8: return "backspace";
    case 12: return "form feed";
    case 27: return "Esc";
    default: return number;
  }
}

void ReportChapterText(const ChapterFacts& chapter) {
  if (chapter.lines == 0) Problem("the file is empty: its page stays blank\n");
  // With line feeds alone several lines are measured as one, so the counts of long and full lines
  // would say nothing about the text as its author sees it. They are reported only in the other
  // branch.
  if (chapter.firstLineFeed > 0) {
    Problem("line %lld: lines end with a line feed alone, but the reader needs carriage return and line feed:"
            " it takes such lines as one\n", chapter.firstLineFeed);
  } else {
    if (chapter.longLines > 0)
      Problem("%lld line%s longer than %d characters (the first is line %lld): the page shows the first %d of each\n",
              chapter.longLines, chapter.longLines == 1 ? "" : "s", PageColumns, chapter.firstLong, PageColumns);
    // Such a line fills its row, and its line end moves on to the row below, left empty.
    if (chapter.fullLines > 0)
      Problem("%lld line%s of exactly %d characters (the first is line %lld) take%s two rows and hide%s the line above\n",
              chapter.fullLines, chapter.fullLines == 1 ? "" : "s", PageColumns, chapter.firstFull,
              chapter.fullLines == 1 ? "s" : "", chapter.fullLines == 1 ? "s" : "");
  }
  if (chapter.controls > 0) {
    const char control = static_cast<char>(chapter.firstControl);
    char name[16];
    std::snprintf(name, sizeof name, "byte %d", chapter.firstControl);
    // The view is given its length of 1 explicitly, so that a NUL byte too is shown as a character
    // instead of ending the text.
    Problem("%lld control character%s (the first, %s, on line %lld): the page shows each as a picture, such as %s\n",
            chapter.controls, chapter.controls == 1 ? "" : "s", ControlName(chapter.firstControl, name),
            chapter.firstControlLine, Glyphs({&control, 1}));
  }
  // A single high byte outside a UTF-8 sequence is taken as a sign of code page text, and then
  // nothing is reported.
  if (chapter.utf8Sequences > 0 && chapter.strayHighBytes == 0)
    Problem("UTF-8 text (from line %lld): the reader shows code page 437, so each such character shows as two or"
            " three others\n", chapter.firstUtf8);
  if (chapter.endMarkLine > 0)
    Problem("line %lld: a Ctrl-Z ends the chapter here; the rest is never shown\n", chapter.endMarkLine);
  if (chapter.firstTab > 0) Problem("line %lld: tabs show as the character \xE2\x97\x8B, not as blanks\n", chapter.firstTab);
}

// Opens the chapter as OpenBookFile would; reports why the reader cannot show it, or
// what it shows.
void ReportChapterFile(const FileName& name, int nameLine) {
  // ReportChapter leaves its line open after the file name. Each way out of here must end that
  // line before Problem writes its own, which is why the failing branches print a bare line end
  // first.
  if (name.view() == ConfigFileName) {
    Say("\n");
    Problem("the file is book.cfg itself: the reader opens it, shows nothing and goes back to the menu\n");
    return;
  }
  // The name is judged before the file is opened, so a refused name is reported with its reason
  // and is not looked up on disk.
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
  // ScanChapter also closes chapterFile, which leaves it free for the next chapter.
  const ChapterFacts chapter = ScanChapter();
  // The padding is a blank field of its own because printf counts bytes in a width, and a glyph
  // may take several bytes in UTF-8. Counting the name's characters keeps the line counts in one
  // column.
  Say("%*s  %lld line%s\n", FileName::capacity - name.length, "", chapter.lines, chapter.lines == 1 ? "" : "s");
  char path[console::BookPathCapacity];
  // The path is shown only where it differs from the name written in book.cfg.
  if (console::ResolveBookPath(name.view(), path) == 0 && name.view() != path) Say("        found as %s\n", Glyphs(path));
  ReportChapterText(chapter);
}

void ReportChapter(int k) {
  const FileName& name = fileNames[k];
  const toolkit::MenuEntry& title = chapterTitles[k];
  // The title goes into buffer 0 and the file name into buffer 1; with one buffer both would print
  // as the same text.
  Say("  %2d  %s%*s  %s", k, Glyphs(title.view()), StoredTitleLength - title.length, "",
      name.length > 0 ? Glyphs(name.view(), 1) : "(no name)");
  const int nameLine = FirstFileNameLine - 1 + k;
  ReportChapterFile(name, nameLine);
  const int titleLine = ChapterTitleLine(k);
  if (titleLine > 0 && config.lines[titleLine].length > StoredTitleLength)
    Problem("book.cfg line %d: a chapter title of %d characters; the menu shows its first %d\n", titleLine,
            config.lines[titleLine].length, StoredTitleLength);
  if (titleLine > 0 && InUtf8(config.lines[titleLine]))
    Problem("book.cfg line %d: UTF-8 text: the menu shows code page 437, so each such character shows as two or three"
            " others\n", titleLine);
  // name holds what was kept, so the length as written has to come from config.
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

int CheckBook() {
  problems = 0;
  char folder[console::FolderPathCapacity];
  // The folder is only shown here, so when its path cannot be had "." stands in and the check goes
  // on.
  if (console::CurrentFolderPath(folder, sizeof folder) != 0) std::strcpy(folder, ".");
  Say("Book in %s\n", console::ShownName(folder).c_str());

  toolkit::SetToolkitStartValues();
  ClearBookCatalogue();
  console::SetText(fileNames[1], ConfigFileName);
  // Without book.cfg there is nothing more to check: this one problem is counted and Summary
  // returns 1.
  if (int failed = console::OpenTextFile(toolkit::chapterFile, ConfigFileName)) {
    Problem("book.cfg cannot be opened: %s; the reader reports it missing and ends\n", OpenFailure(failed));
    return Summary();
  }
  ReadBookConfigLines();
  // ScanConfig opens book.cfg again through the same chapterFile, so the first reading is closed
  // before it.
  console::CloseTextFile(toolkit::chapterFile);
  // The page depends on what was just read from book.cfg, and it must be set before the first text
  // is turned into glyphs.
  console::SetScreenCodePage(ShownCodePage());
  ScanConfig(config);

  ReportConfigLineEnds();
  ReportConfigEndMark();
  ReportCodePage();
  ReportTitle();
  ReportSettings();
  Say("Chapters: %d\n", chapterCount);
  if (chapterCount == 0) Problem("no chapter titles on lines 8 to 27 of book.cfg: the menu holds only QUIT\n");
  for (int k = 1; k <= chapterCount; ++k) ReportChapter(k);

  return Summary();
}

}  // namespace shell
