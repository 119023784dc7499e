// A passing file holds what it is given in order, each line ended by CR LF, whatever the
// lengths of the lines and pieces beside the size it writes at once.
#include "bind/writing/passing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"

namespace {

TEST(PassingFile, HoldsLinesAndPiecesOfEveryLengthInOrder) {
  testing_support::BookFolder folder;
  const int descriptor = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  std::string expected, name;
  {
    bind::PassingFile file(descriptor, "book/01a.txt");
    name = file.Name();
    EXPECT_TRUE(file.IsEmpty());
    const std::vector<size_t> lengths = {0, 1, 79, 65533, 0, 65534, 65535, 65536, 70000, 3, 200000};
    for (size_t k = 0; k < 3000; ++k) {  // short lines across many a full buffer
      const std::string line(k % 81, static_cast<char>('a' + k % 26));
      file.TakeLine(line);
      expected += line + "\r\n";
    }
    for (size_t k = 0; k < lengths.size(); ++k) {
      const std::string bytes(lengths[k], static_cast<char>('A' + k));
      if (k % 2 == 0) {
        file.TakeLine(bytes);
        expected += bytes + "\r\n";
      } else {
        file.Write(bytes);
        expected += bytes;
      }
    }
    EXPECT_FALSE(file.IsEmpty());
    file.Close();
  }
  close(descriptor);
  EXPECT_EQ(testing_support::FileBytes(name), expected);
}

}  // namespace
