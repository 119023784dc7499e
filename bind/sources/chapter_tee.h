#pragma once
// A sink that gives all it gets to two sinks, in order, so that one reading of a source
// serves both.
#include "bind/sources/chapter_sink.h"

namespace bind {

class ChapterTee final : public ChapterSink {
 public:
  ChapterTee(ChapterSink& first, ChapterSink& second) : first_(first), second_(second) {}
  void SuggestTitleLines(const std::vector<std::string>& lines) override {
    first_.SuggestTitleLines(lines);
    second_.SuggestTitleLines(lines);
  }
  void NameFirstChapter(std::string_view title) override {
    first_.NameFirstChapter(title);
    second_.NameFirstChapter(title);
  }
  void BeginChapter(std::string_view title) override {
    first_.BeginChapter(title);
    second_.BeginChapter(title);
  }
  void TitleChapter(std::string_view title) override {
    first_.TitleChapter(title);
    second_.TitleChapter(title);
  }
  void Write(std::string_view text) override {
    first_.Write(text);
    second_.Write(text);
  }
  void WritePlain(std::string_view bytes) override {
    first_.WritePlain(bytes);
    second_.WritePlain(bytes);
  }
  void WriteFixed(std::string_view line) override {
    first_.WriteFixed(line);
    second_.WriteFixed(line);
  }

 private:
  ChapterSink& first_;
  ChapterSink& second_;
};

}  // namespace bind
