#pragma once
// Hangul syllables in the Revised Romanization of Korean: each letter as it sounds where
// it stands (g, d, b, r before a vowel; k, t, p, l before a consonant or at the end), a
// final consonant carried over to a syllable that starts with a vowel (한국어 hangugeo),
// ㄹ after ㄹ as ll.
#include <string>

namespace bind {

bool IsHangulSyllable(char32_t c);

// The syllables of text (all of them Hangul syllables) in Latin letters.
std::string RomanizedKorean(const std::u32string& syllables);

}  // namespace bind
