#include "bind/conversion/character_decoding.h"

#include <algorithm>

namespace bind {

namespace {

// Windows Latin-1 for the bytes 128..159; its five unused bytes keep their control codes.
constexpr char32_t windowsLatin1[32] = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

struct EncodingName {
  std::string_view name;  // in lower case
  Encoding encoding;
};

constexpr EncodingName encodingNames[] = {
    {"utf-8", Encoding::Utf8},        {"utf8", Encoding::Utf8},         {"latin1", Encoding::Latin1},
    {"latin-1", Encoding::Latin1},    {"iso-8859-1", Encoding::Latin1}, {"iso8859-1", Encoding::Latin1},
    {"cp437", Encoding::CodePage437}, {"ibm437", Encoding::CodePage437},
};

// a compared with b, which is in lower case, ignoring the case of a's ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One UTF-8 character in its shortest form, no surrogate and not past U+10FFFF; a byte
// that starts none is invalid on its own, and reading goes on with the next byte.
DecodedCharacter DecodeUtf8(std::string_view bytes, size_t at) {
  const DecodedCharacter invalid{U'?', 1, Decoding::Invalid};
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, Decoding::Valid};
  size_t length;
  char32_t code;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return invalid;
  }
  const size_t present = std::min(length, bytes.size() - at);
  if (present > 1 && (byte(1) < low || byte(1) > high)) return invalid;
  for (size_t k = 1; k < present; ++k) {
    if (!IsContinuation(byte(k))) return invalid;
    code = (code << 6) | (byte(k) & 0x3F);
  }
  if (present < length) return {U'?', present, Decoding::Incomplete};
  return {code, length, Decoding::Valid};
}

// One UTF-16 code unit from two bytes in the order given.
char32_t CodeUnit(std::string_view bytes, size_t at, bool littleEndian) {
  const auto byte = [&](size_t k) { return char32_t{static_cast<unsigned char>(bytes[at + k])}; };
  return littleEndian ? byte(0) | byte(1) << 8 : byte(0) << 8 | byte(1);
}

// One UTF-16 character: a code unit, or a pair of surrogates; a surrogate without its
// other half is invalid (its two bytes read as one '?').
DecodedCharacter DecodeUtf16(std::string_view bytes, size_t at, bool littleEndian) {
  if (at + 2 > bytes.size()) return {U'?', bytes.size() - at, Decoding::Incomplete};
  const char32_t unit = CodeUnit(bytes, at, littleEndian);
  if (unit < 0xD800 || unit > 0xDFFF) return {unit, 2, Decoding::Valid};
  if (unit >= 0xDC00) return {U'?', 2, Decoding::Invalid};
  if (at + 4 > bytes.size()) return {U'?', bytes.size() - at, Decoding::Incomplete};
  const char32_t low = CodeUnit(bytes, at + 2, littleEndian);
  if (low < 0xDC00 || low > 0xDFFF) return {U'?', 2, Decoding::Invalid};
  return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4, Decoding::Valid};
}

}  // namespace

bool IsUtf16(std::string_view firstBytes, Encoding& encoding) {
  if (firstBytes.starts_with("\xFF\xFE") || firstBytes.starts_with("\xFE\xFF")) {
    encoding = firstBytes[0] == '\xFF' ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
    return true;
  }
  size_t evenNuls = 0, oddNuls = 0;
  for (size_t k = 0; k < firstBytes.size(); ++k)
    if (firstBytes[k] == '\0') ++(k % 2 == 0 ? evenNuls : oddNuls);
  // In UTF-16 of mostly ASCII text, the high half of nearly every character is NUL.
  const size_t halves = firstBytes.size() / 2;
  if (halves == 0 || (evenNuls > 0) == (oddNuls > 0) || 3 * (evenNuls + oddNuls) < halves) return false;
  encoding = oddNuls > 0 ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
  return true;
}

bool EncodingNamed(std::string_view name, Encoding& encoding) {
  for (const EncodingName& known : encodingNames) {
    if (SameIgnoringCase(name, known.name)) {
      encoding = known.encoding;
      return true;
    }
  }
  return false;
}

DecodedCharacter DecodeCharacter(std::string_view bytes, size_t at, Encoding encoding) {
  const unsigned char byte = static_cast<unsigned char>(bytes[at]);
  switch (encoding) {
    case Encoding::Utf8:
      return DecodeUtf8(bytes, at);
    case Encoding::Latin1:
      return {byte >= 0x80 && byte < 0xA0 ? windowsLatin1[byte - 0x80] : char32_t{byte}, 1, Decoding::Valid};
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
      return DecodeUtf16(bytes, at, encoding == Encoding::Utf16LittleEndian);
    case Encoding::CodePage437:
      break;
  }
  return {byte, 1, Decoding::Valid};
}

}  // namespace bind
