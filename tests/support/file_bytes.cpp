/*
 * Pours a file's stream buffer into a string; an unopened file leaves it empty.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <sstream>

namespace testing_support {

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace testing_support
