#pragma once
// A temporary folder that becomes the current directory for one test, with helpers
// to write the book's files into it. The old directory comes back on destruction.
#include <string>
#include <string_view>

#include "tests/support/temporary_folder.h"

namespace testing_support {

class BookFolder {
 public:
  BookFolder();
  ~BookFolder();
  BookFolder(const BookFolder&) = delete;
  BookFolder& operator=(const BookFolder&) = delete;

  // Writes bytes exactly as given.
  void Write(std::string_view name, std::string_view bytes) const;
  // Writes the lines, each ended by CR LF.
  void WriteLines(std::string_view name, std::initializer_list<std::string_view> lines) const;
  const std::string& path() const { return path_; }

 private:
  TemporaryFolder folder_;  // removed after the old directory is back
  std::string path_;
  std::string previous_;
};

// Lines "name 1" .. "name count", each ended by CR LF.
std::string NumberedLines(std::string_view name, long long count);

}  // namespace testing_support
