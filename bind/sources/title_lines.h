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

// Whether text holds anything but blanks, tabs, line ends and form feeds.
bool HasVisibleText(std::string_view text);

// A title a source gave (UTF-8), its blanks squeezed and without the link marks pages
// put after their headings ("Built-in Types \u00B6").
std::string CleanTitle(std::string_view text);

// The first `characters` characters of UTF-8 text.
std::string CutToCharacters(std::string_view text, int characters);

// Text cut to at most `characters` characters before a word (a word longer than all of
// them is cut where it must be), without blanks or a dangling ",", ":", ";" or "-" at its
// end. Characters are UTF-8 ones when utf8, else single bytes (code page 437).
std::string CutAtWord(std::string_view text, int characters, bool utf8);

// Whether a line may name its chapter: not an image's alt text ("[image: ...]"), not an
// address alone, not a row of links ("Home | Up | Next"), and with a letter or a digit in
// it (or a character beyond ASCII, which may be one). ASCII is all it tells apart, so it
// serves UTF-8 and the code pages alike.
bool MayTitleAChapter(std::string_view line);

// Whether text holds a letter or a digit (or a character beyond ASCII, which may be one).
bool HasLetterOrDigit(std::string_view text);

// Whether a title names a page that only leads to others: a navigation bar or sidebar,
// a table of contents ("Navigation", "Contents", "Table of Contents", "Next topic" ...),
// in any case, a ':' after it or not.
bool IsNavigationTitle(std::string_view title);

}  // namespace bind
