/*
 * Turns a name into message text in a buffer of fixed size. Write first has IsPlain check the
 * whole name, then either copies it or escapes it piece by piece. Both ways add through Output,
 * which refuses a piece that would use up the room kept for the ending. The std::string functions
 * run the same code over a buffer sized for the longest result.
 */
#include "console/system/shown_names.h"

#include <cstdio>

namespace console {

namespace {

constexpr std::string_view Ellipsis = "...";

// The length of the UTF-8 character at the start of bytes that a terminal shows as text:
// 0 for a control character (C0, DEL, C1) or bytes that are not UTF-8.
size_t PrintableLength(std::string_view bytes) {
  const auto byte = [&bytes](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x20 || lead == 0x7f) return 0;
  if (lead < 0x80) return 1;
  // A lead above 0xf4 comes out as 3 here, so the next line has to turn it away.
  const size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
  if (length == 0 || lead > 0xf4 || bytes.size() < length) return 0;
  // The mask keeps the lead's payload bits: for 0xc3 0xa9 it is 0x1f, leaving 3, and the loop
  // makes 3 << 6 | 0x29 = 0xe9.
  unsigned long code = lead & (0x7f >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(k) & 0x3f);
  }
  // Indexed by length, the smallest code that needs so many bytes; a longer spelling of a smaller
  // code is not valid UTF-8, nor is a surrogate.
  const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return code >= 0x80 && code <= 0x9f ? 0 : length;
}

bool IsPlain(std::string_view name) {
  for (size_t at = 0; at < name.size();) {
    const size_t length = PrintableLength(name.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Appends to out what fits; kept by the caller within its capacity.
class Output {
 public:
  // capacity is at least 1: the NUL always fits.
  Output(char* out, int capacity) : out_(out), room_(static_cast<size_t>(capacity) - 1) {}
  // Whether piece fits with room left for the ending; adds it when it does.
  bool Add(std::string_view piece, size_t keep) {
    // A refused piece leaves the buffer untouched, so no character or escape is cut in half.
    if (length_ + piece.size() + keep > room_) return false;
    for (char c : piece) out_[length_++] = c;
    return true;
  }
  int End() {
    out_[length_] = '\0';
    return static_cast<int>(length_);
  }

 private:
  char* out_;
  size_t room_;
  size_t length_ = 0;
};

int Write(std::string_view name, bool quoted, char* out, int capacity) {
  if (capacity <= 0) return 0;
  Output output(out, capacity);
  if (IsPlain(name)) {
    const size_t close = quoted ? 1 : 0;
    if (quoted) output.Add("'", close);
    // Tried whole first, without room for "...". If refused, it goes in by characters: "chapter1"
    // unquoted with capacity 8 has room for 7 and becomes "chap...".
    if (!output.Add(name, close)) {
      for (size_t at = 0; at < name.size();) {
        const size_t length = PrintableLength(name.substr(at));
        if (!output.Add(name.substr(at, length), close + Ellipsis.size())) break;
        at += length;
      }
      output.Add(Ellipsis, close);
    }
    if (quoted) output.Add("'", 0);
    return output.End();
  }
  const size_t keep = 1 + Ellipsis.size();  // the closing quote, and "..." when cut
  output.Add("$'", keep);
  for (size_t at = 0; at < name.size();) {
    const size_t length = PrintableLength(name.substr(at));
    char escape[8];
    std::string_view piece;
    const unsigned char byte = static_cast<unsigned char>(name[at]);
    // A quote would end the $'...' form and a backslash would start an escape, so both are escaped
    // though printable.
    if (length > 0 && name[at] != '\'' && name[at] != '\\') {
      piece = name.substr(at, length);
    } else if (length > 0) {
      escape[0] = '\\';
      escape[1] = name[at];
      piece = {escape, 2};
    } else if (byte == '\n' || byte == '\t' || byte == '\r') {
      escape[0] = '\\';
      escape[1] = byte == '\n' ? 'n' : byte == '\t' ? 't' : 'r';
      piece = {escape, 2};
    } else {
      // Three octal digits every time, so a digit that follows in the name is not read as part of
      // the escape.
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      piece = {escape, 4};
    }
    if (!output.Add(piece, keep)) {
      output.Add(Ellipsis, 1);
      break;
    }
    // After a byte that starts no printable character, decoding resumes at the very next byte.
    at += length > 0 ? length : 1;
  }
  output.Add("'", 0);
  return output.End();
}

std::string Shown(std::string_view name, bool quoted) {
  // A byte takes at most four characters, as \033 does; the 8 covers the quoting, the room kept
  // for "..." and the NUL.
  std::string shown(name.size() * 4 + 8, '\0');
  shown.resize(static_cast<size_t>(Write(name, quoted, shown.data(), static_cast<int>(shown.size()))));
  return shown;
}

}  // namespace

std::string ShownName(std::string_view name) { return Shown(name, false); }
std::string QuotedName(std::string_view name) { return Shown(name, true); }
int WriteShownName(std::string_view name, char* out, int capacity) { return Write(name, false, out, capacity); }
int WriteQuotedName(std::string_view name, char* out, int capacity) { return Write(name, true, out, capacity); }

}  // namespace console
