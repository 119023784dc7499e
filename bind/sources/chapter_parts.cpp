#include "bind/sources/chapter_parts.h"

#include <algorithm>
#include <cstdlib>

#include "bind/bind_fault.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr int TitleLength = 35;
constexpr size_t FirstLineLimit = 1024;

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

int Characters(std::string_view text) {
  int count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The first `characters` characters of a title, cut back to a word's end where one is
// near, without blanks at the end.
std::string WordCut(std::string_view title, int characters) {
  std::string cut = CutToCharacters(title, characters);
  if (cut.size() < title.size() && title[cut.size()] != ' ') {
    const size_t blank = cut.rfind(' ');
    if (blank != std::string::npos && Characters(std::string_view(cut).substr(0, blank)) * 2 >= characters) cut.resize(blank);
  }
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

}  // namespace

void ChapterMeasure::BeginChapter(std::string_view title) {
  EndFirstLine();
  if (static_cast<int>(chapters_.size()) == MostChaptersMeasured)
    throw BindFault{shown_ + ": more than " + std::to_string(MostChaptersMeasured) + " chapters"};
  MeasuredChapter chapter;
  chapter.title = CutToCharacters(SqueezeBlanks(title), TitleLength);
  chapters_.push_back(chapter);
  lookingForFirstLine_ = true;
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

void ChapterMeasure::EndFirstLine() {
  if (!lookingForFirstLine_ || chapters_.empty() || IsBlank(firstLine_)) return;
  lookingForFirstLine_ = false;
  MeasuredChapter& chapter = chapters_.back();
  const std::string first = CutToCharacters(SqueezeBlanks(firstLine_), TitleLength);
  if (chapter.title.empty()) chapter.title = first;
  chapter.headingWritten = chapter.title == first;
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

std::string PartTitle(std::string_view first, std::string_view last) {
  constexpr int room = TitleLength - 3;  // " - " between them
  std::string left(first), right(last);
  if (Characters(left) + Characters(right) > room) {
    const int half = room / 2;
    if (Characters(left) > half) left = WordCut(left, std::max(half, room - Characters(right)));
    right = WordCut(right, room - Characters(left));
  }
  return left + " - " + right;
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
  for (size_t part = 0; part < starts.size(); ++part) {
    const int first = withText[static_cast<size_t>(starts[part])];
    const size_t end = part + 1 < starts.size() ? static_cast<size_t>(starts[part + 1]) : withText.size();
    const int last = withText[end - 1];
    startsPart_[static_cast<size_t>(first)] = true;
    partTitles_[static_cast<size_t>(first)] =
        first == last ? chapters[static_cast<size_t>(first)].title
                      : PartTitle(chapters[static_cast<size_t>(first)].title, chapters[static_cast<size_t>(last)].title);
  }
}

void PartJoiner::BeginChapter(std::string_view title) {
  ++chapter_;
  const size_t at = static_cast<size_t>(chapter_);
  passing_ = at < chapters_.size() && chapters_[at].holdsText;
  if (!passing_) return;
  if (startsPart_[at]) {
    sink_.BeginChapter(partTitles_[at]);
    atLineStart_ = true;
    lineHasText_ = false;
    lastLineBlank_ = true;
    return;
  }
  // A chapter inside a part: after a blank line, its heading on a line of its own.
  if (!atLineStart_) Write("\n");
  if (!lastLineBlank_) Write("\n");
  if (!chapters_[at].headingWritten) {
    Write(chapters_[at].title.empty() ? std::string(title) : chapters_[at].title);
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
