#include "bind/sources/markup_bytes.h"

#include <cstring>

namespace bind {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";
constexpr std::string_view CommentStart = "<!--", CommentEnd = "-->";
constexpr std::string_view CdataStart = "<![CDATA[", CdataEnd = "]]>";

// The length of the UTF-8 sequence a byte begins, 0 for a byte that begins none.
size_t SequenceLength(unsigned char byte) {
  if (byte < 0x80) return 1;
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

// Whether byte may follow the bytes of a sequence so far: no overlong form, no surrogate,
// nothing past U+10FFFF.
bool Continues(std::string_view sequence, unsigned char byte) {
  if (sequence.size() == 1) {
    switch (static_cast<unsigned char>(sequence[0])) {
      case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
      case 0xED: return byte >= 0x80 && byte <= 0x9F;
      case 0xF0: return byte >= 0x90 && byte <= 0xBF;
      case 0xF4: return byte >= 0x80 && byte <= 0x8F;
      default: break;
    }
  }
  return byte >= 0x80 && byte <= 0xBF;
}

// Where the bytes from `at` that are the document's as they stand end: at `first` (which
// may begin a mark), or, when invalid UTF-8 is to be replaced, at a byte that begins no
// complete, valid sequence. Eight bytes of ASCII are looked at at once.
size_t PlainEnd(std::string_view piece, size_t at, char first, bool repair) {
  if (!repair) {
    const void* found = std::memchr(piece.data() + at, first, piece.size() - at);
    return found == nullptr ? piece.size() : static_cast<size_t>(static_cast<const char*>(found) - piece.data());
  }
  constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  const uint64_t firsts = Ones * static_cast<unsigned char>(first);
  while (at < piece.size()) {
    if (piece.size() - at >= sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, piece.data() + at, sizeof word);
      const uint64_t marks = word ^ firsts;  // a zero byte where `first` stands
      if (((word | ((marks - Ones) & ~marks)) & Highs) == 0) {
        at += sizeof word;
        continue;
      }
    }
    const unsigned char byte = static_cast<unsigned char>(piece[at]);
    if (byte == static_cast<unsigned char>(first)) return at;
    const size_t length = SequenceLength(byte);
    if (length == 0 || length > piece.size() - at) return at;
    for (size_t k = 1; k < length; ++k)
      if (!Continues(piece.substr(at, k), static_cast<unsigned char>(piece[at + k]))) return at;
    at += length;
  }
  return at;
}

}  // namespace

void MarkupBytes::Add(std::string_view piece, std::string& ready) {
  for (size_t at = 0; at < piece.size();) {
    if (sequence_.empty() && held_.empty() && section_ != Section::Cdata) {  // plain bytes, taken at once
      const char first = section_ == Section::Markup ? '<' : '-';
      const size_t end = PlainEnd(piece, at, first, repair_);
      ready.append(piece.substr(at, end - at));
      if (end == piece.size()) break;
      at = end;
      if (piece[at] == first && at + 1 < piece.size() && piece[at + 1] != (first == '<' ? '!' : '-')) {
        ready += piece[at++];  // a tag, or a dash in a comment: no mark begins here
        continue;
      }
    }
    const char byte = piece[at++];
    if (!repair_) {
      Take(byte, ready);
      continue;
    }
    const unsigned char value = static_cast<unsigned char>(byte);
    if (!sequence_.empty() && !Continues(sequence_, value)) {  // the sequence broken off
      sequence_.clear();
      Put(Replacement, ready);
    }
    if (sequence_.empty()) {
      sequenceLength_ = SequenceLength(value);
      if (sequenceLength_ == 0) {
        Put(Replacement, ready);
        continue;
      }
    }
    sequence_ += byte;
    if (sequence_.size() == sequenceLength_) {
      Put(sequence_, ready);
      sequence_.clear();
    }
  }
}

void MarkupBytes::Finish(std::string& ready) {
  if (!sequence_.empty()) {
    sequence_.clear();
    Put(Replacement, ready);
  }
  const std::string held = std::move(held_);
  held_.clear();
  for (char byte : held) PutCharacter(byte, ready);
}

void MarkupBytes::Put(std::string_view bytes, std::string& ready) {
  for (char byte : bytes) Take(byte, ready);
}

// A character of the document as the parser gets it: in a CDATA section, escaped.
void MarkupBytes::PutCharacter(char byte, std::string& ready) {
  if (section_ != Section::Cdata) {
    ready += byte;
  } else if (byte == '<') {
    ready += "&lt;";
  } else if (byte == '>') {
    ready += "&gt;";
  } else if (byte == '&') {
    ready += "&amp;";
  } else {
    ready += byte;
  }
}

// Looks for where a section begins or ends, holding the bytes that may be its first.
void MarkupBytes::Take(char byte, std::string& ready) {
  if (held_.empty()) {  // most bytes begin no mark
    const char first = section_ == Section::Markup ? '<' : section_ == Section::Comment ? '-' : ']';
    if (byte != first) {
      PutCharacter(byte, ready);
      return;
    }
  }
  held_ += byte;
  const std::string_view held = held_;
  auto begins = [&](std::string_view mark) { return mark.starts_with(held); };
  switch (section_) {
    case Section::Markup:
      if (held == CommentStart) {
        ready += held;
        section_ = Section::Comment;
        held_.clear();
        return;
      }
      if (held == CdataStart) {
        section_ = Section::Cdata;
        held_.clear();
        return;
      }
      if (begins(CommentStart) || begins(CdataStart)) return;
      break;
    case Section::Comment:
      if (held == CommentEnd) {
        ready += held;
        section_ = Section::Markup;
        held_.clear();
        return;
      }
      if (begins(CommentEnd)) return;
      break;
    case Section::Cdata:
      if (held == CdataEnd) {
        section_ = Section::Markup;
        held_.clear();
        return;
      }
      if (begins(CdataEnd)) return;
      break;
  }
  // No mark after all: the first byte is the document's, the rest looked at again.
  const std::string rest = held_.substr(1);
  PutCharacter(held_[0], ready);
  held_.clear();
  for (char next : rest) Take(next, ready);
}

}  // namespace bind
