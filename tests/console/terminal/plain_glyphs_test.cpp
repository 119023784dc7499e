// The plain stand-ins for code page 437 glyphs on a terminal without Unicode: the nearest
// ASCII character for every code, and the terminal's line-drawing pieces for box parts,
// shades and blocks, so that frames still look like frames.
#include "console/terminal/plain_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::Byte;
using console::PlainGlyphFor;

TEST(PlainGlyphsTest, GivesTheNearestAsciiCharacter) {
  struct Case {
    int code;
    char ascii;
  };
  const Case cases[] = {
      {0, ' '},   {1, 'o'},   {2, 'O'},   {3, '*'},   {7, '*'},   {9, 'o'},   {11, '?'},  {13, '?'},
      {16, '>'},  {17, '<'},  {19, '!'},  {24, '^'},  {25, 'v'},  {26, '>'},  {27, '<'},  {30, '^'},
      {31, 'v'},  {127, '^'}, {128, 'C'}, {129, 'u'}, {130, 'e'}, {133, 'a'}, {142, 'A'}, {144, 'E'},
      {148, 'o'}, {154, 'U'}, {156, 'L'}, {164, 'n'}, {165, 'N'}, {168, '?'}, {171, '?'}, {173, '!'},
      {174, '<'}, {175, '>'}, {176, ':'}, {178, '#'}, {179, '|'}, {186, '|'}, {196, '-'}, {197, '+'},
      {201, '+'}, {205, '='}, {219, '#'}, {224, 'a'}, {225, 'B'}, {227, 'p'}, {230, 'u'}, {241, '+'},
      {242, '>'}, {243, '<'}, {246, '/'}, {248, 'o'}, {249, '.'}, {250, '.'}, {253, '2'}, {254, '#'},
      {255, ' '},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlainGlyphFor(static_cast<Byte>(c.code)).ascii, c.ascii) << "code " << c.code;
}

TEST(PlainGlyphsTest, KeepsAsciiAsItIsAndEveryOtherCodePrintable) {
  for (int code = 0; code < 256; ++code) {
    char ascii = PlainGlyphFor(static_cast<Byte>(code)).ascii;
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~') << "code " << code;
    if (code >= 32 && code < 127) {
      EXPECT_EQ(ascii, code);
    }
  }
}

// Double-line frames fall back to the single-line pieces of the same shape.
TEST(PlainGlyphsTest, DrawsBoxPartsWithTheLineDrawingPieceOfTheSameShape) {
  struct Case {
    int code;
    char line;
  };
  const Case cases[] = {
      {201, 'l'}, {205, 'q'}, {187, 'k'}, {186, 'x'}, {200, 'm'}, {188, 'j'},  // the frames of every box
      {218, 'l'}, {196, 'q'}, {191, 'k'}, {179, 'x'}, {192, 'm'}, {217, 'j'},
      {195, 't'}, {204, 't'}, {180, 'u'}, {185, 'u'}, {194, 'w'}, {203, 'w'}, {193, 'v'}, {202, 'v'},
      {197, 'n'}, {206, 'n'}, {213, 'l'}, {214, 'l'}, {183, 'k'}, {184, 'k'}, {211, 'm'}, {212, 'm'},
      {189, 'j'}, {190, 'j'}, {198, 't'}, {199, 't'}, {181, 'u'}, {182, 'u'}, {209, 'w'}, {210, 'w'},
      {207, 'v'}, {208, 'v'}, {215, 'n'}, {216, 'n'},
      {176, 'a'}, {177, 'a'}, {178, 'a'},                                      // shades: the checker board
      {219, '0'}, {220, '0'}, {221, '0'}, {222, '0'}, {223, '0'},              // the shadow and the blocks
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlainGlyphFor(static_cast<Byte>(c.code)).lineDrawing, c.line) << "code " << c.code;
  // Where the terminal has no line-drawing set: corners and tees as '+', lines as '-',
  // '=' and '|', shades and blocks as ':' and '#'.
  for (int code = 176; code < 224; ++code) {
    console::PlainGlyph glyph = PlainGlyphFor(static_cast<Byte>(code));
    std::string shapes = glyph.lineDrawing == 'q'   ? "-="
                         : glyph.lineDrawing == 'x' ? "|"
                         : glyph.lineDrawing == 'a' || glyph.lineDrawing == '0' ? ":#"
                                                                                : "+";
    EXPECT_NE(shapes.find(glyph.ascii), std::string::npos) << "code " << code;
  }
  for (int code = 0; code < 256; ++code) {
    if (code < 176 || code > 223) {
      EXPECT_EQ(PlainGlyphFor(static_cast<Byte>(code)).lineDrawing, 0) << "code " << code;
    }
  }
}

}  // namespace
