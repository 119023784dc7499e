#pragma once
// The text of a book.cfg laid out by position: five title lines, the sound and alignment
// lines, twenty chapter-title lines and the file names, each line ended by CR LF.
#include <string>
#include <vector>

namespace testing_support {

struct BookLayout {
  std::vector<std::string> titles = {"A Test Book"};  // lines 1 to 5; missing ones are empty
  std::string sound;                                  // line 6
  std::string alignment;                              // line 7
  std::vector<std::string> chapters;                  // lines 8 on; missing ones are empty
  std::vector<std::string> fileNames;                 // line 28 on
};

inline std::string ConfigText(const BookLayout& layout) {
  std::string text;
  auto line = [&text](const std::string& value) { text += value + "\r\n"; };
  for (size_t k = 0; k < 5; ++k) line(k < layout.titles.size() ? layout.titles[k] : "");
  line(layout.sound);
  line(layout.alignment);
  for (size_t k = 0; k < 20; ++k) line(k < layout.chapters.size() ? layout.chapters[k] : "");
  for (const std::string& name : layout.fileNames) line(name);
  return text;
}

// count chapters "Chapter 1" .. with the file names "chap1.txt" ..
inline BookLayout NumberedChapters(int count) {
  BookLayout layout;
  for (int k = 1; k <= count; ++k) {
    layout.chapters.push_back("Chapter " + std::to_string(k));
    layout.fileNames.push_back("chap" + std::to_string(k) + ".txt");
  }
  return layout;
}

}  // namespace testing_support
