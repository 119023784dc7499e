#include "bind/conversion/stand_ins.h"

namespace bind {

namespace {

struct Replacement {
  char32_t code;
  std::string_view plain;
};

// Single characters, the transliteration's own answer worse or missing.
constexpr Replacement replacements[] = {
    // Latin-1 signs
    {U'\u00A6', "|"}, {U'\u00A8', "\""}, {U'\u00AD', ""}, {U'\u00AF', "-"}, {U'\u00B3', "3"},
    {U'\u00B4', "'"}, {U'\u00B8', ","}, {U'\u00B9', "1"}, {U'\u00BE', "3/4"}, {U'\u00D7', "x"},
    {U'\u00DE', "Th"},
    // signs 437 has only as the pictures of controls, which a chapter leaves out
    {U'\u00A7', "SS"}, {U'\u00B6', "P"},
    // punctuation
    {U'\u2020', "+"}, {U'\u2021', "+"}, {U'\u2022', "\xF9"}, {U'\u2035', "`"},
    // marks and spaces that show nothing
    {U'\u200B', ""}, {U'\u200C', ""}, {U'\u200D', ""}, {U'\u2060', ""}, {U'\uFEFF', ""},
    // signs
    {U'\u20AC', "EUR"}, {U'\u2122', "TM"}, {U'\u21D0', "<="}, {U'\u21D2', "=>"}, {U'\u21D4', "<=>"},
    {U'\u2217', "*"}, {U'\u2605', "*"}, {U'\u2606', "*"}, {U'\u2713', "v"}, {U'\u2714', "v"},
    {U'\u2717', "x"}, {U'\u2718', "x"},
    // box drawing: heavy lines as single ones, dashed lines whole
    {U'\u2501', "\xC4"}, {U'\u2503', "\xB3"}, {U'\u2504', "\xC4"}, {U'\u2505', "\xC4"}, {U'\u2506', "\xB3"},
    {U'\u2507', "\xB3"}, {U'\u2508', "\xC4"}, {U'\u2509', "\xC4"}, {U'\u250A', "\xB3"}, {U'\u250B', "\xB3"},
    {U'\u254C', "\xC4"}, {U'\u254D', "\xC4"}, {U'\u254E', "\xB3"}, {U'\u254F', "\xB3"},
    // rounded corners as square ones
    {U'\u256D', "\xDA"}, {U'\u256E', "\xBF"}, {U'\u256F', "\xD9"}, {U'\u2570', "\xC0"},
};

// U+250C..U+254B: the corners, tees and crosses in their heavy and half-heavy forms,
// four of each, written as the single-line form.
constexpr std::string_view heavyJoints =
    "\xDA\xDA\xDA\xDA\xBF\xBF\xBF\xBF\xC0\xC0\xC0\xC0\xD9\xD9\xD9\xD9"
    "\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xC3\xB4\xB4\xB4\xB4\xB4\xB4\xB4\xB4"
    "\xC2\xC2\xC2\xC2\xC2\xC2\xC2\xC2\xC1\xC1\xC1\xC1\xC1\xC1\xC1\xC1"
    "\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5\xC5";
constexpr char32_t HeavyJointsFirst = U'\u250C';

}  // namespace

std::optional<std::string_view> StandIn(char32_t c) {
  for (const Replacement& replacement : replacements)
    if (replacement.code == c) return replacement.plain;
  if (c >= U'\u0300' && c <= U'\u036F') return "";  // combining accents: the letter before stays
  if (c >= HeavyJointsFirst && c < HeavyJointsFirst + heavyJoints.size())
    return heavyJoints.substr(c - HeavyJointsFirst, 1);
  return std::nullopt;
}

}  // namespace bind
