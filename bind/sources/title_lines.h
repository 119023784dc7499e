#pragma once
// Titles made from what a source says of itself: the title box's lines from a book's
// title and authors, and chapter titles with their blanks squeezed.
#include <string>
#include <string_view>
#include <vector>

namespace bind {

constexpr int TitleBoxWidth = 34;  // the columns of a title line
constexpr int TitleBoxLines = 5;

// The title wrapped to lines of at most 34 characters (at most three, the third cut),
// then, if there is room, a blank line and the authors (cut to 34). UTF-8.
std::vector<std::string> TitleBoxText(std::string_view title, std::string_view authors);

// White space collapsed to single blanks, none at the ends; UTF-8.
std::string SqueezeBlanks(std::string_view text);

// The first `characters` characters of UTF-8 text.
std::string CutToCharacters(std::string_view text, int characters);

}  // namespace bind
