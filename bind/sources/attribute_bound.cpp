/*
 * Passes markup on from another input unchanged, except for what a start tag holds past its
 * attribute bound. Next gathers four bytes to settle the width and byte order of a code unit, then
 * Filter cuts the pieces into units and Take, a state machine, decides whether each one is kept.
 * The state lives in members, so a tag, a comment or a unit may be split between pieces. The view
 * Next returns points into out_ and holds only until the following call; an empty one means the
 * end.
 */
#include "bind/sources/attribute_bound.h"

#include <cstring>

namespace bind {

namespace {

bool IsSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsNameStart(unsigned c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

// Anything beyond ASCII becomes 0x7F, which occurs in none of the names and endings compared, so
// it can never complete a match.
char Lower(unsigned c) {
  if (c >= 0x80) return '\x7F';
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

}  // namespace

void AttributeBound::DetectWidth() {
  const std::string_view first = pending_;
  using namespace std::string_view_literals;
  // The four-byte patterns are tried before the two-byte ones, because FF FE 00 00 also starts
  // with FF FE. The sv literals keep the zero bytes, at which a plain C string would end. When
  // nothing matches, the width stays 1.
  if (first.starts_with("\0\0\xFE\xFF"sv) || first.starts_with("\0\0\0<"sv)) {
    width_ = 4;
    bigEndian_ = true;
  } else if (first.starts_with("\xFF\xFE\0\0"sv) || first.starts_with("<\0\0\0"sv)) {
    width_ = 4;
  } else if (first.starts_with("\xFE\xFF"sv) || first.starts_with("\0<"sv)) {
    width_ = 2;
    bigEndian_ = true;
  } else if (first.starts_with("\xFF\xFE"sv) || first.starts_with("<\0"sv)) {
    width_ = 2;
  }
}

bool AttributeBound::EndsWith(std::string_view ending) const {
  // recent_ fills from its right end, so its tail is compared; recentCount_ keeps out units left
  // there from before the last '<' met in text.
  return recentCount_ >= ending.size() &&
         std::memcmp(recent_ + sizeof recent_ - ending.size(), ending.data(), ending.size()) == 0;
}

void AttributeBound::EndTag() {
  // A self-closed tag has no text to skip. The name is cut at eight characters, still enough to
  // tell script from scripts.
  if (!slash_ && (name_ == "script" || name_ == "style")) {
    state_ = State::RawText;
    rawEnd_ = "</" + name_;
  } else {
    state_ = State::Text;
  }
}

int AttributeBound::Take(unsigned c) {
  if (state_ == State::Comment || state_ == State::Cdata || state_ == State::RawText || state_ == State::Bang ||
      state_ == State::Open) {
    std::memmove(recent_, recent_ + 1, sizeof recent_ - 1);
    recent_[sizeof recent_ - 1] = Lower(c);
    if (recentCount_ < sizeof recent_) ++recentCount_;
  }
  switch (state_) {
    case State::Text:
      if (c == '<') {
        state_ = State::Open;
        recent_[sizeof recent_ - 1] = '<';
        recentCount_ = 1;
      }
      return 1;
    case State::Open:
      if (IsNameStart(c)) {
        state_ = State::TagName;
        name_.assign(1, Lower(c));
        attributes_ = 0;
        boundary_ = afterEquals_ = slash_ = false;
      } else if (c == '!') {
        state_ = State::Bang;
      } else if (c == '/' || c == '?') {
        state_ = State::Other;
      } else if (c != '<') {
        state_ = State::Text;
      }
      return 1;
    case State::Bang:
      if (EndsWith("<!--")) {
        state_ = State::Comment;
      } else if (EndsWith("<![cdata[")) {
        state_ = State::Cdata;
      } else if (!EndsWith("<!-") && !EndsWith("<![") && !EndsWith("<![c") && !EndsWith("<![cd") &&
                 !EndsWith("<![cda") && !EndsWith("<![cdat") && !EndsWith("<![cdata")) {
        // This can no longer become a comment or CDATA section: a declaration such as <!DOCTYPE
        // runs on to its '>', while <!> is already over.
        state_ = c == '>' ? State::Text : State::Other;
      }
      return 1;
    case State::Comment:
      if (EndsWith("-->")) state_ = State::Text;
      return 1;
    case State::Cdata:
      if (EndsWith("]]>")) state_ = State::Text;
      return 1;
    case State::RawText:
      if (EndsWith(rawEnd_)) state_ = State::Other;
      return 1;
    case State::Other:
      if (c == '>') state_ = State::Text;
      return 1;
    case State::TagName:
      if (c == '>') {
        EndTag();
      } else if (IsSpace(c)) {
        state_ = State::Attributes;
        boundary_ = true;
      } else if (c == '/') {
        state_ = State::Attributes;
        slash_ = boundary_ = true;
      } else if (name_.size() < 8) {
        name_ += Lower(c);
      }
      return 1;
    case State::Attributes:
      if (c == '>') {
        EndTag();
        return 1;
      }
      if (IsSpace(c)) {
        // A blank after '=' still waits for the value, so a = b counts once: the first blank sets
        // boundary_, '=' clears it, and b starts an unquoted value.
        if (!afterEquals_) boundary_ = true;
        return 1;
      }
      slash_ = c == '/';
      if (slash_) {
        boundary_ = true;
        return 1;
      }
      if (c == '=') {
        afterEquals_ = true;
        boundary_ = false;
        return 1;
      }
      if (c == '"' || c == '\'') {
        afterEquals_ = false;
        quote_ = c;
        state_ = State::Quoted;
        return 1;
      }
      if (afterEquals_) {
        afterEquals_ = false;
        state_ = State::Unquoted;
        return 1;
      }
      if (boundary_) {
        boundary_ = false;
        // An attribute is counted at the first character of its name. With 256 kept, the 257th
        // loses this character and all that follows up to the '>'.
        if (++attributes_ > MostAttributes) {
          state_ = State::Dropping;
          // quote_ may still hold the mark of an earlier value, and while dropping, a non-zero
          // quote_ means being inside quotes.
          quote_ = 0;
          return 0;
        }
      }
      return 1;
    case State::Quoted:
      if (c == quote_) {
        state_ = State::Attributes;
        boundary_ = true;
      }
      return 1;
    case State::Unquoted:
      if (c == '>') {
        EndTag();
      } else if (IsSpace(c)) {
        state_ = State::Attributes;
        boundary_ = true;
      }
      return 1;
    case State::Dropping:
      // Quotes are followed even in what is left out, so that the '>' in title="a>b" does not end
      // the tag.
      if (quote_ != 0) {
        if (c == quote_) quote_ = 0;
        return 0;
      }
      if (c == '>') {
        const bool closes = slash_;
        EndTag();
        // The '/' was left out when it came by, so the caller has to put it back before the '>'.
        return closes ? 2 : 1;
      }
      if (c == '"' || c == '\'') quote_ = c;
      if (!IsSpace(c)) slash_ = c == '/';
      return 0;
  }
  return 1;
}

void AttributeBound::Unit(std::string_view unit) {
  const size_t low = bigEndian_ ? width_ - 1 : 0;
  unsigned value = static_cast<unsigned char>(unit[low]);
  // A unit is ASCII only if its other bytes are zero: U+013C in little-endian UTF-16 is 3C 01, and
  // its low byte alone would pass for '<'.
  for (size_t k = 0; k < width_; ++k)
    if (k != low && unit[k] != '\0') value = 0x80;
  switch (Take(value < 0x80 ? value : 0x80)) {
    case 0:
      return;
    case 2: {
      std::string slash(width_, '\0');
      slash[low] = '/';
      out_ += slash;
      break;
    }
    default:
      break;
  }
  out_.append(unit);
}

void AttributeBound::Filter(std::string_view bytes) {
  size_t at = 0;
  if (width_ == 1) {
    // The bytes kept are given on in runs, from run to the byte looked at.
    size_t run = 0;
    while (at < bytes.size()) {
      // Text, a quoted value and the rest of an end tag or declaration change nothing until
      // the byte that ends them.
      if (state_ == State::Text || state_ == State::Quoted || state_ == State::Other) {
        const char ending = state_ == State::Text ? '<' : state_ == State::Other ? '>' : static_cast<char>(quote_);
        const void* found = std::memchr(bytes.data() + at, ending, bytes.size() - at);
        at = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) : bytes.size();
        if (at == bytes.size()) break;
      }
      const int taken = Take(static_cast<unsigned char>(bytes[at]) < 0x80 ? static_cast<unsigned char>(bytes[at]) : 0x80);
      if (taken == 1) {
        ++at;
        continue;
      }
      // Gives out the bytes kept before this one and steps past it; for 2, the "/>" therefore
      // stands in for the '>' as well.
      out_.append(bytes.substr(run, at - run));
      if (taken == 2) out_.append("/>");
      run = ++at;
    }
    out_.append(bytes.substr(run, at - run));
    return;
  }
  if (!carry_.empty()) {
    while (carry_.size() < width_ && at < bytes.size()) carry_ += bytes[at++];
    if (carry_.size() < width_) return;
    const std::string unit = std::move(carry_);
    carry_.clear();
    Unit(unit);
  }
  for (; at + width_ <= bytes.size(); at += width_) Unit(bytes.substr(at, width_));
  carry_.assign(bytes.substr(at));
}

std::string_view AttributeBound::Next() {
  out_.clear();
  // A piece may be left out whole, and returning nothing for it would look like the end of the
  // input.
  while (out_.empty() && !ended_) {
    const std::string_view piece = input_.Next();
    if (piece.empty()) {
      ended_ = true;
      if (!detected_) {
        DetectWidth();
        detected_ = true;
        Filter(pending_);
      }
      out_ += carry_;  // a unit cut short at the end, given on as it is
      carry_.clear();
      break;
    }
    if (detected_) {
      Filter(piece);
      continue;
    }
    pending_ += piece;
    if (pending_.size() < 4) continue;
    DetectWidth();
    detected_ = true;
    Filter(pending_);
    pending_.clear();
  }
  return out_;
}

}  // namespace bind
