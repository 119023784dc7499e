/*
 * Count adds one to the tally of each page that can write the character, and Choice picks the
 * largest tally. PagesOf remembers its answers as masks, bit k standing for entry k of
 * console::CodePages().
 */
#include "bind/conversion/code_page_census.h"

#include <span>

namespace bind {

namespace {

constexpr char32_t NoBreakSpace = U'\u00A0';
constexpr size_t KeptAnswers = 4096;

}  // namespace

unsigned CodePageCensus::PagesOf(char32_t c) {
  if (c < TableEnd && table_[c] != Unknown) return table_[c];
  if (c >= TableEnd)
    if (auto found = pagesOf_.find(c); found != pagesOf_.end()) return found->second;
  unsigned pages = 0;
  const std::span<const int> numbers = console::CodePages();
  for (size_t k = 0; k < numbers.size(); ++k)
    if (console::CodePageByte(numbers[k], c) >= 0) pages |= 1u << k;
  if (c < TableEnd) {
    // With six pages a mask is at most 0x3F, so it cannot be mistaken for Unknown (0xFF).
    table_[c] = static_cast<unsigned char>(pages);
  } else {
    if (pagesOf_.size() >= KeptAnswers) pagesOf_.clear();
    pagesOf_.emplace(c, pages);
  }
  return pages;
}

void CodePageCensus::Count(char32_t c) {
  if (c < 128 || c == NoBreakSpace) return;
  if (c >= U'\u3040' && c <= U'\u30FF') ++kana_;
  const unsigned pages = PagesOf(c);
  for (size_t k = 0; k < held_.size(); ++k)
    if (pages & (1u << k)) ++held_[k];
}

int CodePageCensus::Choice() const {
  const std::span<const int> numbers = console::CodePages();
  size_t best = 0;
  // With nothing counted, no tally beats entry 0, which is then returned.
  for (size_t k = 1; k < numbers.size(); ++k)
    if (held_[k] > held_[best]) best = k;
  return numbers[best];
}

}  // namespace bind
