#include "console/terminal/plain_glyphs.h"

namespace console {

namespace {

// 0..31, the PC's pictures: faces and suits as 'o' and '*', triangles and arrows as the
// arrow heads, the rest as '?' (written \? where two in a row would make a trigraph).
constexpr char lowPictures[] = " oO*****#o#\?\?\?\?*><|!\?\?-|^v><L-^v";

// 128..255: accented letters without their accents, Greek letters and signs as the
// Latin letter or sign that stands closest, box parts as '+', '-', '=', '|', shades and
// blocks as ':' and '#'.
constexpr char upperAscii[] =
    "CueaaaaceeeiiiAA"   // 128 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // 144 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--\?\?!<>"   // 160 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "::#|++++++|+++++"   // 176 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++=++"   // 192 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#####"   // 208 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGpSsutFOOd8fen"   // 224 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><||/~o..vn2# ";  // 240 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ and the no-break space

// 176..223 in the VT100 line-drawing letters: the shades as the checker board, every box
// part as the single-line piece of the same shape, the blocks as the solid block.
constexpr char boxLines[] =
    "aaaxuuukkuxkjjjk"   // 176 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "mvwtqnttmlvwtqnv"   // 192 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "vwwmmllnnjl00000";  // 208 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀

static_assert(sizeof lowPictures == 32 + 1 && sizeof upperAscii == 128 + 1 && sizeof boxLines == 48 + 1);

constexpr int FirstBoxCode = 176;
constexpr int EndOfBoxCodes = 224;

}  // namespace

PlainGlyph PlainGlyphFor(Byte code) {
  if (code < 32) return {lowPictures[code], 0};
  if (code < 127) return {static_cast<char>(code), 0};
  if (code == 127) return {'^', 0};  // the house
  char line = code >= FirstBoxCode && code < EndOfBoxCodes ? boxLines[code - FirstBoxCode] : 0;
  return {upperAscii[code - 128], line};
}

}  // namespace console
