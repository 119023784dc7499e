#pragma once
// What an input is, told by its first bytes (after decompression), not by its name.
#include <string>
#include <string_view>

namespace bind {

enum class InputKind { PlainText, NotText };

struct KindFound {
  InputKind kind;
  std::string seemsToBe;  // for input that is not text: what it seems to be ("a PNG image")
};

KindFound KindOf(std::string_view firstBytes);

}  // namespace bind
