#include "bind/sources/markdown_text.h"

#include <cctype>

#include "bind/bind_fault.h"
#include "bind/sources/title_lines.h"

namespace bind {

namespace {

constexpr size_t MetadataLines = 100;     // a metadata block longer than this is text
constexpr size_t LongestUnderlined = 200;  // a longer line is never a heading by underline

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The line without up to three blanks of indent; npos-free.
std::string_view Unindented(std::string_view line) {
  size_t at = 0;
  while (at < 3 && at < line.size() && line[at] == ' ') ++at;
  return line.substr(at);
}

// The level of an ATX heading ("# ", "## " ...), 0 for none; content gets its text.
int AtxLevel(std::string_view line, std::string_view& content) {
  line = Unindented(line);
  size_t level = 0;
  while (level < line.size() && line[level] == '#') ++level;
  if (level == 0 || level > 6 || (level < line.size() && line[level] != ' ' && line[level] != '\t')) return 0;
  content = line.substr(level);
  // A closing run of #s, after a blank, is no part of the text.
  size_t end = content.find_last_not_of(" \t");
  if (end != std::string_view::npos && content[end] == '#') {
    size_t hashes = end;
    while (hashes > 0 && content[hashes - 1] == '#') --hashes;
    if (hashes == 0 || content[hashes - 1] == ' ' || content[hashes - 1] == '\t') content = content.substr(0, hashes);
  }
  return static_cast<int>(level);
}

// An underline of = (level 1) or - (level 2); 0 for none.
int UnderlineLevel(std::string_view line) {
  line = Unindented(line);
  const size_t end = line.find_last_not_of(" \t");
  if (end == std::string_view::npos) return 0;
  line = line.substr(0, end + 1);
  if (line.find_first_not_of('=') == std::string_view::npos) return 1;
  if (line.find_first_not_of('-') == std::string_view::npos) return 2;
  return 0;
}

// The fence a line opens or closes ("```", "~~~~"), or empty.
std::string_view Fence(std::string_view line) {
  line = Unindented(line);
  if (!line.starts_with("```") && !line.starts_with("~~~")) return {};
  return line.substr(0, line.find_first_not_of(line[0]));
}

bool IsListItem(std::string_view line) {
  line = Unindented(line);
  if (line.size() >= 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ') return true;
  size_t digits = 0;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  return digits > 0 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')') && line[digits + 1] == ' ';
}

bool IsIndentedCode(std::string_view line) { return line.starts_with("    ") || line.starts_with('\t'); }

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) != 0; }

}  // namespace

std::string WithoutMarks(std::string_view line) {
  std::string plain;
  for (size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '\\' && at + 1 < line.size() && std::ispunct(static_cast<unsigned char>(line[at + 1]))) {
      plain += line[++at];
    } else if (c == '!' && at + 1 < line.size() && line[at + 1] == '[') {
      continue;  // an image: its text follows in brackets
    } else if (c == '[' || c == ']') {
      // A link's text stays; what it leads to goes.
      if (c == ']' && at + 1 < line.size() && (line[at + 1] == '(' || line[at + 1] == '[')) {
        const char close = line[at + 1] == '(' ? ')' : ']';
        const size_t end = line.find(close, at + 2);
        if (end != std::string_view::npos) at = end;
      }
    } else if (c == '*' || c == '`' || (c == '~' && at + 1 < line.size() && line[at + 1] == '~')) {
      if (c == '~') ++at;
    } else if (c == '_' && (at == 0 || at + 1 == line.size() || !IsWordCharacter(line[at - 1]) || !IsWordCharacter(line[at + 1]))) {
      continue;  // emphasis; an underscore inside a word stays
    } else {
      plain += c;
    }
  }
  return SqueezeBlanks(plain);
}

MarkdownChapters::MarkdownChapters(ChapterSink& sink, const std::string& shown)
    : sink_(sink), shown_(shown), lines_(*this) {}

void MarkdownChapters::EnsureChapter() {
  if (chapterOpen_) return;
  sink_.BeginChapter("");
  chapterOpen_ = true;
}

void MarkdownChapters::Text(std::string_view line) {
  if (!chapterOpen_ && IsBlank(line)) return;  // no blank lines before the first text
  EnsureChapter();
  sink_.Write(line);
  sink_.Write("\n");
}

void MarkdownChapters::Heading(const std::string& title) {
  ++headings_;
  sink_.BeginChapter(title);
  chapterOpen_ = true;
  sink_.Write(title);
  sink_.Write("\n");
}

void MarkdownChapters::ReleaseHeld() {
  if (!holding_) return;
  holding_ = false;
  ++textLines_;
  Text(held_);
}

// The metadata block pandoc reads: "---" first, "---" or "..." at its end.
bool MarkdownChapters::TakeMetadata(std::string_view line) {
  if (firstLine_) {
    firstLine_ = false;
    inMetadata_ = line == "---";
    return inMetadata_;
  }
  if (!inMetadata_) return false;
  if (line == "---" || line == "...") {
    inMetadata_ = false;
    std::string title, author;
    for (const std::string& entry : metadata_) {
      auto value = [&](std::string_view key) {
        std::string_view text = std::string_view(entry).substr(key.size());
        text = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
        if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0]) text = text.substr(1, text.size() - 2);
        return std::string(text);
      };
      if (entry.starts_with("title:")) title = value("title:");
      if (entry.starts_with("author:")) author = value("author:");
    }
    metadata_.clear();
    if (!title.empty() || !author.empty()) sink_.SuggestTitleLines(TitleBoxText(title, author));
    return true;
  }
  metadata_.emplace_back(line);
  if (metadata_.size() > MetadataLines) {  // no metadata block after all: text
    inMetadata_ = false;
    std::vector<std::string> lines;
    lines.swap(metadata_);
    Line("---");
    for (const std::string& text : lines) Line(text);
  }
  return true;
}

void MarkdownChapters::Line(std::string_view line) {
  if (TakeMetadata(line)) return;
  if (!fence_.empty()) {
    const std::string_view fence = Fence(line);
    if (!fence.empty() && fence[0] == fence_[0] && fence.size() >= fence_.size() && IsBlank(Unindented(line).substr(fence.size()))) {
      fence_.clear();
    } else {
      EnsureChapter();
      sink_.WriteFixed(line);
      ++textLines_;
    }
    return;
  }
  const bool blank = IsBlank(line);
  if (holding_) {
    if (const int level = UnderlineLevel(line); level > 0 && line.find_first_not_of(" ") != std::string_view::npos) {
      holding_ = false;
      const std::string title = WithoutMarks(held_);
      if (!title.empty()) {
        Heading(title);
        previousBlank_ = false;
        return;
      }
    }
    ReleaseHeld();
  }
  if (inIndentedCode_ && (IsIndentedCode(line) || blank)) {
    if (!blank) {
      sink_.WriteFixed(line);
      ++textLines_;
      return;
    }
  }
  inIndentedCode_ = false;
  if (!blank && previousBlank_ && !afterListItem_ && IsIndentedCode(line)) {
    inIndentedCode_ = true;
    EnsureChapter();
    sink_.WriteFixed(line);
    ++textLines_;
    previousBlank_ = false;
    return;
  }
  if (const std::string_view fence = Fence(line); !fence.empty()) {
    fence_ = fence;
    previousBlank_ = false;
    return;
  }
  std::string_view content;
  if (const int level = AtxLevel(line, content); level > 0) {
    const std::string title = WithoutMarks(content);
    if (level <= 2 && !title.empty()) {
      Heading(title);
    } else {
      ++textLines_;
      Text(title);
    }
    previousBlank_ = false;
    afterListItem_ = false;
    return;
  }
  if (!blank) {
    if (IsListItem(line)) afterListItem_ = true;
    else if (previousBlank_ && !IsIndentedCode(line)) afterListItem_ = false;
  }
  if (!blank && previousBlank_ && !afterListItem_ && line.size() <= LongestUnderlined && UnderlineLevel(line) == 0) {
    holding_ = true;
    held_ = line;
    previousBlank_ = false;
    return;
  }
  if (!blank) ++textLines_;
  Text(line);
  previousBlank_ = blank;
}

void MarkdownChapters::LongLinePiece(std::string_view piece) {
  if (!inLongLine_) {
    inLongLine_ = true;
    ReleaseHeld();
    ++textLines_;
    EnsureChapter();
  }
  sink_.Write(piece);
}

void MarkdownChapters::LongLineEnd() {
  inLongLine_ = false;
  sink_.Write("\n");
  previousBlank_ = false;
}

void MarkdownChapters::Finish() {
  lines_.Finish();
  if (inMetadata_) {  // never closed: text
    inMetadata_ = false;
    std::vector<std::string> lines;
    lines.swap(metadata_);
    Line("---");
    for (const std::string& text : lines) Line(text);
  }
  ReleaseHeld();
  if (textLines_ == 0 && headings_ > 0) throw BindFault{shown_ + ": holds headings only, no text"};
}

}  // namespace bind
