/*
 * Gathers facts about book.cfg and chapter files as they are written. ScanConfig takes book.cfg
 * line by line and then passes over the whole file once more, while ScanChapter takes an open
 * chapter in one pass. Both use the shared chapterFile and leave it closed.
 */
#include "shell/check_scan.h"

#include "console/console.h"
#include "console/files/text_file.h"
#include "console/files/text_file_facts.h"

namespace shell {

namespace {

using console::Byte;

// Holds the line read last; ScanConfig takes texts from it before the next ReadLineFacts
// overwrites it.
Byte lineBytes[ScanCapacity];

// The length of a UTF-8 sequence of more than one byte that starts at bytes[0], or 0.
int Utf8SequenceLength(const Byte* bytes, int available) {
  // The lead byte gives the length, and the bytes after it must have the form 10xxxxxx. E2 97 8B
  // gives 3; C3 at the end of a line gives 0.
  int length = bytes[0] >= 0xC2 && bytes[0] <= 0xDF ? 2 : bytes[0] >= 0xE0 && bytes[0] <= 0xEF ? 3
               : bytes[0] >= 0xF0 && bytes[0] <= 0xF4                                          ? 4
                                                                                               : 0;
  if (length == 0 || length > available) return 0;
  for (int k = 1; k < length; ++k)
    if ((bytes[k] & 0xC0) != 0x80) return 0;
  return length;
}

// Reads the next line of chapterFile into lineBytes.
LineFacts ReadLineFacts() {
  LineFacts facts;
  facts.length = console::ReadTextLine(toolkit::chapterFile, lineBytes, ScanCapacity);
  for (int i = 0; i < facts.length; ++i) {
    const Byte c = lineBytes[i];
    // A line feed still among the bytes was not taken as a line end.
    if (c == '\n') facts.lineFeed = true;
    if (c == '\t') facts.tab = true;
    if (c < 0x80) continue;
    int sequence = Utf8SequenceLength(lineBytes + i, facts.length - i);
    if (sequence > 0) {
      ++facts.utf8Sequences;
      // The loop's own step adds the last 1.
      i += sequence - 1;
    } else {
      ++facts.strayHighBytes;
    }
  }
  return facts;
}

}  // namespace

void ScanConfig(ConfigFacts& config) {
  console::OpenTextFile(toolkit::chapterFile, ConfigFileName);
  for (int k = 1; k <= ConfigLines; ++k) {
    config.lines[k] = ReadLineFacts();
    if (k == 1) {
      const std::string_view line(reinterpret_cast<const char*>(lineBytes), static_cast<size_t>(config.lines[1].length));
      config.byteOrderMark = line.starts_with(Utf8ByteOrderMark);
      // The mark is itself a valid sequence of three bytes and was counted as one character.
      if (config.byteOrderMark) --config.lines[1].utf8Sequences;
    }
    if (k == 6 || k == 7)
      console::SetText(k == 6 ? config.sound : config.alignment,
                       {reinterpret_cast<const char*>(lineBytes), static_cast<size_t>(config.lines[k].length)});
  }
  // A Ctrl-Z may stand after the lines the reader reads: the whole file is passed for it.
  ChapterFacts whole;
  console::OpenTextFile(toolkit::chapterFile, ConfigFileName);
  console::GatherTextFileFacts(toolkit::chapterFile, whole);
  console::CloseTextFile(toolkit::chapterFile);
  config.endMarkLine = whole.endMarkLine;
}

ChapterFacts ScanChapter() {
  ChapterFacts chapter;
  // Must be set before the pass, which measures lines against it.
  chapter.lineWidth = PageColumns;
  console::GatherTextFileFacts(toolkit::chapterFile, chapter);
  console::CloseTextFile(toolkit::chapterFile);
  return chapter;
}

}  // namespace shell
