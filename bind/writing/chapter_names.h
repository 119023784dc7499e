#pragma once
// The names chapter files get in the book: the chapter's number in two digits, then up to
// six letters and digits of the text file's own name in lower case, then ".txt": so
// "notes/The Harbour.md" as chapter 3 is "03thehar.txt" (and "notes.txt.gz" as chapter 1
// "01notes.txt", "GFDL-1.2" as chapter 6 "06gfdl12.txt"). Where that name is taken, a
// number ends the letters instead ("03theha1.txt"). At most 12 characters, and listed by
// a folder listing in chapter order.
#include <string>
#include <string_view>

namespace bind {

constexpr size_t FileNameLength = 12;  // what the reader keeps of a file name
constexpr int NameVariants = 1000;     // variant numbers 0..999

// The name for chapter number (1..99) made from the text file at path; variant 0 is the
// plain one, the others end in their number.
std::string ChapterFileName(std::string_view path, int number, int variant = 0);

// Whether two file names differ at most in the case of ASCII letters: the reader opens
// one for the other, and a folder that ignores case holds them as one file.
bool NamesAlike(std::string_view one, std::string_view other);

}  // namespace bind
