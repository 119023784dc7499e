#include "bind/conversion/transliteration.h"

#include "bind/conversion/korean_romanization.h"

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

extern "C" {
#include <libkakasi.h>
}

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace bind {

namespace {

// What ICU allocates while it makes the transliterator is about a megabyte.
constexpr size_t TransliteratorRoom = 4 << 20;

// Made on first use: creating it takes ICU some milliseconds that plain text never needs.
icu::Transliterator* LatinTransliterator() {
  static const std::unique_ptr<icu::Transliterator> transliterator = [] {
    // ICU does not survive an allocation that fails while it builds its registry of
    // transliterators: room for it is made sure of first, so that too little memory is a
    // fault told like any other.
    void* room = std::malloc(TransliteratorRoom);
    if (room == nullptr) throw std::bad_alloc();
    std::free(room);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Russian-Latin/BGN; Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return transliterator.get();
}

bool IsKana(char32_t c) { return c >= U'\u3040' && c <= U'\u30FF'; }

bool IsKanji(char32_t c) { return (c >= U'\u4E00' && c <= U'\u9FFF') || (c >= U'\u3400' && c <= U'\u4DBF'); }

// kakasi sets its signs apart like words ("michi ."); punctuation stands against the word.
icu::UnicodeString WithPunctuationClosedUp(const icu::UnicodeString& text) {
  const icu::UnicodeString closing(u".,!?;:)]"), opening(u"([");
  icu::UnicodeString closed;
  for (int32_t k = 0; k < text.length(); ++k) {
    const bool blank = text[k] == u' ';
    if (blank && k + 1 < text.length() && closing.indexOf(text[k + 1]) >= 0) continue;
    if (blank && k > 0 && opening.indexOf(text[k - 1]) >= 0) continue;
    closed.append(text[k]);
  }
  return closed;
}

// kakasi's readings, words apart: kanji, hiragana, katakana and their signs in ASCII.
// It reads and writes EUC-JP; what EUC-JP lacks is left for ICU.
bool ReadJapanese(icu::UnicodeString& text) {
  static const bool ready = [] {
    const char* options[] = {"kakasi", "-Ja", "-Ha", "-Ka", "-Ea", "-ka", "-s"};
    return kakasi_getopt_argv(7, const_cast<char**>(options)) == 0;
  }();
  if (!ready) return false;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("EUC-JP", &status);
  if (U_FAILURE(status)) return false;
  std::string euc(static_cast<size_t>(text.length()) * 4 + 1, '\0');
  const int32_t length = text.extract(euc.data(), static_cast<int32_t>(euc.size()), converter, status);
  bool read = false;
  if (U_SUCCESS(status)) {
    euc.resize(static_cast<size_t>(length));
    if (char* answer = kakasi_do(euc.data())) {
      status = U_ZERO_ERROR;
      icu::UnicodeString latin(answer, -1, converter, status);
      kakasi_free(answer);
      if (U_SUCCESS(status)) {
        text = WithPunctuationClosedUp(latin);
        read = true;
      }
    }
  }
  ucnv_close(converter);
  return read;
}

}  // namespace

std::string Transliterate(const std::u32string& text, bool japanese) {
  icu::UnicodeString unicode;
  for (size_t k = 0; k < text.size();) {
    if (!IsHangulSyllable(text[k])) {
      unicode.append(static_cast<UChar32>(text[k++]));
      continue;
    }
    std::u32string word;
    while (k < text.size() && IsHangulSyllable(text[k])) word += text[k++];
    unicode.append(icu::UnicodeString::fromUTF8(RomanizedKorean(word)));
  }
  if (std::ranges::any_of(text, IsKana) || (japanese && std::ranges::any_of(text, IsKanji))) ReadJapanese(unicode);
  icu::Transliterator* transliterator = LatinTransliterator();
  if (transliterator != nullptr) transliterator->transliterate(unicode);
  std::string utf8;
  unicode.toUTF8String(utf8);
  return utf8;
}

}  // namespace bind
