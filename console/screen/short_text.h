#pragma once
// A text of single-byte (code page 437) characters with a fixed capacity. Storing a
// longer text keeps its first characters; nothing is ever allocated.
#include <cstring>
#include <string_view>

namespace console {

using Byte = unsigned char;

template <int Capacity>
struct ShortText {
  static_assert(Capacity > 0 && Capacity <= 255);
  static constexpr int capacity = Capacity;
  int length = 0;
  Byte chars[static_cast<size_t>(Capacity)] = {};

  std::string_view view() const { return {reinterpret_cast<const char*>(chars), static_cast<size_t>(length)}; }
};

// value may be a part of text itself, so the copy is one that allows overlap.
template <int C>
void SetText(ShortText<C>& text, std::string_view value) {
  int length = value.size() < static_cast<size_t>(C) ? static_cast<int>(value.size()) : C;
  std::memmove(text.chars, value.data(), static_cast<size_t>(length));
  text.length = length;
}

// Appends one character; a full text stays as it is.
template <int C>
void AppendChar(ShortText<C>& text, Byte c) {
  if (text.length < C) text.chars[text.length++] = c;
}

// Puts one character in front; when full, the last character falls off.
template <int C>
void PrependChar(ShortText<C>& text, Byte c) {
  int kept = text.length < C ? text.length : C - 1;
  std::memmove(text.chars + 1, text.chars, static_cast<size_t>(kept));
  text.chars[0] = c;
  text.length = kept + 1;
}

template <int C>
bool TextEquals(const ShortText<C>& text, std::string_view value) {
  return text.view() == value;
}

}  // namespace console
