#pragma once
// Characters of other scripts written in Latin letters, through ICU: "Any-Latin;
// Latin-ASCII" makes Cyrillic, Greek, kana and hanzi readable, and Latin letters code page
// 437 lacks their plain forms.
#include <string>

namespace bind {

// The UTF-8 the transliteration makes of text: what it knows no other way to write stays
// as it was.
std::string Transliterate(const std::u32string& text);

}  // namespace bind
