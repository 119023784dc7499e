#pragma once
// A Markdown text (CommonMark, with GitHub's tables, strikethrough, task lists and bare
// links) read by md4c and rendered as the text a reader wants, as HTML is: emphasis marks
// taken out, code spans and blocks kept as written (blocks line for line), links as their
// text, images as their alternative text, raw HTML tags and comments left out and the text
// between them kept, entities decoded, lists after "- " or their number, block quotes
// indented, thematic breaks as "* * *", tables laid out in columns. It is split into a
// chapter at each heading of the first two levels, titled by it. A metadata block at the
// very start (between "---" lines, as pandoc reads it) gives the title lines from its title
// and author, and is left out. md4c reads a document whole: the text is held, nothing more.
#include <string>
#include <string_view>

#include "bind/sources/chapter_sink.h"

namespace bind {

class MarkdownChapters final {
 public:
  MarkdownChapters(ChapterSink& sink, const std::string& shown) : sink_(sink), shown_(shown) {}
  // Room for a text of size bytes, when the caller knows it: the text is then held once.
  void Reserve(size_t size) { text_.reserve(size); }
  void Feed(std::string_view bytes) { text_.append(bytes); }
  // Renders the text; one that holds headings and nothing else is a BindFault naming shown.
  void Finish();

 private:
  ChapterSink& sink_;
  std::string shown_;
  std::string text_;
};

}  // namespace bind
