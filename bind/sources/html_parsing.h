#pragma once
// An HTML or XHTML document read by libxml2's HTML parser, which recovers from the
// malformed markup real documents hold. The parser pulls the input in pieces and hands
// text on in runs of about a thousand bytes, so a paragraph of any length passes in bounded
// memory; it keeps one name per open element, so deep nesting costs a few bytes a level.
#include <string>
#include <string_view>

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

// The value of an attribute of a start tag, or null.
const char* AttributeValue(const char* const* attributes, std::string_view name);

// Parses the document from input into handler. A document that is neither XML nor HTML
// (a NUL byte, or something else than markup first) is a BindFault naming shown; so is
// what the input or the handler throws, after the parser has been let go.
void ParseHtml(ByteInput& input, HtmlHandler& handler, const std::string& shown);

}  // namespace bind
