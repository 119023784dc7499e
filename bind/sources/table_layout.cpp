/*
 * Gathers a table's cells as their text arrives and writes them to the layout as finished lines.
 * Rows pile up in rows_ until End, which sets them in columns if they fit; once AddText has
 * counted too many bytes, streaming_ turns on and EndRow writes each row and drops it. The calls
 * run Begin, then rows, cells and text, then End, but a missing BeginRow, BeginCell or EndRow is
 * made good by the call that needs it.
 */
#include "bind/sources/table_layout.h"

#include <algorithm>

namespace bind {

void TableLayout::Begin() {
  open_ = true;
  streaming_ = false;
  inRow_ = false;
  rows_.clear();
  heldBytes_ = 0;
}

void TableLayout::BeginRow() {
  if (inRow_) EndRow();
  rows_.emplace_back();
  inRow_ = true;
}

void TableLayout::BeginCell(bool header) {
  if (!inRow_) BeginRow();
  Row& row = rows_.back();
  row.cells.emplace_back();
  // A row starts as a header row, and a single ordinary cell makes it an ordinary one for good.
  row.header = row.header && header;
  blankPending_ = false;
}

void TableLayout::AddText(std::string_view text) {
  if (!inRow_ || rows_.back().cells.empty()) {
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) return;  // white space between rows
    BeginCell(false);
  }
  std::string& cell = rows_.back().cells.back();
  for (size_t at = 0; at < text.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v') {
      blankPending_ = true;
      continue;
    }
    if (byte < 32 || byte == 127) continue;
    const bool latin = byte == 0xC2 && at + 1 < text.size();
    if (latin && text[at + 1] == '\xAD') {  // a soft hyphen shows nothing
      ++at;
      continue;
    }
    // A blank is written only once a visible character follows, so a cell neither starts nor ends
    // with one from a run, even when the run spans two calls.
    if (blankPending_ && !cell.empty()) cell += ' ';
    blankPending_ = false;
    if (latin && text[at + 1] == '\xA0') {  // a no-break space is a blank that no run swallows
      cell += ' ';
      ++at;
      continue;
    }
    cell += text[at];
  }
  // Counts the bytes that came in, dropped blanks included, not the size of the cells.
  heldBytes_ += text.size();
  if (streaming_ || heldBytes_ <= HeldTableBytes) return;
  streaming_ = true;  // too long to hold: the rows ended so far go out one to a line
  // The last row is still being filled, so it stays held and goes out in EndRow.
  for (size_t k = 0; k + 1 < rows_.size(); ++k) WriteRowLines(rows_[k]);
  rows_.erase(rows_.begin(), rows_.end() - 1);
}

void TableLayout::EndRow() {
  if (!inRow_) return;
  inRow_ = false;
  // Rows without cells are dropped, so each row written has at least one.
  if (rows_.back().cells.empty()) {
    rows_.pop_back();
    return;
  }
  if (!streaming_) return;
  WriteRowLines(rows_.back());
  rows_.clear();
}

void TableLayout::End() {
  EndRow();
  if (streaming_) {
    for (const Row& row : rows_) WriteRowLines(row);
  } else {
    WriteColumns();
  }
  rows_.clear();
  open_ = false;
}

void TableLayout::WriteColumns() {
  std::vector<int> widths;
  for (const Row& row : rows_) {
    if (row.cells.size() > widths.size()) widths.resize(row.cells.size(), 0);
    for (size_t k = 0; k < row.cells.size(); ++k) widths[k] = std::max(widths[k], ColumnsOf(row.cells[k]));
  }
  int total = 0;
  for (int width : widths) total += width + 2;
  // The last column needs no gap after it: widths 3 and 5 add up to 5 + 7 = 12 and take 10
  // columns.
  if (total - 2 > TextWidth - layout_.Indent()) {
    for (const Row& row : rows_) WriteRowLines(row);
    return;
  }
  // Only header rows at the top count; a later one gets no rule, nor does a table of headers
  // alone.
  size_t headers = 0;
  while (headers < rows_.size() && rows_[headers].header) ++headers;
  for (size_t r = 0; r < rows_.size(); ++r) {
    std::string line;
    for (size_t k = 0; k < rows_[r].cells.size(); ++k) {
      line += rows_[r].cells[k];
      // Padding is counted in columns, not bytes, as the two differ beyond ASCII.
      line.append(static_cast<size_t>(widths[k] - ColumnsOf(rows_[r].cells[k]) + 2), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    layout_.AddLaidOutLine(line);
    if (r + 1 == headers && headers < rows_.size()) {  // a rule under the header rows
      std::string rule;
      // A column whose cells are all empty still gets one dash.
      for (int width : widths) rule += std::string(static_cast<size_t>(std::max(width, 1)), '-') + "  ";
      rule.resize(rule.size() - 2);
      layout_.AddLaidOutLine(rule);
    }
  }
}

// One row, its cells after " | ", wrapped before a word; its continuations hang under it.
void TableLayout::WriteRowLines(const Row& row) {
  // Under a deep indent the room stays one column wider than the hang, so a continuation line can
  // hold text.
  const int room = std::max(TextWidth - layout_.Indent(), RowHang + 1);
  std::string line;
  int columns = 0;
  bool hasWord = false;
  auto next = [&] {
    layout_.AddLaidOutLine(line);
    line.assign(static_cast<size_t>(RowHang), ' ');
    columns = RowHang;
    hasWord = false;
  };
  auto place = [&](std::string_view word) {
    while (!word.empty()) {
      const int wordColumns = ColumnsOf(word);
      // A word after another also needs its blank: with 70 columns used and room 79, a word of 8
      // fits and one of 9 moves on.
      if ((hasWord ? columns + 1 : columns) + wordColumns <= room) {
        if (hasWord) line += ' ';
        line += word;
        columns += wordColumns + (hasWord ? 1 : 0);
        hasWord = true;
        return;
      }
      if (!hasWord) {  // longer than a line: cut
        const size_t bytes = BytesOfColumns(word, room - columns);
        line += word.substr(0, bytes);
        word.remove_prefix(bytes);
      }
      next();
    }
  };
  for (size_t k = 0; k < row.cells.size(); ++k) {
    // The bar is placed as a word of its own, so a line may break on either side of it.
    if (k > 0) place("|");
    std::string_view cell = row.cells[k];
    while (!cell.empty()) {
      const size_t end = std::min(cell.find(' '), cell.size());
      if (end > 0) place(cell.substr(0, end));
      cell.remove_prefix(std::min(end + 1, cell.size()));
    }
  }
  if (hasWord) layout_.AddLaidOutLine(line);
}

}  // namespace bind
