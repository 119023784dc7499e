#pragma once
// A chapter sink that keeps what a source gives it, for tests to compare with literals:
// each chapter's title and text, a preformatted line shown after "| ", and how many
// bytes came as UTF-8 text and how many as a plain file's own bytes.
#include <string>
#include <string_view>
#include <vector>

#include "bind/sources/chapter_sink.h"

struct RecordedChapter {
  std::string title;
  std::string text;
  bool operator==(const RecordedChapter&) const = default;
};

class RecordingSink final : public bind::ChapterSink {
 public:
  void SuggestTitleLines(const std::vector<std::string>& lines) override { titleLines = lines; }
  void BeginChapter(std::string_view title) override { chapters.push_back({std::string(title), ""}); }
  // A title found later is recorded as the chapter's, when it was begun without one.
  void TitleChapter(std::string_view title) override {
    if (!chapters.empty() && chapters.back().title.empty()) chapters.back().title = title;
  }
  void Write(std::string_view text) override {
    Current().text += text;
    textBytes += text.size();
  }
  void WritePlain(std::string_view bytes) override {
    Current().text += bytes;
    plainBytes += bytes.size();
  }
  void WriteFixed(std::string_view line) override {
    Current().text += "| ";
    Current().text += line;
    Current().text += '\n';
  }

  std::vector<std::string> titleLines;
  std::vector<RecordedChapter> chapters;
  size_t textBytes = 0, plainBytes = 0;

 private:
  // Text before any chapter was begun is recorded under the title "(none)".
  RecordedChapter& Current() {
    if (chapters.empty()) chapters.push_back({"(none)", ""});
    return chapters.back();
  }
};

inline std::ostream& operator<<(std::ostream& out, const RecordedChapter& chapter) {
  return out << "{title \"" << chapter.title << "\", text \"" << chapter.text << "\"}";
}
