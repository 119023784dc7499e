#include "bind/conversion/code_page_characters.h"

#include <algorithm>

#include "bind/conversion/character_decoding.h"
#include "bind/conversion/stand_ins.h"
#include "bind/conversion/transliteration.h"
#include "console/screen/code_page_437.h"
#include "console/screen/code_pages.h"

namespace bind {

namespace {

constexpr char32_t NoBreakSpace = U'\u00A0';
constexpr size_t KeptAnswers = 4096;  // of each kind: some hundreds of kilobytes at most

}  // namespace

// The stand-ins are written in code page 437; in another page each of their box parts
// and signs is its byte there, and a stand-in the page cannot write is none.
std::optional<std::string> CodePageCharacters::StandInFor(char32_t c) const {
  const std::optional<std::string_view> plain = StandIn(c);
  if (!plain) return std::nullopt;
  std::string bytes(*plain);
  for (char& byte : bytes) {
    const unsigned char code = static_cast<unsigned char>(byte);
    if (code < 128 || page_ == console::DefaultCodePage) continue;
    const int there = console::CodePageByte(page_, console::CodePage437Glyph(code));
    if (there < 0) return std::nullopt;
    byte = static_cast<char>(there);
  }
  return bytes;
}

CodePageCharacters::DirectAnswer CodePageCharacters::FindDirect(char32_t c) const {
  if (c < 128) return {std::string(1, static_cast<char>(c)), true, false};
  if (c == NoBreakSpace) return {" ", true, false};
  if (const int byte = console::CodePageByte(page_, c); byte >= 0)
    return {std::string(1, static_cast<char>(byte)), true, false};
  if (std::optional<std::string> plain = StandInFor(c)) return {std::move(*plain), true, true};
  return {"", false, false};
}

bool CodePageCharacters::Direct(char32_t c, std::string_view& bytes, ConversionCounts& counts) {
  auto found = direct_.find(c);
  if (found == direct_.end()) {
    // Emptied before the insertion: clearing afterwards would destroy the answer about to be
    // viewed.
    if (direct_.size() >= KeptAnswers) direct_.clear();
    found = direct_.emplace(c, FindDirect(c)).first;
  }
  if (!found->second.found) return false;
  if (found->second.standIn) ++counts.nearest;
  else if (c >= 128) ++counts.held;
  bytes = found->second.bytes;
  return true;
}

CodePageCharacters::RunAnswer CodePageCharacters::FindTransliterated(const std::u32string& run) {
  const std::string latin = Transliterate(run, japanese_);
  RunAnswer answer{"", 0};
  // Counts for the Latin letters are dropped, because Transliterated counts the run's own
  // characters.
  ConversionCounts ignored;
  for (size_t at = 0; at < latin.size();) {
    const DecodedCharacter decoded = DecodeCharacter(latin, at, Encoding::Utf8);
    at += decoded.length;
    std::string_view bytes;
    if (decoded.result == Decoding::Valid && Direct(decoded.code, bytes, ignored)) {
      answer.bytes += bytes;
    } else {
      answer.bytes += '?';
      ++answer.unknown;
    }
  }
  return answer;
}

std::string_view CodePageCharacters::Transliterated(const std::u32string& run, ConversionCounts& counts) {
  auto found = runs_.find(run);
  if (found == runs_.end()) {
    if (runs_.size() >= KeptAnswers) runs_.clear();
    found = runs_.emplace(run, FindTransliterated(run)).first;
  }
  const long long characters = static_cast<long long>(run.size());
  // One character may become several '?', so the number is capped: a run of 2 giving 3 '?' counts
  // as 2 unknown and 0 transliterated, not -1.
  const long long unknown = std::min(found->second.unknown, characters);
  counts.unknown += unknown;
  counts.transliterated += characters - unknown;
  return found->second.bytes;
}

}  // namespace bind
