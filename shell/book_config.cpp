/*
 * Fills the catalogue from book.cfg by counting lines: five title lines, two settings, twenty
 * places for chapter titles, one file name for each title found, then the code page line. Each
 * step reads on in toolkit::chapterFile from where the last one stopped, so the order of the calls
 * in ReadBookConfigLines is the layout of the file. FinishChapterList afterwards makes the titles
 * into menu entries and must run once, as it adds QUIT and blanks each time.
 */
#include "shell/book_config.h"

#include <charconv>
#include <system_error>

#include "console/console.h"
#include "console/screen/code_pages.h"
#include "console/system/settings.h"
#include "shell/book_catalogue.h"
#include "shell/open_book_file.h"
#include "toolkit/program_state.h"

namespace shell {

namespace {

constexpr int ChapterTitleLines = 20;  // lines 8 to 27, empty ones included

// Pads text to width: a blank at the end, then one in front, so the odd blank goes right.
template <int C>
void CentreText(console::ShortText<C>& text, int width) {
  // "AB" brought to 5 goes "AB ", " AB ", " AB  ". The width must not be more than C.
  while (text.length < width) {
    console::AppendChar(text, ' ');
    if (text.length < width) console::PrependChar(text, ' ');
  }
}

void ReadTitleLines() {
  titleBoxWidth = MinimumWidth;
  for (int k = 1; k <= TitleLineCount; ++k) {
    console::ReadTextLine(toolkit::chapterFile, titleLines[k]);
    if (titleLines[k].length > titleBoxWidth) titleBoxWidth = static_cast<console::Byte>(titleLines[k].length);
  }
  // Centring waits until all five lines are read, because the last may be the longest.
  for (int k = 1; k <= TitleLineCount; ++k) CentreText(titleLines[k], titleBoxWidth);
}

void ReadSettingLines() {
  console::ReadTextLine(toolkit::chapterFile, toolkit::workLine);
  // Any other text leaves soundOn as it was, whereas centreTitles is set either way.
  if (console::TextEquals(toolkit::workLine, "no sound")) toolkit::soundOn = false;
  console::ReadTextLine(toolkit::chapterFile, toolkit::workLine);
  centreTitles = console::TextEquals(toolkit::workLine, "center");
}

void ReadChapterTitles() {
  chapterCount = 0;
  for (int line = 1; line <= ChapterTitleLines; ++line) {
    console::ReadTextLine(toolkit::chapterFile, toolkit::workLine);
    // An empty line gets no chapter number but still uses up one of the twenty lines.
    if (toolkit::workLine.length == 0) continue;
    ++chapterCount;
    toolkit::MenuEntry& title = chapterTitles[chapterCount];
    console::SetText(title, toolkit::workLine.view().substr(0, StoredTitleLength));
    if (title.length > chapterTitleWidth) chapterTitleWidth = static_cast<console::Byte>(title.length);
  }
}

}  // namespace

int CodePageNumber(std::string_view digits) {
  int page = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), page);
  // Having to stop at the very end refuses "866 " and "866a"; a number too large for int comes
  // back as an error. A minus sign gets through here and fails the range test below.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.starts_with('0')) return 0;
  return page > 0 && page <= MostCodePageNumber ? page : 0;
}

int CodePageNamedBy(std::string_view line) {
  return line.starts_with(CodePageLineStart) ? CodePageNumber(line.substr(CodePageLineStart.size())) : 0;
}

int ShownCodePage() {
  if (console::IsCodePage(bookCodePage)) return bookCodePage;
  // A page that the book names but the reader lacks goes straight to the default; the setting is
  // not asked.
  if (bookCodePage == 0) {
    const char* set = console::CodePageSetting();
    const int page = set == nullptr ? 0 : CodePageNumber(set);
    if (console::IsCodePage(page)) return page;
  }
  return console::DefaultCodePage;
}

void ReadBookConfig() {
  // fileIndex and fileNames[1] tell OpenBookFile what to open. The name of chapter 1 later takes
  // the place of book.cfg there.
  fileIndex = 1;
  chapterTitleWidth = MinimumWidth;
  console::SetText(fileNames[1], ConfigFileName);
  OpenBookFile();
  ReadBookConfigLines();
}

void ReadBookConfigLines() {
  ReadTitleLines();
  ReadSettingLines();
  ReadChapterTitles();
  for (int k = 1; k <= chapterCount; ++k) console::ReadTextLine(toolkit::chapterFile, fileNames[k]);
  console::ReadTextLine(toolkit::chapterFile, toolkit::workLine);
  bookCodePage = static_cast<int16_t>(CodePageNamedBy(toolkit::workLine.view()));
}

void FinishChapterList() {
  ++chapterCount;
  console::SetText(chapterTitles[chapterCount], "QUIT");
  for (int k = 1; k <= chapterCount; ++k) {
    toolkit::MenuEntry& entry = chapterTitles[k];
    console::PrependChar(entry, ' ');
    console::AppendChar(entry, ' ');
    PadChapterTitle(k);
  }
}

void PadChapterTitle(int k) {
  toolkit::MenuEntry& entry = chapterTitles[k];
  // Two more for the blanks around the longest title: 35 gives 37.
  const int target = chapterTitleWidth + 2;
  if (centreTitles) {
    CentreText(entry, target);
  } else {
    while (entry.length < target) console::AppendChar(entry, ' ');
  }
}
}  // namespace shell
