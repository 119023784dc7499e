#include "viewer/search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/pc_keys.h"
#include "console/screen/code_pages.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/program_state.h"
#include "toolkit/screen_areas.h"
#include "toolkit/shadow_box.h"
#include "toolkit/sound_cues.h"
#include "viewer/chapter_start.h"
#include "viewer/line_window.h"
#include "viewer/status_line.h"

namespace viewer {

console::ShortText<70> searchText;
bool matchFound;
bool phraseFoldsBeyondAscii;
int16_t searchCol;
int16_t hitFirst;
int16_t hitBelow;

namespace {

using console::Byte;

constexpr char Prompt[] = "What are you looking for? ";
constexpr char NothingFound[] = "     Nothing found.                               Press any key to continue.";

// Finding candidates: sixteen columns of a line are tested at once, in a vector of
// bytes (the compiler's vector extension: SSE2 on x86-64, NEON on ARM). A column is
// flagged when its character, the one where the phrase would end and the one halfway
// equal the phrase's first, last and middle characters with the 0x20 bit set in both,
// which every column where the phrase stands passes. Each flagged column then gets the
// test of one column, so the hits and their order are those of a test of each column
// in turn.
typedef Byte Columns __attribute__((vector_size(16)));
typedef uint64_t ColumnHalves __attribute__((vector_size(16)));
constexpr int ColumnsAtOnce = sizeof(Columns);
constexpr Columns ColumnIndex = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr uint64_t HighBits = 0x8080808080808080u;

Columns ColumnsAt(const ChapterLine& line, int index) {
  Columns columns;
  std::memcpy(&columns, line.chars + index, sizeof columns);
  return columns;
}

bool AnyFlagged(Columns flagged) {
  ColumnHalves halves = std::bit_cast<ColumnHalves>(flagged);
  return (halves[0] | halves[1]) != 0;
}

// The byte, counted from the word's first, of the lowest flag (a high bit).
int FirstFlaggedByte(uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(flags) / 8;
  return std::countl_zero(flags) / 8;
}

uint64_t WithoutFirstFlag(uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) return flags & (flags - 1);
  return flags & ~(uint64_t{1} << (63 - std::countl_zero(flags)));
}

// Row 25 while a hit is shown; the five pieces stand in columns 9..72.
void AskToContinue() {
  toolkit::UseStatusRow();
  console::ClearWindow();
  console::MoveCursor(9, 1);
  console::WriteText("Press [");
  console::SetTextColour(toolkit::statusFore + 128);
  console::WriteText("Enter");
  console::SetTextColour(toolkit::statusFore);
  console::WriteText("] to continue search. Press ");
  console::SetTextColour(toolkit::statusFore + 128);
  console::WriteText("any other key");
  console::SetTextColour(toolkit::statusFore);
  console::WriteText(" to cancel.");
}

// Shows the hit in lines[current] with up to ten lines above it and as many below as
// fit, and asks. True when the answer is Enter; otherwise current becomes the last
// line shown and the status line is back.
bool ShowHitAndAsk() {
  toolkit::FoundChime();
  hitFirst = static_cast<int16_t>(current - 10 < 1 ? 1 : current - 10);
  toolkit::UseTextColours();
  console::ClearWindow();
  for (int line = hitFirst; line < current; ++line) console::WriteLine(lines[line]);
  console::SetTextColour(toolkit::textBack);
  console::SetBackground(toolkit::textFore);
  console::WriteLine(lines[current]);
  console::SetTextColour(toolkit::textFore);
  console::SetBackground(toolkit::textBack);
  hitBelow = static_cast<int16_t>(toolkit::StatusRow - console::CursorRow());
  if (current + hitBelow > lastLine) hitBelow = static_cast<int16_t>(lastLine - current);
  if (hitBelow > 0) {
    for (int line = current + 1; line < current + hitBelow; ++line) console::WriteLine(lines[line]);
    console::WriteText(lines[current + hitBelow]);
  }
  AskToContinue();
  toolkit::UsePageWindow();

  // Keys typed while the scan ran never answer the question.
  toolkit::DiscardWaitingKeys();
  toolkit::lastKey = toolkit::NoKey;
  toolkit::lastKey = console::ReadKey();
  if (toolkit::lastKey == console::keys::Enter) return true;
  current += hitBelow;
  ShowStatusLine();
  return false;
}

// The scan has run past the chapter's last line.
void ReportNothingFound() {
  console::ClearWindow();
  toolkit::UseStatusRow();
  console::ClearWindow();
  console::WriteText(NothingFound);
  toolkit::FallingSweep();
  toolkit::UsePageWindow();
  toolkit::lastKey = console::ReadKey();
  toolkit::FallingSweep();
  toolkit::RisingSweep();
  ShowStatusLine();
}

// The test of one column (0-based) of lines[current]: MatchAt when its character is
// the phrase's first. False when a hit there was shown and cancelled.
bool TestColumn(const ChapterLine& line, int start) {
  if (console::UpperCase(line.chars[start]) != searchText.chars[0]) return true;
  searchCol = static_cast<int16_t>(start + 1);
  MatchAt();
  return !matchFound || ShowHitAndAsk();
}

// Tests the flagged columns among the sixteen from base. False when a hit was
// cancelled. Kept out of line, so that the loop over a line's vectors stays small.
[[gnu::noinline]] bool TestFlaggedColumns(const ChapterLine& line, int base, Columns flagged) {
  ColumnHalves halves = std::bit_cast<ColumnHalves>(flagged);
  for (int half = 0; half < 2; ++half)
    for (uint64_t flags = halves[half] & HighBits; flags != 0; flags = WithoutFirstFlag(flags))
      if (!TestColumn(line, base + 8 * half + FirstFlaggedByte(flags))) return false;
  return true;
}

// Tests every column of lines[current] where the phrase fits, showing each hit.
// False when a hit was cancelled.
bool SearchLine() {
  const ChapterLine& line = lines[current];
  const int lastStart = line.length - searchText.length;  // 0-based
  if (searchText.length == 0 || lastStart < 0) return true;
  const int last = searchText.length - 1;
  // Vectors are read within the 80 characters of the slot.
  const int lastVectorStart = ChapterLine::capacity - ColumnsAtOnce - last;
  // A phrase of more than 65 characters, or one with letters the book's code page folds
  // beyond ASCII (which the 0x20 bit does not), is tested column by column.
  if (lastVectorStart < 0 || phraseFoldsBeyondAscii) {
    for (int start = 0; start <= lastStart; ++start)
      if (!TestColumn(line, start)) return false;
    return true;
  }
  const int middle = last / 2;
  const Byte firstAnyCase = searchText.chars[0] | 0x20;
  const Byte middleAnyCase = searchText.chars[middle] | 0x20;
  const Byte lastAnyCase = searchText.chars[last] | 0x20;
  auto flagColumns = [&line, middle, last, firstAnyCase, middleAnyCase, lastAnyCase](int base) -> Columns {
    return ((ColumnsAt(line, base) | 0x20) == firstAnyCase) &
           ((ColumnsAt(line, base + middle) | 0x20) == middleAnyCase) &
           ((ColumnsAt(line, base + last) | 0x20) == lastAnyCase);
  };

  int base = 0;
  for (; base + ColumnsAtOnce - 1 <= lastStart && base <= lastVectorStart; base += ColumnsAtOnce) {
    Columns flagged = flagColumns(base);
    if (AnyFlagged(flagged) && !TestFlaggedColumns(line, base, flagged)) return false;
  }
  if (base > lastStart) return true;
  // Fewer than sixteen columns are left: one more vector, ending with them or with the
  // slot, of which only the columns base..lastStart count.
  const int tail = base < lastVectorStart ? base : lastVectorStart;
  Columns flagged = flagColumns(tail) & (ColumnIndex >= static_cast<Byte>(base - tail)) &
                    (ColumnIndex <= static_cast<Byte>(lastStart - tail));
  return !AnyFlagged(flagged) || TestFlaggedColumns(line, tail, flagged);
}

}  // namespace

void MatchAt() {
  matchFound = true;
  const ChapterLine& line = lines[current];
  int column = searchCol;
  for (int k = 1; k < searchText.length; ++k) {
    ++column;
    if (column > line.length || console::UpperCase(line.chars[column - 1]) != searchText.chars[k]) {
      matchFound = false;
      return;
    }
  }
}

void SearchBuffer() {
  current = 1;
  while (current <= lastLine) {
    if (!SearchLine()) return;
    ++current;
    if (current > HighestSlotBeforeMove) PageForwardUntil(searchText.view());
  }
  ReportNothingFound();
}

void SearchCommand() {
  LoadChapterStart();
  current = 1;
  matchFound = false;
  console::ClearWindow();
  toolkit::DrawShadowBox(10, 5, 60, 2);
  toolkit::EnterBox(10, 5, 60, 2);
  toolkit::WriteCentredInBox(1, Prompt);
  console::MoveCursor(1, 2);
  console::ReadLineInput(searchText);
  for (int k = 0; k < searchText.length; ++k) searchText.chars[k] = console::UpperCase(searchText.chars[k]);
  phraseFoldsBeyondAscii = console::FoldsBeyondAscii(searchText.chars, searchText.length);
  toolkit::UseTextColours();
  console::ClearWindow();
  ShowLoadingMessage();
  SearchBuffer();
  // An extended key given as an answer leaves its scan code waiting; it goes too.
  toolkit::DiscardWaitingKeys();
  toolkit::lastKey = toolkit::NoKey;
}

}  // namespace viewer
