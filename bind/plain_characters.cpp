#include "bind/plain_characters.h"

namespace bind {

namespace {

struct Replacement {
  char32_t code;
  std::string_view plain;
};

// Single characters whose stand-in is not simply their base letter.
constexpr Replacement replacements[] = {
    // Latin-1 signs
    {U'\u00A6', "|"}, {U'\u00A8', "\""}, {U'\u00A9', "(c)"}, {U'\u00AD', ""}, {U'\u00AE', "(R)"},
    {U'\u00AF', "-"}, {U'\u00B3', "3"}, {U'\u00B4', "'"}, {U'\u00B8', ","}, {U'\u00B9', "1"},
    {U'\u00BE', "3/4"}, {U'\u00D7', "x"}, {U'\u00DE', "Th"}, {U'\u00FE', "th"},
    // letters written as two
    {U'\u0132', "IJ"}, {U'\u0133', "ij"}, {U'\u0152', "OE"}, {U'\u0153', "oe"},
    {U'\uFB00', "ff"}, {U'\uFB01', "fi"}, {U'\uFB02', "fl"}, {U'\uFB03', "ffi"}, {U'\uFB04', "ffl"},
    // modifier letters
    {U'\u02BC', "'"}, {U'\u02C6', "^"}, {U'\u02DC', "~"},
    // dashes, quotes and other punctuation
    {U'\u2010', "-"}, {U'\u2011', "-"}, {U'\u2012', "-"}, {U'\u2013', "-"}, {U'\u2014', "-"},
    {U'\u2015', "-"}, {U'\u2018', "'"}, {U'\u2019', "'"}, {U'\u201A', "'"}, {U'\u201B', "'"},
    {U'\u201C', "\""}, {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u201F', "\""}, {U'\u2020', "+"},
    {U'\u2021', "+"}, {U'\u2022', "\xF9"}, {U'\u2024', "."}, {U'\u2025', ".."}, {U'\u2026', "..."},
    {U'\u2032', "'"}, {U'\u2033', "\""}, {U'\u2035', "`"}, {U'\u2039', "<"}, {U'\u203A', ">"},
    {U'\u203C', "!!"}, {U'\u2044', "/"},
    // spaces and marks that show nothing
    {U'\u200B', ""}, {U'\u200C', ""}, {U'\u200D', ""}, {U'\u202F', " "}, {U'\u205F', " "},
    {U'\u2060', ""}, {U'\u3000', " "}, {U'\uFEFF', ""},
    // signs
    {U'\u20AC', "EUR"}, {U'\u2116', "No"}, {U'\u2122', "TM"}, {U'\u2190', "<-"}, {U'\u2192', "->"},
    {U'\u2194', "<->"}, {U'\u21D0', "<="}, {U'\u21D2', "=>"}, {U'\u2212', "-"}, {U'\u2215', "/"},
    {U'\u2217', "*"}, {U'\u2223', "|"},
};

// The base letters of U+00C0..U+00FF and U+0100..U+017F, whatever code page 437 has of
// them; '?' where the character is no letter with an accent.
constexpr std::string_view latin1Letters = "AAAAAAACEEEEIIIIDNOOOOO?OUUUUY?saaaaaaaceeeeiiiidnooooo?ouuuuy?y";
constexpr std::string_view latinExtendedLetters =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

std::optional<std::string_view> BaseLetter(std::string_view letters, char32_t first, char32_t c) {
  const size_t index = c - first;
  if (letters[index] == '?') return std::nullopt;
  return letters.substr(index, 1);
}

// The ASCII characters in their full-width forms (U+FF01..U+FF5E).
constexpr char32_t FullWidthFirst = U'\uFF01', FullWidthLast = U'\uFF5E';
constexpr std::string_view printableAscii =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

}  // namespace

std::optional<std::string_view> NearestPlain(char32_t c) {
  for (const Replacement& replacement : replacements)
    if (replacement.code == c) return replacement.plain;
  if (c >= U'\u00C0' && c <= U'\u00FF') return BaseLetter(latin1Letters, U'\u00C0', c);
  if (c >= U'\u0100' && c <= U'\u017F') return BaseLetter(latinExtendedLetters, U'\u0100', c);
  if (c >= U'\u0300' && c <= U'\u036F') return "";  // combining accents: the letter before stays
  if (c >= U'\u2000' && c <= U'\u200A') return " ";  // the spaces of typesetting
  if (c >= FullWidthFirst && c <= FullWidthLast) return printableAscii.substr(c - FullWidthFirst, 1);
  return std::nullopt;
}

}  // namespace bind
