#include "shell/book_catalogue.h"

#include "console/console.h"
#include "shell/open_book_file.h"
#include "toolkit/program_state.h"
#include "viewer/line_window.h"

namespace shell {

TitleLine titleLines[TitleLineCount + 1];
console::Byte titleBoxWidth = MinimumWidth;
toolkit::MenuEntry chapterTitles[MaxChapters + 2];
console::Byte chapterCount = 0;
console::Byte chapterTitleWidth = MinimumWidth;
FileName fileNames[MaxChapters + 1];
bool centreTitles = false;
int16_t fileIndex = 1;

namespace {

constexpr int ChapterTitleLines = 20;  // lines 8 to 27, empty ones included

// Pads text to width: a blank at the end, then one in front, so the odd blank goes right.
template <int C>
void CentreText(console::ShortText<C>& text, int width) {
  while (text.length < width) {
    console::AppendChar(text, ' ');
    if (text.length < width) console::PrependChar(text, ' ');
  }
}

void ReadTitleLines() {
  titleBoxWidth = MinimumWidth;
  for (int k = 1; k <= TitleLineCount; ++k) {
    console::ReadTextLine(viewer::chapterFile, titleLines[k]);
    if (titleLines[k].length > titleBoxWidth) titleBoxWidth = static_cast<console::Byte>(titleLines[k].length);
  }
  for (int k = 1; k <= TitleLineCount; ++k) CentreText(titleLines[k], titleBoxWidth);
}

void ReadSettingLines() {
  console::ReadTextLine(viewer::chapterFile, toolkit::workLine);
  if (console::TextEquals(toolkit::workLine, "no sound")) toolkit::soundOn = false;
  console::ReadTextLine(viewer::chapterFile, toolkit::workLine);
  centreTitles = console::TextEquals(toolkit::workLine, "center");
}

void ReadChapterTitles() {
  chapterCount = 0;
  for (int line = 1; line <= ChapterTitleLines; ++line) {
    console::ReadTextLine(viewer::chapterFile, toolkit::workLine);
    if (toolkit::workLine.length == 0) continue;
    ++chapterCount;
    toolkit::MenuEntry& title = chapterTitles[chapterCount];
    console::SetText(title, toolkit::workLine.view().substr(0, StoredTitleLength));
    if (title.length > chapterTitleWidth) chapterTitleWidth = static_cast<console::Byte>(title.length);
  }
}

}  // namespace

void ReadBookConfig() {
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
  for (int k = 1; k <= chapterCount; ++k) console::ReadTextLine(viewer::chapterFile, fileNames[k]);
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
  const int target = chapterTitleWidth + 2;
  if (centreTitles) {
    CentreText(entry, target);
  } else {
    while (entry.length < target) console::AppendChar(entry, ' ');
  }
}

void ClearBookCatalogue() {
  for (TitleLine& line : titleLines) line.length = 0;
  for (toolkit::MenuEntry& title : chapterTitles) title.length = 0;
  for (FileName& name : fileNames) name.length = 0;
  titleBoxWidth = MinimumWidth;
  chapterCount = 0;
  chapterTitleWidth = MinimumWidth;
  centreTitles = false;
  fileIndex = 1;
}

}  // namespace shell
