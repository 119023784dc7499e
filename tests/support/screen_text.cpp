#include "tests/support/screen_text.h"

#include "console/screen_model.h"

namespace testing_support {

std::string TrimmedRow(int row) {
  std::string text = console::RowText(row);
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ScreenDump() {
  std::string dump;
  for (int row = 1; row <= 25; ++row) dump += console::RowText(row) + "|\n";
  return dump;
}

}  // namespace testing_support
