#pragma once
// Characters of other scripts written in Latin letters, through ICU: "Any-Latin;
// Latin-ASCII" makes Cyrillic, Greek, kana and hanzi readable, and Latin letters
// code page 437 lacks their plain forms.
#include <string>

namespace bind {

// The UTF-8 the transliteration makes of c: empty when it makes nothing of it (or the
// character itself when it knows no other way to write it).
std::string Transliterated(char32_t c);

}  // namespace bind
