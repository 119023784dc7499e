#pragma once
// A file's bytes read whole, for the tests that compare what a program wrote.
#include <string>

namespace testing_support {

// The bytes of the file at path; empty when it cannot be read.
std::string FileBytes(const std::string& path);

}  // namespace testing_support
