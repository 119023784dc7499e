#pragma once
// Characters of other scripts written in Latin letters. Through ICU: Russian Cyrillic as
// BGN writes it (zh, sh, shch, ch, ya: the letters that tell words apart are kept), then
// "Any-Latin; Latin-ASCII" for Greek, the other scripts and the Latin letters a code page
// lacks. Japanese (a run with kana in it, or kanji of a text known to be Japanese) is read
// by kakasi first, so that its kanji get Japanese readings, not Chinese ones; Korean is
// written in the Revised Romanization (korean_romanization.h).
#include <string>

namespace bind {

// The UTF-8 the transliteration makes of text: what it knows no other way to write stays
// as it was. japanese: the text is known to be Japanese, so that kanji without kana
// beside them are read as Japanese too.
std::string Transliterate(const std::u32string& text, bool japanese = false);

}  // namespace bind
