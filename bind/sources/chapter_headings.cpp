/*
 * Decides whether one line of text is a chapter heading, by matching the whole line against a
 * compiled RE2 expression. The expression is either assembled here from word lists or given by the
 * caller, and the choice, kept in usual_, also governs how a line is prepared. Lines for the
 * built-in expression first have Unicode spaces made plain and pass cheap length and first-letter
 * tests; lines for a caller's expression reach RE2 untouched. A caller's expression that does not
 * compile throws from the constructor, so matching never meets one.
 */
#include "bind/sources/chapter_headings.h"

#include <re2/re2.h>

#include <vector>

#include "bind/bind_fault.h"

namespace bind {

namespace {

constexpr size_t LongestHeading = 100;  // longer lines are text, whatever they say

// word, Word and WORD.
std::string EveryCase(std::string_view word) {
  // The word must be non-empty and start with a small letter: the subtraction below turns only a
  // to z into capitals.
  std::string capital(word), upper(word);
  capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return std::string(word) + "|" + capital + "|" + upper;
}

std::string Alternatives(const std::vector<std::string_view>& words) {
  std::string alternatives;
  for (std::string_view word : words) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += EveryCase(word);
  }
  // The parentheses keep the alternatives together when the caller joins more to them or puts a ?
  // after them.
  return "(" + alternatives + ")";
}

// POSIX extended syntax, with \d \s \w and \b too; bytes are characters.
RE2::Options ExpressionOptions() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_posix_syntax(true);
  // RE2 heeds this option and the word boundary one only while POSIX syntax is on; without them \d
  // and \b would be refused.
  options.set_perl_classes(true);
  options.set_word_boundary(true);
  options.set_never_capture(true);
  options.set_log_errors(false);
  return options;
}

// Why an expression does not compile, in this program's words.
std::string CompileFault(const RE2& compiled) {
  switch (compiled.error_code()) {
    case RE2::ErrorBadEscape:
      return "a bad escape sequence: " + compiled.error_arg();
    case RE2::ErrorBadCharClass:
      return "a bad character class: " + compiled.error_arg();
    case RE2::ErrorBadCharRange:
      return "a bad character range: " + compiled.error_arg();
    case RE2::ErrorMissingBracket:
      return "a [ without its ]";
    case RE2::ErrorMissingParen:
      return "a ( without its )";
    case RE2::ErrorUnexpectedParen:
      return "a ) without its (";
    case RE2::ErrorTrailingBackslash:
      return "a \\ at its end";
    case RE2::ErrorRepeatArgument:
      return "nothing before the repetition " + compiled.error_arg();
    case RE2::ErrorRepeatSize:
      return "a repetition count over 1000: " + compiled.error_arg();
    case RE2::ErrorPatternTooLarge:
      return "it is too large";
    default:
      return compiled.error();
  }
}

// \1 to \9 in an expression that does not compile for them.
bool IsBackReference(const RE2& compiled) {
  const std::string& argument = compiled.error_arg();
  // The argument is the escape itself, so \1 has two characters, the second its digit; \0 is not
  // counted.
  return compiled.error_code() == RE2::ErrorBadEscape && argument.size() == 2 && argument[1] >= '1' &&
         argument[1] <= '9';
}

// The line with each Unicode space (no-break, en, em, thin, ideographic ...) in UTF-8
// made one blank, as a heading such as "Chapter\u00A01." is written by typesetters.
std::string WithPlainBlanks(std::string_view line) {
  std::string plain;
  plain.reserve(line.size());
  for (size_t at = 0; at < line.size(); ++at) {
    const std::string_view rest = line.substr(at);
    size_t length = 0;
    if (rest.starts_with("\xC2\xA0")) {
      length = 2;
    } else if (rest.size() >= 3 && rest[0] == '\xE2' &&
               ((rest[1] == '\x80' && (static_cast<unsigned char>(rest[2]) <= 0x8A || rest[2] == '\xAF')) ||
                (rest[1] == '\x81' && rest[2] == '\x9F'))) {
      length = 3;
    } else if (rest.starts_with("\xE3\x80\x80") || rest.starts_with("\xE1\x9A\x80")) {
      length = 3;
    }
    if (length == 0) {
      plain += line[at];
      continue;
    }
    plain += ' ';
    // The loop adds the last step itself: a no-break space at byte 7 moves at to 8 here, and the
    // next round reads byte 9.
    at += length - 1;
  }
  return plain;
}

}  // namespace

std::string UsualHeadingExpression() {
  const std::string units = Alternatives({"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"});
  const std::string teens = Alternatives({"ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                          "seventeen", "eighteen", "nineteen", "hundred"});
  const std::string tens = Alternatives({"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"});
  const std::string ordinals =
      Alternatives({"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth",
                    "eleventh", "twelfth", "last"});
  // Roman numerals are taken in one case throughout but their order is not checked, so IIII
  // passes. Only the tens take a hyphen and a unit, as in "Twenty-one".
  const std::string number = "([0-9]+|[IVXLCDM]+|[ivxlcdm]+|" + units + "|" + teens + "|" + tens + "(-" + units + ")?|" +
                             "((THE|The|the)[[:space:]]+)?" + ordinals + ")";
  const std::string keyword = "(CHAPTER|Chapter|BOOK|Book|PART|Part|ACT|Act|VOLUME|Volume|SCENE|Scene|CANTO|Canto)";
  // What follows the number must begin with punctuation or a blank, so "Chapter 1st" is no heading
  // while "Chapter 1. Pools" is. The two dashes are spelt as alternatives because each is three
  // characters to a byte-wise expression, which a bracket would take apart.
  const std::string after = "([[:space:]]*(\\.|:|-|\xE2\x80\x94|\xE2\x80\x93).*|[[:space:]]+[^[:space:]].*)?";
  return "^[[:space:]]*(" + keyword + "[[:space:]]+" + number + after +
         "|PROLOGUE|Prologue|EPILOGUE|Epilogue|INTRODUCTION|PREFACE)[[:space:]]*$";
}

HeadingPattern::HeadingPattern()
    : expression_(std::make_unique<RE2>(UsualHeadingExpression(), ExpressionOptions())), usual_(true) {}

HeadingPattern::HeadingPattern(const std::string& expression)
    : expression_(std::make_unique<RE2>(expression, ExpressionOptions())), usual_(false) {
  if (expression_->ok()) return;
  const std::string quoted = "--split-at '" + expression + "': ";
  // Asked before the general message, which would call a back-reference just a bad escape.
  if (IsBackReference(*expression_))
    throw BindFault{quoted + "back-references (" + expression_->error_arg() +
                    ") are not supported: matching them can take time beyond any bound"};
  throw BindFault{quoted + "not a valid regular expression (" + CompileFault(*expression_) + ")"};
}

// Defined here, where RE2 is a complete type; the header only declares it, and unique_ptr could
// not delete it there.
HeadingPattern::~HeadingPattern() = default;

bool HeadingPattern::Matches(std::string_view line) const {
  std::string plain;
  // These are the lead bytes of the spaces replaced, so a line without them is matched with no
  // copy made. The copy is declared outside the block because line then points into it.
  if (usual_ && line.find_first_of("\xC2\xE1\xE2\xE3") != std::string_view::npos) {
    plain = WithPlainBlanks(line);
    line = plain;
  }
  if (usual_) {
    // Counted in bytes after the replacement, so a no-break space counts as one.
    if (line.size() > LongestHeading) return false;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || std::string_view("CBPAVSEIcbpavs").find(line[first]) == std::string_view::npos)
      return false;
  }
  return RE2::FullMatch(re2::StringPiece(line.data(), line.size()), *expression_);
}

}  // namespace bind
