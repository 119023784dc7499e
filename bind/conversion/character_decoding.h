#pragma once
// Reading the characters of a text file in the encoding it was written in.
#include <cstddef>
#include <string_view>

namespace bind {

// UTF-16 is never named by --from: its byte order mark, or the NUL bytes of its ASCII
// letters, tell it.
enum class Encoding { Utf8, Latin1, CodePage437, Utf16LittleEndian, Utf16BigEndian };

// The encoding a --from name stands for (letter case aside); false for an unknown name.
bool EncodingNamed(std::string_view name, Encoding& encoding);

enum class Decoding {
  Valid,       // code is the character
  Invalid,     // a byte that starts no UTF-8 character, or half a UTF-16 pair (code is then '?')
  Incomplete,  // the bytes end inside a UTF-8 or UTF-16 character that may yet be whole
};

struct DecodedCharacter {
  char32_t code;    // a Unicode character, or for code page 437 the byte itself
  size_t length;    // bytes it took, at least 1 (all of them when incomplete)
  Decoding result;
};

// The character that starts at bytes[at] (at is within bytes). Latin-1 bytes 128..159,
// which are control codes there, are read as the Windows Latin-1 letters and signs
// (curly quotes, dashes, the euro sign), as files labelled Latin-1 mean them.
DecodedCharacter DecodeCharacter(std::string_view bytes, size_t at, Encoding encoding);

// The UTF-16 these first bytes of a text are in, told by a byte order mark or, without
// one, by NUL bytes at every other place only, in a third of those places at least (the
// high halves of ASCII letters); false when they are in none.
bool IsUtf16(std::string_view firstBytes, Encoding& encoding);

}  // namespace bind
