#pragma once
// The names chapter files get in the book: the chapter's number in two digits, then up to
// six letters and digits of the text file's own name in lower case, then ".txt": so
// "notes/The Harbour.md" as chapter 3 is "03thehar.txt". At most 12 characters, unique
// within the book, and listed by a folder listing in chapter order.
#include <string>
#include <string_view>

namespace bind {

constexpr int FileNameLength = 12;  // what the reader keeps of a file name

// The name for chapter number (1..20) made from the text file at path.
std::string ChapterFileName(std::string_view path, int number);

}  // namespace bind
