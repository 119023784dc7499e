#pragma once
// An HTML or XHTML document rendered as the text a reader wants: paragraphs wrapped with a
// blank line between them, headings on lines of their own, list items after "- " or their
// number, quotes and nested lists indented, preformatted text line for line, a line break
// for br, images as "[image: ALT]", table rows as cells two blanks apart, an SVG drawing's
// text elements a line each; scripts, styles and the head left out.
#include <string>

#include "bind/sources/byte_input.h"
#include "bind/sources/chapter_sink.h"

namespace bind {

struct HtmlOptions {
  // A book in one document: a chapter at each h1 and h2, titled by it; the text before
  // the first of them is a chapter of its own when it holds anything.
  bool splitAtHeadings = false;
  // The document's title and author (its head's title and meta author) as title lines.
  bool suggestTitle = false;
};

// Renders the document into sink. Without splitting, the text goes to the chapter the
// caller has begun. Faults name shown.
void RenderHtml(ByteInput& input, const std::string& shown, ChapterSink& sink, const HtmlOptions& options);

// The text of the document's first heading (h1 to h6) within its first 256 KiB, white
// space squeezed; empty when there is none.
std::string FirstHeading(ByteInput& input, const std::string& shown);

}  // namespace bind
