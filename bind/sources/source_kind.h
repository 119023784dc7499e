#pragma once
// Which source reads a FILE, told by its first bytes and then its name: an EPUB (a zip
// whose first entry is the mimetype "application/epub+zip", or a zip named .epub), HTML
// or XHTML (markup first, or a name .html, .htm, .xhtml), Markdown (a name .md or
// .markdown, or on standard input a heading, a metadata block, a code fence or a badge
// first), else plain text. Another zip is not a book at all.
#include <string_view>

namespace bind {

enum class SourceKind { PlainText, Epub, Html, Markdown, OtherZip };

SourceKind KindOfSource(std::string_view firstBytes, std::string_view name);

// The name a compressed file had before it was compressed: notes.md for notes.md.gz
// (.gz, .bz2, .xz and .zst, in either case); the name itself without such an ending.
std::string_view NameBeforeCompression(std::string_view name);

}  // namespace bind
