/*
 * Turns screen cells into text, one byte per cell, with rows and columns counted from 1.
 */
#include "tests/support/screen_text.h"

#include "console/screen/screen_model.h"

namespace testing_support {

std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= console::ScreenColumns; ++column)
    text += static_cast<char>(console::CellAt(column, row).glyph);
  return text;
}

std::string TrimmedRow(int row) {
  std::string text = RowText(row);
  size_t end = text.find_last_not_of(' ');
  // "AB" and 78 blanks give end 1, so two bytes stay.
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ScreenDump() {
  std::string dump;
  // The bar shows where trailing blanks end.
  for (int row = 1; row <= console::ScreenRows; ++row) dump += RowText(row) + "|\n";
  return dump;
}

}  // namespace testing_support
