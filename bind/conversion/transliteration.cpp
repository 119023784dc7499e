#include "bind/conversion/transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace bind {

namespace {

// Made on first use: creating it takes ICU some milliseconds that plain text never needs.
icu::Transliterator* LatinTransliterator() {
  static const std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return transliterator.get();
}

}  // namespace

std::string Transliterated(char32_t c) {
  icu::UnicodeString text(static_cast<UChar32>(c));
  icu::Transliterator* transliterator = LatinTransliterator();
  if (transliterator != nullptr) transliterator->transliterate(text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace bind
