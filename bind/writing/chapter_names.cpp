#include "bind/writing/chapter_names.h"

namespace bind {

namespace {

constexpr size_t KeptLetters = 6;
constexpr std::string_view NoLetters = "chap";  // for a name without letters or digits

constexpr std::string_view CompressionExtensions[] = {".gz", ".bz2", ".xz", ".zst"};

// The file's name without its folders and without its last extension (and a compressed
// file's name without the compression's one too: "notes.txt.gz" is "notes").
std::string_view Stem(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  for (std::string_view extension : CompressionExtensions)
    if (path.size() > extension.size() && path.ends_with(extension)) path.remove_suffix(extension.size());
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return path;
}

}  // namespace

std::string ChapterFileName(std::string_view path, int number, int variant) {
  std::string name = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
  std::string letters;
  for (char c : Stem(path)) {
    if (letters.size() == KeptLetters) break;
    if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) letters += c;
  }
  if (letters.empty()) letters = NoLetters;
  if (variant > 0) {
    const std::string digits = std::to_string(variant);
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
