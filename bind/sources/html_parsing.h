#pragma once
// An HTML or XHTML document read by libxml2's HTML parser, which recovers from the
// malformed markup real documents hold. The parser pulls the input in pieces and hands
// text on in runs of about a thousand bytes, so a paragraph of any length passes in bounded
// memory; it keeps one name per open element, so deep nesting costs a few bytes a level.
// An XML document (an EPUB's package, NCX, container) is read alike by its XML parser,
// no tree built. Either reads its input through an AttributeBound.
#include <string>
#include <string_view>

#include "bind/bind_fault.h"
#include "bind/sources/byte_input.h"

namespace bind {

class HtmlHandler {
 public:
  // name in lower case; attribute values decoded, UTF-8.
  virtual void StartElement(std::string_view name, const char* const* attributes) = 0;
  virtual void EndElement(std::string_view name) = 0;
  // Text, entities decoded, UTF-8.
  virtual void Text(std::string_view text) = 0;
  // Whether the handler has seen all it wants: the parsing then ends early.
  virtual bool Done() const { return false; }

 protected:
  ~HtmlHandler() = default;
};

// The fault of a document that is not markup at all.
struct NotMarkupFault : BindFault {};

// The value of an attribute of a start tag, or null.
const char* AttributeValue(const char* const* attributes, std::string_view name);

// Parses the document from input into handler. A document that is neither XML nor HTML
// (a NUL byte, or something else than markup first) is a NotMarkupFault naming shown; so is
// what the input or the handler throws, after the parser has been let go.
void ParseHtml(ByteInput& input, HtmlHandler& handler, const std::string& shown);

// Parses an XML document, in recovery mode, from input into handler (names as they are
// written, prefix and all). The predefined entities and character references are
// decoded, HTML's entities where the document names a DTD; entities it declares are
// left out, unexpanded. What the input or the handler throws is thrown after the parser
// has been let go.
void ParseXml(ByteInput& input, HtmlHandler& handler, const std::string& shown);

}  // namespace bind
