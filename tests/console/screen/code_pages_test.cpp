// The national code pages' tables, held to ICU's converters, and the screen's code page.
#include "console/screen/code_pages.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "console/screen/code_page_437.h"

namespace {

using console::Byte;

// The character ICU's converter for page gives byte, or 0 when it has none.
char32_t IcuCharacter(int page, Byte byte) {
  UErrorCode status = U_ZERO_ERROR;
  const std::string name = "ibm-" + std::to_string(page);
  std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(name.c_str(), &status), ucnv_close);
  EXPECT_TRUE(U_SUCCESS(status)) << name;
  if (U_FAILURE(status)) return 0;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  const char bytes[1] = {static_cast<char>(byte)};
  UChar out[4];
  const int32_t length = ucnv_toUChars(converter.get(), out, 4, bytes, 1, &status);
  if (U_FAILURE(status) || length != 1) return 0;
  return out[0];
}

TEST(CodePages, TheUpperHalvesAreIcusConvertersWhereTheyHaveACharacter) {
  for (int page : console::CodePages()) {
    if (page == console::DefaultCodePage) continue;
    for (int byte = 128; byte < 255; ++byte) {
      SCOPED_TRACE(std::to_string(page) + " byte " + std::to_string(byte));
      const char32_t icu = IcuCharacter(page, static_cast<Byte>(byte));
      const char32_t ours = console::CodePageGlyph(page, static_cast<Byte>(byte));
      // Where ICU has none, the reader shows what 437 shows.
      EXPECT_EQ(ours, icu != 0 ? icu : console::CodePage437Glyph(static_cast<Byte>(byte)));
    }
  }
}

TEST(CodePages, BelowTheUpperHalfAndAt255EveryPageShowsWhat437Shows) {
  for (int page : console::CodePages())
    for (int byte : {0, 1, 7, 13, 20, 21, 26, 65, 126, 127, 255})
      EXPECT_EQ(console::CodePageGlyph(page, static_cast<Byte>(byte)),
                console::CodePage437Glyph(static_cast<Byte>(byte)))
          << page << " " << byte;
}

TEST(CodePages, EachCharacterOfAPageIsFoundAgainAsItsByte) {
  for (int page : console::CodePages())
    for (int byte = 128; byte < 255; ++byte) {
      const char32_t c = console::CodePageGlyph(page, static_cast<Byte>(byte));
      if (page == 857 && (byte == 0xD5 || byte == 0xE7 || byte == 0xF2)) continue;  // empty in 857
      EXPECT_EQ(console::CodePageByte(page, c), byte) << page << " " << byte;
    }
  EXPECT_EQ(console::CodePageByte(866, U'\u0436'), 0xA6);  // ж
  EXPECT_EQ(console::CodePageByte(437, U'\u0436'), -1);
  EXPECT_EQ(console::CodePageByte(737, U'\u03A8'), 0x96);  // Ψ
  EXPECT_EQ(console::CodePageByte(866, U'A'), -1);          // ASCII is no look-up
}

// The bytes the reader draws its own frames, shadows and blank markers with show the
// same glyph in every page.
TEST(CodePages, TheFramesShadowsAndMarkersLookAlikeInEveryPage) {
  for (Byte byte : {Byte{0}, Byte{201}, Byte{205}, Byte{187}, Byte{186}, Byte{200}, Byte{188}, Byte{219}})
    for (int page : console::CodePages())
      EXPECT_EQ(console::CodePageGlyph(page, byte), console::CodePage437Glyph(byte)) << page << " " << int{byte};
}

TEST(CodePages, TheScreenShowsItsPageAndTakesTypedCharactersIntoIt) {
  console::SetScreenCodePage(866);
  EXPECT_EQ(console::ScreenCodePage(), 866);
  EXPECT_EQ(console::ScreenGlyph(0x80), U'\u0410');  // А
  EXPECT_EQ(console::ScreenGlyph(201), U'\u2554');
  EXPECT_EQ(console::ScreenByte(U'\u0416'), 0x86);    // Ж
  EXPECT_EQ(console::ScreenByte(U'\u00E9'), -1);      // é: not in 866
  console::SetScreenCodePage(862);                    // not one the reader shows: unchanged
  EXPECT_EQ(console::ScreenCodePage(), 866);
  console::SetScreenCodePage(437);
  EXPECT_EQ(console::ScreenGlyph(0x80), U'\u00C7');
  EXPECT_EQ(console::ScreenByte(U'\u00E9'), 0x82);
}

// A page's letter pairs are ICU's simple upper case where both letters are in the page
// beyond ASCII; ASCII folds A to Z alone; 437 folds nothing else.
TEST(CodePages, UpperCaseFoldsEachPagesOwnLetterPairs) {
  for (int page : console::CodePages())
    for (int byte = 128; byte < 255; ++byte) {
      const char32_t glyph = console::CodePageGlyph(page, static_cast<Byte>(byte));
      const int upper = console::CodePageByte(page, static_cast<char32_t>(u_toupper(static_cast<UChar32>(glyph))));
      const bool empty = page == 857 && (byte == 0xD5 || byte == 0xE7 || byte == 0xF2);
      const int expected = page == 437 || empty || upper < 128 ? byte : upper;
      EXPECT_EQ(console::CodePageUpper(page, static_cast<Byte>(byte)), expected) << page << " " << byte;
    }
  for (int page : console::CodePages()) {
    EXPECT_EQ(console::CodePageUpper(page, 'q'), 'Q');
    EXPECT_EQ(console::CodePageUpper(page, '{'), '{');
  }
  console::SetScreenCodePage(866);
  EXPECT_EQ(console::UpperCase(0xA6), 0x86);  // ж, Ж
  EXPECT_EQ(console::UpperCase(0xEF), 0x9F);  // я, Я
  EXPECT_EQ(console::UpperCase(0x86), 0x86);
  EXPECT_EQ(console::UpperCase('h'), 'H');
  console::SetScreenCodePage(850);
  EXPECT_EQ(console::UpperCase(0x82), 0x90);  // é, É
  EXPECT_EQ(console::UpperCase(0xD5), 0xD5);  // ı stays: ASCII folds A to Z alone
  console::SetScreenCodePage(437);
  EXPECT_EQ(console::UpperCase(0x82), 0x82);
  EXPECT_EQ(console::UpperCase(0xA4), 0xA4);
}

}  // namespace
