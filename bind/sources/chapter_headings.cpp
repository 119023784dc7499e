#include "bind/sources/chapter_headings.h"

#include <array>
#include <vector>

#include "bind/bind_fault.h"

namespace bind {

namespace {

constexpr size_t LongestHeading = 100;  // longer lines are text, whatever they say

// word, Word and WORD.
std::string EveryCase(std::string_view word) {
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
  return "(" + alternatives + ")";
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
  const std::string number = "([0-9]+|[IVXLCDM]+|[ivxlcdm]+|" + units + "|" + teens + "|" + tens + "(-" + units + ")?|" +
                             "((THE|The|the)[[:space:]]+)?" + ordinals + ")";
  const std::string keyword = "(CHAPTER|Chapter|BOOK|Book|PART|Part|ACT|Act|VOLUME|Volume|SCENE|Scene|CANTO|Canto)";
  const std::string after = "([[:space:]]*(\\.|:|-|\xE2\x80\x94|\xE2\x80\x93).*|[[:space:]]+[^[:space:]].*)?";
  return "^[[:space:]]*(" + keyword + "[[:space:]]+" + number + after +
         "|PROLOGUE|Prologue|EPILOGUE|Epilogue|INTRODUCTION|PREFACE)[[:space:]]*$";
}

HeadingPattern::HeadingPattern() : usual_(true) {
  regcomp(&expression_, UsualHeadingExpression().c_str(), REG_EXTENDED | REG_NOSUB);
}

HeadingPattern::HeadingPattern(const std::string& expression) : usual_(false) {
  const int error = regcomp(&expression_, expression.c_str(), REG_EXTENDED);
  if (error == 0) return;
  std::array<char, 256> reason{};
  regerror(error, &expression_, reason.data(), reason.size());
  regfree(&expression_);
  throw BindFault{"--split-at '" + expression + "': not a valid regular expression (" + reason.data() + ")"};
}

HeadingPattern::~HeadingPattern() { regfree(&expression_); }

bool HeadingPattern::Matches(std::string_view line) const {
  std::string plain;
  if (usual_ && line.find_first_of("\xC2\xE1\xE2\xE3") != std::string_view::npos) {
    plain = WithPlainBlanks(line);
    line = plain;
  }
  if (usual_) {
    if (line.size() > LongestHeading) return false;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || std::string_view("CBPAVSEIcbpavs").find(line[first]) == std::string_view::npos)
      return false;
  }
  // The line is no C string: it is matched whole, as the bytes from start to end.
  regmatch_t match[1];
  match[0].rm_so = 0;
  match[0].rm_eo = static_cast<regoff_t>(line.size());
  if (regexec(&expression_, line.data(), 1, match, REG_STARTEND) != 0) return false;
  return usual_ || (match[0].rm_so == 0 && match[0].rm_eo == static_cast<regoff_t>(line.size()));
}

}  // namespace bind
