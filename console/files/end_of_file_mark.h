#pragma once
// A byte 26 (Ctrl-Z) ends the data of a text file (text_file.h): nothing after it is
// ever read. For the book check: whether a file's data ends so before its last byte.
#include <string_view>

namespace console {

// The line of a file of the book's folder on which its first byte 26 stands, counted
// from 1 as ReadTextLine counts lines (each carriage return ends one), when anything but
// further 26s follows it. 0 when the file has no byte 26, nothing but 26s after the
// first, or cannot be read.
long long EarlyEndMarkLine(std::string_view name);

}  // namespace console
