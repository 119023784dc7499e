/*
 * Tells text from other input by its first bytes, in a fixed order of tests: the signature table,
 * a compression's magic, UTF-16, then a NUL byte. The first test that answers decides, and input
 * that none of them claims is plain text.
 */
#include "bind/sources/input_kind.h"

#include "bind/conversion/character_decoding.h"
#include "bind/sources/decompression.h"

namespace bind {

namespace {

// The magic is a string_view made with the sv suffix, so that its length counts NUL bytes, as in
// "\0asm"; a plain C string would end at the first of them. The offset is where the magic stands
// in the input: 257 for a tar archive, 0 for most others.
struct Signature {
  size_t offset;
  std::string_view magic;
  const char* seemsToBe;
};

using namespace std::string_view_literals;

// The first bytes of common files that are not text.
constexpr Signature signatures[] = {
    {0, "\x7F" "ELF"sv, "an ELF executable"},
    {0, "\xCF\xFA\xED\xFE"sv, "a Mach-O executable"},
    {0, "\xCA\xFE\xBA\xBE"sv, "a Java class file or Mach-O executable"},
    {0, "\0asm"sv, "a WebAssembly module"},
    {0, "!<arch>\n"sv, "an ar archive (a library or a Debian package)"},
    {0, "\x89PNG"sv, "a PNG image"},
    {0, "\xFF\xD8\xFF"sv, "a JPEG image"},
    {0, "GIF87a"sv, "a GIF image"},
    {0, "GIF89a"sv, "a GIF image"},
    {0, "II*\0"sv, "a TIFF image"},
    {0, "MM\0*"sv, "a TIFF image"},
    {0, "%PDF-"sv, "a PDF document"},
    {0, "%!PS"sv, "a PostScript document"},
    {0, "PK\x03\x04"sv, "a zip archive"},
    {0, "PK\x05\x06"sv, "a zip archive"},
    {0, "7z\xBC\xAF\x27\x1C"sv, "a 7-Zip archive"},
    {0, "Rar!\x1A\x07"sv, "a RAR archive"},
    {257, "ustar"sv, "a tar archive"},
    {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "an old Microsoft Office document"},
    {0, "SQLite format 3\0"sv, "an SQLite database"},
    {0, "OggS"sv, "an Ogg sound or video file"},
    {0, "fLaC"sv, "a FLAC sound file"},
    {0, "\x1A\x45\xDF\xA3"sv, "a Matroska or WebM video"},
    {8, "WEBP"sv, "a WebP image"},
    {8, "WAVE"sv, "a WAV sound file"},
    {8, "AVI "sv, "an AVI video"},
    {4, "ftyp"sv, "an MP4 or QuickTime video"},
};

}  // namespace

KindFound KindOf(std::string_view firstBytes) {
  // The size is compared first because substr throws when the offset lies past the end: 100 bytes
  // of input are never cut at tar's 257.
  for (const Signature& signature : signatures)
    if (firstBytes.size() >= signature.offset && firstBytes.substr(signature.offset).starts_with(signature.magic))
      return {InputKind::NotText, signature.seemsToBe};
  // Read through one compression, the text is not read through another, as its tool has it.
  if (CompressionOf(firstBytes) != nullptr) return {InputKind::NotText, "compressed data inside compressed data"};
  // UTF-16 has to be asked about before the NUL test: its letter A is the bytes 41 and 00, which
  // would pass for binary data. The encoding itself is not used here.
  Encoding utf16;
  if (IsUtf16(firstBytes, utf16)) return {InputKind::PlainText, ""};
  if (firstBytes.find('\0') != std::string_view::npos) return {InputKind::NotText, "binary data (it holds NUL bytes)"};
  return {InputKind::PlainText, ""};
}

}  // namespace bind
