#pragma once
// A table laid out for the 79-column page. Where its columns fit, each is as wide as its
// widest cell, two blanks apart, with a rule of dashes under a row of header cells; else
// each row is a line of its own, its cells after " | ", and a row longer than the page goes
// on in lines indented under it, so that no continuation reads as a row. The rows are held
// until the table ends, HeldTableBytes of them at most: a longer table goes on a row to a
// line from there on.
#include <string>
#include <string_view>
#include <vector>

#include "bind/sources/text_layout.h"

namespace bind {

constexpr size_t HeldTableBytes = 32768;
constexpr int RowHang = 4;  // the indent of a row's continuation lines

class TableLayout {
 public:
  explicit TableLayout(TextLayout& layout) : layout_(layout) {}

  // A table begins (a table inside another's cell is part of that cell: see Open).
  void Begin();
  bool Open() const { return open_; }
  void BeginRow();
  void BeginCell(bool header);
  // Text of the cell begun (UTF-8): runs of white space become one blank.
  void AddText(std::string_view text);
  void EndRow();
  // Writes what is held and ends the table.
  void End();

 private:
  struct Row {
    std::vector<std::string> cells;
    bool header = true;
  };
  void WriteColumns();
  void WriteRowLines(const Row& row);

  TextLayout& layout_;
  bool open_ = false;
  bool streaming_ = false;   // past HeldTableBytes: each row written as it ends
  bool inRow_ = false;
  std::vector<Row> rows_;
  size_t heldBytes_ = 0;
  bool blankPending_ = false;
};

}  // namespace bind
