// Any bytes as an HTML document, a Markdown text or a plain text split at its headings
// (the usual ones, or the lines its first line as an expression names), the first byte
// choosing which and how, in pieces of a size the second byte gives:
// nothing but a BindFault comes out of a source, a preformatted line holds no line end,
// and the HTML renderer's preformatted lines are bounded (a longer one goes on in another).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/html_text.h"
#include "bind/sources/markdown_text.h"
#include "bind/sources/text_chapters.h"

namespace {

// Checks the preformatted lines: no line end in them, and from the HTML renderer at most
// the 16 KiB it holds of one, after an indent and a mark.
class CheckingSink final : public bind::ChapterSink {
 public:
  explicit CheckingSink(bool laidOut) : laidOut_(laidOut) {}
  void SuggestTitleLines(const std::vector<std::string>&) override {}
  void BeginChapter(std::string_view) override {}
  void Write(std::string_view) override {}
  void WritePlain(std::string_view) override {}
  void WriteFixed(std::string_view line) override {
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    if (laidOut_ && line.size() > 16384 + 64) std::abort();
  }

 private:
  bool laidOut_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int choice = data[0] % 5;
  const size_t pieceSize = data[1] % 64 + 1;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckingSink sink(choice <= 1);
  try {
    if (choice <= 1) {
      bind::StringInput input(text, pieceSize);
      bind::RenderHtml(input, "fuzz.html", sink, bind::HtmlOptions{.splitAtHeadings = choice == 1, .suggestTitle = true});
    } else if (choice == 2) {
      bind::MarkdownChapters markdown(sink, "fuzz.md");
      for (size_t at = 0; at < text.size(); at += pieceSize) markdown.Feed(std::string_view(text).substr(at, pieceSize));
      markdown.Finish();
    } else {
      std::string expression;
      if (choice == 4) {
        expression = text.substr(0, text.find('\n'));
        text.erase(0, expression.size() + 1);
      }
      const bind::TextSplitting splitting{.split = true, .splitAt = expression, .keepAll = false};
      bind::TextChapters chapters(sink, splitting, "fuzz.txt");
      for (size_t at = 0; at < text.size(); at += pieceSize) chapters.Feed(std::string_view(text).substr(at, pieceSize));
      chapters.Finish();
    }
  } catch (const bind::BindFault&) {
  }
  return 0;
}
