#include "bind/conversion/code_page_characters.h"

#include "bind/conversion/character_decoding.h"
#include "bind/conversion/stand_ins.h"
#include "bind/conversion/transliteration.h"
#include "console/screen/code_page_437.h"

namespace bind {

namespace {

constexpr char32_t NoBreakSpace = U'\u00A0';
constexpr size_t KeptAnswers = 4096;  // characters remembered: a few kilobytes at most

}  // namespace

CodePageCharacters::Written CodePageCharacters::Convert(char32_t c) const {
  if (c == NoBreakSpace) return {" ", Way::Kept};
  if (const int byte = console::CodePage437Byte(c); byte >= 0)
    return {std::string(1, static_cast<char>(byte)), Way::Kept};
  if (std::optional<std::string_view> plain = StandIn(c)) return {std::string(*plain), Way::StandIn};
  const std::string latin = Transliterated(c);
  std::string bytes;
  for (size_t at = 0; at < latin.size();) {
    const DecodedCharacter decoded = DecodeCharacter(latin, at, Encoding::Utf8);
    at += decoded.length;
    const int byte = decoded.code < 128 ? static_cast<int>(decoded.code) : console::CodePage437Byte(decoded.code);
    if (decoded.result != Decoding::Valid || byte < 0 || decoded.code == c) return {"?", Way::Unknown};
    bytes += static_cast<char>(byte);
  }
  return {bytes, Way::Transliterated};
}

std::string_view CodePageCharacters::Bytes(char32_t c, ConversionCounts& counts) {
  auto found = found_.find(c);
  if (found == found_.end()) {
    if (found_.size() >= KeptAnswers) found_.clear();
    found = found_.emplace(c, Convert(c)).first;
  }
  switch (found->second.way) {
    case Way::Kept:
      break;
    case Way::StandIn:
      ++counts.nearest;
      break;
    case Way::Transliterated:
      ++counts.transliterated;
      break;
    case Way::Unknown:
      ++counts.unknown;
      break;
  }
  return found->second.bytes;
}

}  // namespace bind
