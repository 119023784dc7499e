#include "bind/conversion/transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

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
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return transliterator.get();
}

}  // namespace

std::string Transliterate(const std::u32string& text) {
  icu::UnicodeString unicode;
  for (char32_t c : text) unicode.append(static_cast<UChar32>(c));
  icu::Transliterator* transliterator = LatinTransliterator();
  if (transliterator != nullptr) transliterator->transliterate(unicode);
  std::string utf8;
  unicode.toUTF8String(utf8);
  return utf8;
}

}  // namespace bind
