/*
 * Tells the kind of a source from its name and first bytes, and sends its text to a chapter sink
 * through the reader for that kind. The questions asked beforehand and ReadSource itself all go
 * through KindOf, so they agree on the kind. MeasureSource runs ReadSource into a measuring sink,
 * except for an EPUB in a file of its own, which is measured from its path.
 */
#include "bind/sources/book_sources.h"

#include <filesystem>

#include "bind/bind_fault.h"
#include "bind/conversion/character_decoding.h"
#include "bind/sources/chapter_tee.h"
#include "bind/sources/epub_book.h"
#include "bind/sources/html_text.h"
#include "bind/sources/markdown_text.h"
#include "bind/sources/source_kind.h"
#include "bind/sources/source_reading.h"

namespace bind {

namespace {

// An input file's text as pieces for the parsers.
class InputBytes final : public ByteInput {
 public:
  explicit InputBytes(InputFile& input) : input_(input) {}
  std::string_view Next() override { return input_.Read(); }

 private:
  InputFile& input_;
};

// Looks for a line that begins, after blanks, with *** and START OF. "  *** START OF X" passes,
// but "see *** START OF X" does not, since text stands before the marks. Only the first bytes are
// searched.
bool HasLicenceHeader(std::string_view firstBytes) {
  for (size_t at = firstBytes.find("***"); at != std::string_view::npos; at = firstBytes.find("***", at + 3)) {
    const size_t lineStart = firstBytes.find_last_of("\r\n", at);
    const std::string_view before = firstBytes.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1,
                                                      at - (lineStart == std::string_view::npos ? 0 : lineStart + 1));
    if (before.find_first_not_of(" \t") != std::string_view::npos) continue;
    std::string_view after = firstBytes.substr(at + 3);
    // When only blanks are left, find_first_not_of gives npos, which the minimum turns into the
    // whole length.
    after.remove_prefix(std::min(after.find_first_not_of(" "), after.size()));
    if (after.starts_with("START OF")) return true;
  }
  return false;
}

bool IsWideText(std::string_view firstBytes) {
  Encoding wide;
  return IsUtf16(firstBytes, wide);
}

// Compressed text is told by the name it had before it was compressed: notes.md.gz is
// Markdown.
SourceKind KindOf(InputFile& input) {
  const std::string_view name = input.Path();
  return KindOfSource(input.FirstBytes(), input.Compression().empty() ? name : NameBeforeCompression(name));
}

}  // namespace

bool MayGiveManyChapters(InputFile& input, const SourceChoices& choices) {
  switch (KindOf(input)) {
    case SourceKind::Epub:
    case SourceKind::Markdown:
      return true;
    case SourceKind::Html:
      return choices.onlyFile;
    case SourceKind::PlainText:
      // UTF-16 text is never split, even when asked for: ReadSource leaves it to ReadInput.
      return (choices.splitting.split || !choices.splitting.splitAt.empty()) && !IsWideText(input.FirstBytes());
    case SourceKind::OtherZip:
      break;
  }
  return false;
}

bool MeasuredFromPackage(InputFile& input) {
  return KindOf(input) == SourceKind::Epub && !input.IsStandardInput() && input.Compression().empty();
}

std::vector<MeasuredChapter> MeasureSource(InputFile& input, const SourceChoices& choices, ChapterSink* alongside) {
  // Nothing passes through a sink on this path, so alongside receives no text.
  if (MeasuredFromPackage(input)) return MeasureEpub(input.Path(), input.Shown());
  ChapterMeasure measure(input.Shown());
  if (alongside == nullptr) {
    ReadSource(input, measure, choices);
  } else {
    ChapterTee both(measure, *alongside);
    ReadSource(input, both, choices);
  }
  return measure.Chapters();
}

void ReadSource(InputFile& input, ChapterSink& sink, const SourceChoices& choices) {
  switch (KindOf(input)) {
    case SourceKind::Epub:
      if (input.IsStandardInput() || !input.Compression().empty())
        throw BindFault{input.Shown() + ": an EPUB is read from a file of its own, not from standard input or compressed"};
      ReadEpub(input.Path(), input.Shown(), sink, choices.notices);
      return;
    case SourceKind::Html: {
      InputBytes bytes(input);
      // A file among several is not split at its headings, so its one chapter is begun here,
      // before any text arrives.
      if (!choices.onlyFile) sink.BeginChapter("");
      RenderHtml(bytes, input.Shown(), sink, HtmlOptions{.splitAtHeadings = choices.onlyFile, .suggestTitle = choices.onlyFile});
      return;
    }
    case SourceKind::Markdown: {
      RefuseNotText(input);
      MarkdownChapters markdown(sink, input.Shown());
      std::error_code unknown;
      // The size on disk does not give the length of compressed text, and standard input is not
      // measured, so both count as 0. If file_size fails, it sets unknown and no room is reserved.
      const auto size = input.IsStandardInput() || !input.Compression().empty() ? 0 : std::filesystem::file_size(input.Path(), unknown);
      if (!unknown) markdown.Reserve(static_cast<size_t>(size));
      for (std::string_view bytes = input.Read(); !bytes.empty(); bytes = input.Read()) markdown.Feed(bytes);
      markdown.Finish();
      return;
    }
    case SourceKind::PlainText: {
      const TextSplitting& splitting = choices.splitting;
      const bool splits = splitting.split || !splitting.splitAt.empty();
      RefuseNotText(input);
      const std::string_view first = input.FirstBytes();
      // Left to ReadInput are UTF-16 text and, when no splitting is asked for, text without a
      // licence header or with keepAll set. Text with a header and keepAll off goes through
      // TextChapters even unsplit.
      if (IsWideText(first) || (!splits && (splitting.keepAll || !HasLicenceHeader(first)))) break;
      TextChapters chapters(sink, splitting, input.Shown());
      for (std::string_view bytes = input.Read(); !bytes.empty(); bytes = input.Read()) chapters.Feed(bytes);
      chapters.Finish();
      return;
    }
    case SourceKind::OtherZip:
      break;
  }
  ReadInput(input, sink);  // plain text as it is, or what is not text refused
}

}  // namespace bind
