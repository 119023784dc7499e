/*
 * Makes a temporary folder the current directory for as long as a BookFolder lives, and writes
 * files there byte for byte. The current directory belongs to the whole process, so BookFolders
 * that overlap must be destroyed in reverse order.
 */
#include "tests/support/book_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

BookFolder::BookFolder() : path_(folder_.path()), previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(path_);
}

BookFolder::~BookFolder() {
  std::error_code ignored;
  // This overload reports a failure through the error code instead of throwing, which a destructor
  // must not do.
  std::filesystem::current_path(previous_, ignored);
}

void BookFolder::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ + "/" + std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BookFolder::WriteLines(std::string_view name, std::initializer_list<std::string_view> lines) const {
  std::string bytes;
  for (std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  Write(name, bytes);
}

// A count of 0 or less gives an empty string.
std::string NumberedLines(std::string_view name, long long count) {
  std::string bytes;
  for (long long k = 1; k <= count; ++k) {
    bytes += name;
    bytes += ' ';
    bytes += std::to_string(k);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace testing_support
