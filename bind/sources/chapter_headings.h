#pragma once
// What a chapter heading of a plain text looks like: the usual ones ("CHAPTER I", "Chapter
// 12.", "BOOK II", "PART ONE", "ACT III", "BOOK THE FIRST", "EPILOGUE"), or the lines a
// POSIX extended regular expression matches whole (--split-at). The expressions are
// matched by RE2, in time linear in the line whatever the expression, and bytes are
// characters, as in the C locale.
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace bind {

class HeadingPattern {
 public:
  // The usual headings.
  HeadingPattern();
  // Lines expression matches from their first byte to their last; an expression that
  // does not compile, or holds a back-reference (which no engine matches in bounded
  // time), is a BindFault quoting it and saying why.
  explicit HeadingPattern(const std::string& expression);
  ~HeadingPattern();
  HeadingPattern(const HeadingPattern&) = delete;
  HeadingPattern& operator=(const HeadingPattern&) = delete;

  bool Matches(std::string_view line) const;
  // Whether a heading must stand alone between blank lines (the usual ones must; lines
  // an expression names need not).
  bool NeedsBlankLines() const { return usual_; }

 private:
  std::unique_ptr<re2::RE2> expression_;
  bool usual_;
};

// The usual headings as one extended regular expression (shown for tests and the manual).
std::string UsualHeadingExpression();

}  // namespace bind
