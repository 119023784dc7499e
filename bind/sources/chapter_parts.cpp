#include "bind/sources/chapter_parts.h"

#include <algorithm>
#include <cstdlib>

#include "bind/bind_fault.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr int TitleLength = 35;         // what the menu shows of a title
constexpr int KeptTitleLength = 80;     // what is kept of a chapter's title, to cut at a word later
constexpr size_t FirstLineLimit = 1024;
constexpr int TitleLinesLookedAt = 8;   // lines that may not title a chapter skipped at most

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

int Characters(std::string_view text) {
  int count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (Lower(a[k]) != Lower(b[k])) return false;
  return true;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (size_t at = text.find_first_not_of(' '); at != std::string_view::npos; at = text.find_first_not_of(' ', at)) {
    const size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// A word without the punctuation that may follow a number or a name ("III." "5:").
std::string_view Bare(std::string_view word) {
  while (!word.empty() && std::string_view(".:,;)-").find(word.back()) != std::string_view::npos) word.remove_suffix(1);
  return word;
}

bool IsArabic(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsRoman(std::string_view word) {
  if (word.empty() || word.size() > 12) return false;
  const bool upper = word.front() >= 'A' && word.front() <= 'Z';
  return word.find_first_not_of(upper ? "IVXLCDM" : "ivxlcdm") == std::string_view::npos;
}

// A number in English words ("Twelve", "TWENTY-ONE"), as headings write it after a word.
bool IsNumberWord(std::string_view word) {
  constexpr std::string_view numbers[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                          "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                          "seventeen", "eighteen", "nineteen", "twenty", "thirty", "forty", "fifty",
                                          "sixty", "seventy", "eighty", "ninety", "hundred"};
  if (word.empty() || word.size() > 24) return false;
  for (size_t at = 0; at <= word.size();) {
    const size_t end = std::min(word.find('-', at), word.size());
    const std::string_view part = word.substr(at, end - at);
    if (std::ranges::none_of(numbers, [part](std::string_view number) { return SameWord(part, number); })) return false;
    at = end + 1;
  }
  return true;
}

// A heading's number: the word before it (perhaps none) and the number, where the title
// starts with them ("CHAPTER III. The Road": "CHAPTER", "III"; "12. Pools": "", "12";
// "PART TWO": "PART", "TWO").
enum class NumberKind { Arabic, Roman, Words };
struct HeadingNumber {
  std::vector<std::string_view> before;  // the words before the number
  std::string_view number;
  NumberKind kind = NumberKind::Arabic;
};

bool FindNumber(std::string_view title, HeadingNumber& found) {
  const std::vector<std::string_view> words = Words(title);
  for (size_t k = 0; k < words.size() && k < 4; ++k) {
    const std::string_view bare = Bare(words[k]);
    const bool arabic = IsArabic(bare), roman = !arabic && IsRoman(bare) && (k > 0 || bare != words[k]);
    const bool spelt = !arabic && !roman && k > 0 && IsNumberWord(bare);
    if (arabic || roman || spelt) {
      found.before.assign(words.begin(), words.begin() + static_cast<long>(k));
      found.number = bare;
      found.kind = arabic ? NumberKind::Arabic : roman ? NumberKind::Roman : NumberKind::Words;
      return true;
    }
    if (!IsLetter(bare.empty() ? ' ' : bare.front())) return false;
  }
  return false;
}

std::string TitleCased(std::string_view word) {
  std::string cased;
  for (char c : word) cased += cased.empty() ? (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) : Lower(c);
  return cased;
}

std::string Plural(std::string_view word) {
  std::string plural = TitleCased(word);
  const char last = plural.empty() ? ' ' : plural.back();
  if (last == 's' || last == 'x' || plural.ends_with("ch") || plural.ends_with("sh")) return plural + "es";
  if (last == 'y' && plural.size() > 1 && std::string_view("aeiou").find(plural[plural.size() - 2]) == std::string_view::npos)
    return plural.substr(0, plural.size() - 1) + "ies";
  return plural + "s";
}

// "Chapters 3 to 9", "Chapters III to IX", "Santi Parva Sections 1 to 8": where both
// titles start with a number of one kind, after the same words.
bool NumberedRange(std::string_view first, std::string_view last, std::string& title) {
  HeadingNumber a, b;
  if (!FindNumber(first, a) || !FindNumber(last, b) || a.kind != b.kind || a.before.size() != b.before.size())
    return false;
  for (size_t k = 0; k < a.before.size(); ++k)
    if (!SameWord(Bare(a.before[k]), Bare(b.before[k]))) return false;
  const auto written = [](const HeadingNumber& n) {
    return n.kind == NumberKind::Words ? TitleCased(n.number) : std::string(n.number);
  };
  const std::string numbers = written(a) + " to " + written(b);
  std::string words;
  for (size_t k = 0; k + 1 < a.before.size(); ++k) words += std::string(Bare(a.before[k])) + " ";
  const std::string named = a.before.empty() ? "Chapters" : Plural(Bare(a.before.back()));
  title = words + named + " " + numbers;
  if (Characters(title) > TitleLength) title = named + " " + numbers;
  return Characters(title) <= TitleLength;
}

// The words both titles start with, where they are all of one of them: the name of the
// section the part lies in ("santi parva" and "santi parva adhyaya"), in capitals where
// it was all small letters.
bool SectionName(std::string_view first, std::string_view last, std::string& title) {
  const std::vector<std::string_view> a = Words(first), b = Words(last);
  size_t common = 0;
  while (common < a.size() && common < b.size() && SameWord(Bare(a[common]), Bare(b[common]))) ++common;
  if (common == 0 || (common < a.size() && common < b.size())) return false;
  const std::vector<std::string_view>& shorter = common == a.size() ? a : b;
  bool small = true;
  for (std::string_view word : shorter)
    for (char c : word) small = small && !(c >= 'A' && c <= 'Z');
  title.clear();
  for (std::string_view word : shorter) title += (title.empty() ? "" : " ") + (small ? TitleCased(word) : std::string(word));
  title = CutAtWord(title, TitleLength, true);
  return true;
}

// A numbered heading without what follows its number ("CHAPTER III" of "CHAPTER III. The
// Road"); others as they are.
std::string NumberedHeading(std::string_view title) {
  HeadingNumber found;
  if (!FindNumber(title, found)) return std::string(title);
  std::string heading;
  for (std::string_view word : found.before) heading += std::string(word) + " ";
  return heading + std::string(found.number);
}

// Whether a title cut short still says enough to tell it: half its words, or four.
bool SaysEnough(std::string_view cut, std::string_view whole) {
  const size_t kept = Words(cut).size(), all = Words(whole).size();
  return kept * 2 >= all || kept >= 4;
}

// "first - last", each cut before a word, each side keeping a fair share when both are
// long; a numbered heading cut keeps its number. Where either side would keep too little
// to be told, the first title alone, cut before a word (the menu numbers titles alike).
std::string FirstAndLast(std::string_view first, std::string_view last) {
  constexpr int room = TitleLength - 3;  // " - " between them
  std::string left = CutAtWord(first, TitleLength, true), right = CutAtWord(last, TitleLength, true);
  if (Characters(left) + Characters(right) > room) {
    if (Characters(left) > room / 2) left = NumberedHeading(left);
    if (Characters(left) + Characters(right) > room) right = NumberedHeading(right);
  }
  if (Characters(left) + Characters(right) > room) {
    const int half = room / 2;
    if (Characters(left) > half) left = CutAtWord(left, std::max(half, room - Characters(right)), true);
    right = CutAtWord(right, room - Characters(left), true);
    if (!SaysEnough(left, first) || !SaysEnough(right, last)) return CutAtWord(first, TitleLength, true);
  }
  return left + " - " + right;
}

// Whether the title repeats what the text starts with (its heading, perhaps with the
// subtitle the title took in, or cut short).
bool Repeats(std::string_view title, std::string_view firstLine) {
  if (title.empty() || firstLine.empty()) return false;
  const std::string_view shorter = title.size() <= firstLine.size() ? title : firstLine;
  const std::string_view longer = title.size() <= firstLine.size() ? firstLine : title;
  return longer.starts_with(shorter) && (longer.size() == shorter.size() || shorter.size() >= 3);
}

}  // namespace

void ChapterMeasure::BeginChapter(std::string_view title) {
  EndFirstLine();
  if (static_cast<int>(chapters_.size()) == MostChaptersMeasured)
    throw BindFault{shown_ + ": more than " + std::to_string(MostChaptersMeasured) + " chapters"};
  MeasuredChapter chapter;
  chapter.title = CutToCharacters(CleanTitle(title), KeptTitleLength);
  if (!MayTitleAChapter(chapter.title)) chapter.title.clear();
  chapters_.push_back(chapter);
  lookingForFirstLine_ = true;
  linesLookedAt_ = 0;
  firstLine_.clear();
}

void ChapterMeasure::Take(std::string_view text) {
  if (chapters_.empty()) BeginChapter("");
  MeasuredChapter& chapter = chapters_.back();
  chapter.bytes += static_cast<long long>(text.size());
  if (!IsBlank(text)) chapter.holdsText = true;
  while (lookingForFirstLine_ && !text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    const std::string_view part = text.substr(0, end);
    firstLine_.append(part.substr(0, FirstLineLimit - std::min(firstLine_.size(), FirstLineLimit)));
    if (end == std::string_view::npos) return;
    if (!IsBlank(firstLine_)) EndFirstLine();
    firstLine_.clear();
    text.remove_prefix(end + 1);
  }
}

// The first line with text: the chapter's title when the source gave none, unless it
// may not title a chapter (an image, a row of links), when the next lines are looked at.
void ChapterMeasure::EndFirstLine() {
  if (!lookingForFirstLine_ || chapters_.empty() || IsBlank(firstLine_)) return;
  MeasuredChapter& chapter = chapters_.back();
  const std::string first = CutToCharacters(SqueezeBlanks(firstLine_), KeptTitleLength);
  if (linesLookedAt_++ == 0) chapter.headingWritten = Repeats(chapter.title, first);
  if (!chapter.title.empty() || MayTitleAChapter(first) || linesLookedAt_ == TitleLinesLookedAt) {
    lookingForFirstLine_ = false;
    if (chapter.title.empty() && MayTitleAChapter(first)) {
      chapter.title = first;
      chapter.titledByText = true;
      chapter.headingWritten = true;  // a line of its own text: never written again above it
    }
  }
}

void ChapterMeasure::TitleChapter(std::string_view title) {
  if (chapters_.empty() || (!chapters_.back().title.empty() && !chapters_.back().titledByText)) return;
  const std::string cleaned = CutToCharacters(CleanTitle(title), KeptTitleLength);
  if (!MayTitleAChapter(cleaned) || IsNavigationTitle(cleaned)) return;
  MeasuredChapter& chapter = chapters_.back();
  chapter.title = cleaned;
  chapter.titledByText = false;
  chapter.headingWritten = true;  // the heading is in its text
  lookingForFirstLine_ = false;
}

void ChapterMeasure::Write(std::string_view text) { Take(text); }

void ChapterMeasure::WritePlain(std::string_view bytes) { Take(bytes); }

void ChapterMeasure::WriteFixed(std::string_view line) {
  Take(line);
  Take("\n");
}

int ChapterMeasure::Count() const { return CountWithText(chapters_); }

int CountWithText(const std::vector<MeasuredChapter>& chapters) {
  return static_cast<int>(std::count_if(chapters.begin(), chapters.end(), [](const MeasuredChapter& c) { return c.holdsText; }));
}

std::vector<int> PartStarts(const std::vector<long long>& lengths, int parts) {
  const int count = static_cast<int>(lengths.size());
  std::vector<int> starts;
  if (count == 0) return starts;
  parts = std::clamp(parts, 1, count);
  std::vector<long long> before(static_cast<size_t>(count) + 1, 0);  // the length of the chapters before each
  for (int k = 0; k < count; ++k) before[static_cast<size_t>(k) + 1] = before[static_cast<size_t>(k)] + std::max(lengths[static_cast<size_t>(k)], 1LL);
  const long double total = static_cast<long double>(before.back());
  starts.push_back(0);
  for (int part = 1; part < parts; ++part) {
    // The start nearest to an even share, leaving at least one chapter to each part.
    const long double target = total * part / parts;
    const int lowest = starts.back() + 1, highest = count - (parts - part);
    int best = lowest;
    for (int k = lowest; k <= highest; ++k)
      if (std::abs(static_cast<long double>(before[static_cast<size_t>(k)]) - target) <
          std::abs(static_cast<long double>(before[static_cast<size_t>(best)]) - target))
        best = k;
    starts.push_back(best);
  }
  return starts;
}

std::vector<int> ShareParts(const std::vector<int>& counts, int parts) {
  std::vector<int> shares(counts.size(), 1);
  long long total = 0;
  for (int count : counts) total += count;
  if (total <= parts) return counts;
  // One part each first, then the rest one by one to the input whose chapters stand most
  // in want of one (the most chapters per part so far).
  for (int left = parts - static_cast<int>(counts.size()); left > 0; --left) {
    size_t neediest = counts.size();
    for (size_t k = 0; k < counts.size(); ++k) {
      if (shares[k] >= counts[k]) continue;
      if (neediest == counts.size() ||
          static_cast<long long>(counts[k]) * shares[neediest] > static_cast<long long>(counts[neediest]) * shares[k])
        neediest = k;
    }
    if (neediest == counts.size()) break;
    ++shares[neediest];
  }
  return shares;
}

std::vector<std::string> PartTitles(const std::vector<PartEnds>& parts) {
  std::vector<std::string> titles;
  for (size_t k = 0; k < parts.size(); ++k) {
    const PartEnds& part = parts[k];
    std::string title;
    if (part.first.empty() && part.last.empty()) {
      title = "Part " + std::to_string(k + 1);
    } else if (part.single || part.last.empty()) {
      title = CutAtWord(part.first, TitleLength, true);
    } else if (part.first.empty()) {
      title = CutAtWord(part.last, TitleLength, true);
    } else if (!NumberedRange(part.first, part.last, title) && !SectionName(part.first, part.last, title)) {
      title = FirstAndLast(part.first, part.last);
    }
    titles.push_back(title);
  }
  return titles;
}

PartJoiner::PartJoiner(ChapterSink& sink, const std::vector<MeasuredChapter>& chapters, int parts)
    : sink_(sink), chapters_(chapters), partTitles_(chapters.size()), startsPart_(chapters.size(), false) {
  std::vector<int> withText;  // the source's numbers of the chapters that hold text
  std::vector<long long> lengths;
  for (size_t k = 0; k < chapters.size(); ++k) {
    if (!chapters[k].holdsText) continue;
    withText.push_back(static_cast<int>(k));
    lengths.push_back(chapters[k].bytes);
  }
  const std::vector<int> starts = PartStarts(lengths, parts);
  std::vector<PartEnds> ends;
  for (size_t part = 0; part < starts.size(); ++part) {
    const int first = withText[static_cast<size_t>(starts[part])];
    const size_t end = part + 1 < starts.size() ? static_cast<size_t>(starts[part + 1]) : withText.size();
    startsPart_[static_cast<size_t>(first)] = true;
    // A navigation page or a table of contents names no part.
    size_t named = static_cast<size_t>(starts[part]), lastNamed = end - 1;
    const auto leads = [&](size_t k) { return IsNavigationTitle(chapters[static_cast<size_t>(withText[k])].title); };
    while (named < lastNamed && leads(named)) ++named;
    while (lastNamed > named && leads(lastNamed)) --lastNamed;
    // A title measured elsewhere (an EPUB's) may be an image's alt text: no name at all.
    const auto name = [&](size_t k) {
      const std::string& title = chapters[static_cast<size_t>(withText[k])].title;
      return MayTitleAChapter(title) ? title : std::string();
    };
    ends.push_back({name(named), name(lastNamed), named == lastNamed});
  }
  const std::vector<std::string> titles = PartTitles(ends);
  for (size_t part = 0; part < starts.size(); ++part)
    partTitles_[static_cast<size_t>(withText[static_cast<size_t>(starts[part])])] = titles[part];
}

void PartJoiner::BeginChapter(std::string_view) {
  ++chapter_;
  const size_t at = static_cast<size_t>(chapter_);
  passing_ = at < chapters_.size() && chapters_[at].holdsText;
  if (!passing_) return;
  if (startsPart_[at]) {
    if (!firstNamed_) sink_.NameFirstChapter(chapters_[at].title);
    firstNamed_ = true;
    sink_.BeginChapter(partTitles_[at]);
    atLineStart_ = true;
    lineHasText_ = false;
    lastLineBlank_ = true;
    return;
  }
  // A chapter inside a part: after a blank line, its heading on a line of its own.
  if (!atLineStart_) Write("\n");
  if (!lastLineBlank_) Write("\n");
  if (!chapters_[at].headingWritten && !chapters_[at].title.empty()) {
    Write(chapters_[at].title);
    Write("\n");
  }
}

// Keeps what the text ends with: whether a line is open, whether it holds text, whether
// the last line ended was blank. Only the text's last two lines are looked at.
void PartJoiner::Track(std::string_view text) {
  if (text.empty()) return;
  const size_t lastEnd = text.rfind('\n');
  if (lastEnd != std::string_view::npos) {
    const size_t before = lastEnd == 0 ? std::string_view::npos : text.rfind('\n', lastEnd - 1);
    const size_t start = before == std::string_view::npos ? 0 : before + 1;
    const bool opened = before == std::string_view::npos && lineHasText_;
    lastLineBlank_ = !opened && IsBlank(text.substr(start, lastEnd - start));
    lineHasText_ = false;
  }
  const std::string_view tail = lastEnd == std::string_view::npos ? text : text.substr(lastEnd + 1);
  atLineStart_ = tail.empty() && lastEnd != std::string_view::npos ? true : tail.empty() ? atLineStart_ : false;
  if (!IsBlank(tail)) lineHasText_ = true;
}

void PartJoiner::Write(std::string_view text) {
  if (!passing_) return;
  sink_.Write(text);
  Track(text);
}

void PartJoiner::WritePlain(std::string_view bytes) {
  if (!passing_) return;
  sink_.WritePlain(bytes);
  Track(bytes);
}

void PartJoiner::WriteFixed(std::string_view line) {
  if (!passing_) return;
  if (!atLineStart_) Track("\n");
  sink_.WriteFixed(line);
  Track(line);
  Track("\n");
}

}  // namespace bind
