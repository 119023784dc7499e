#include "bind/conversion/korean_romanization.h"

#include <string_view>

namespace bind {

namespace {

constexpr char32_t FirstSyllable = U'\uAC00', LastSyllable = U'\uD7A3';
constexpr int Medials = 21, Finals = 28;
constexpr int SilentInitial = 11;  // ㅇ: the syllable starts with its vowel
constexpr int InitialR = 5;        // ㄹ

constexpr std::string_view initials[19] = {"g", "kk", "n", "d", "tt", "r", "m", "b", "pp", "s",
                                           "ss", "", "j", "jj", "ch", "k", "t", "p", "h"};
constexpr std::string_view medials[Medials] = {"a",  "ae", "ya", "yae", "eo", "e",  "yeo", "ye", "o",  "wa", "wae",
                                               "oe", "yo", "u",  "wo",  "we", "wi", "yu",  "eu", "ui", "i"};
// A final before a consonant or at the end of the word.
constexpr std::string_view finals[Finals] = {"",  "k", "k", "k", "n", "n", "n", "t", "l", "k", "m", "l", "l", "l",
                                             "p", "l", "m", "p", "p", "t", "t", "ng", "t", "t", "k", "t", "p", "t"};
// A final before a vowel: what stays in its syllable, and what the next one starts with.
struct Carried {
  std::string_view stays, moves;
};
constexpr Carried carried[Finals] = {
    {"", ""},   {"", "g"},  {"", "kk"}, {"k", "s"}, {"", "n"},  {"n", "j"}, {"", "n"},  {"", "d"},  {"", "r"},  {"l", "g"},
    {"l", "m"}, {"l", "b"}, {"l", "s"}, {"l", "t"}, {"l", "p"}, {"", "r"},  {"", "m"},  {"", "b"},  {"p", "s"}, {"", "s"},
    {"", "ss"}, {"ng", ""}, {"", "j"},  {"", "ch"}, {"", "k"},  {"", "t"},  {"", "p"},  {"", ""},
};

}  // namespace

bool IsHangulSyllable(char32_t c) { return c >= FirstSyllable && c <= LastSyllable; }

std::string RomanizedKorean(const std::u32string& syllables) {
  std::string latin;
  std::string_view carriedOver;
  bool afterL = false;  // the syllable before ended in an l sound
  for (size_t k = 0; k < syllables.size(); ++k) {
    const int index = static_cast<int>(syllables[k] - FirstSyllable);
    const int initial = index / (Medials * Finals), medial = index / Finals % Medials, final = index % Finals;
    if (initial == SilentInitial) latin += carriedOver;
    else latin += initial == InitialR && afterL ? "l" : initials[initial];
    latin += medials[medial];
    const bool vowelNext = k + 1 < syllables.size() &&
                           static_cast<int>(syllables[k + 1] - FirstSyllable) / (Medials * Finals) == SilentInitial;
    const std::string_view ending = vowelNext ? carried[final].stays : finals[final];
    latin += ending;
    carriedOver = vowelNext ? carried[final].moves : std::string_view();
    afterL = ending == "l";
  }
  return latin;
}

}  // namespace bind
