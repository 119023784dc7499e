/*
 * Builds a chapter's file name from its number, the stem of the text file's path and a variant,
 * and compares names without regard to ASCII case. Neither function looks into a folder, so trying
 * variants until one is free is left to the caller.
 */
#include "bind/writing/chapter_names.h"

#include "bind/sources/chapter_titles.h"

namespace bind {

namespace {

constexpr size_t KeptLetters = 6;
constexpr std::string_view NoLetters = "chap";  // for a name without letters or digits

}  // namespace

std::string ChapterFileName(std::string_view path, int number, int variant) {
  std::string name = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
  std::string letters;
  for (char c : NameStem(path)) {
    if (letters.size() == KeptLetters) break;
    if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) letters += c;
  }
  if (letters.empty()) letters = NoLetters;
  if (variant > 0) {
    const std::string digits = std::to_string(variant);
    // The letters give way to the digits, so that both stay within six: with variant 12 "thehar"
    // becomes "theh12", while "ab" becomes "ab12".
    letters = letters.substr(0, KeptLetters - digits.size()) + digits;
  }
  return name + letters + ".txt";
}

bool NamesAlike(std::string_view one, std::string_view other) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (one.size() != other.size()) return false;
  for (size_t k = 0; k < one.size(); ++k)
    if (lower(one[k]) != lower(other[k])) return false;
  return true;
}

}  // namespace bind
