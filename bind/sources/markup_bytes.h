#pragma once
// The bytes of an HTML or XHTML document made ready for libxml2's HTML parser, piece by
// piece: in a UTF-8 document each byte that is not part of a valid sequence becomes U+FFFD
// (the parser would otherwise read all the rest of the document as Latin-1), and each
// CDATA section outside a comment becomes the text it holds, escaped (the HTML parser
// knows no CDATA and would show its markup). It holds a few bytes between pieces.
#include <cstdint>
#include <string>
#include <string_view>

namespace bind {

class MarkupBytes {
 public:
  // Whether the document is UTF-8, whose invalid bytes are to be replaced.
  void RepairUtf8(bool repair) { repair_ = repair; }
  // Appends piece, made ready, to ready.
  void Add(std::string_view piece, std::string& ready);
  // Appends what is held at the end of the document.
  void Finish(std::string& ready);

 private:
  enum class Section : uint8_t { Markup, Comment, Cdata };
  void Take(char byte, std::string& ready);
  void Put(std::string_view bytes, std::string& ready);
  void PutCharacter(char byte, std::string& ready);

  bool repair_ = false;
  std::string sequence_;      // the first bytes of a UTF-8 sequence not yet complete
  size_t sequenceLength_ = 0;
  Section section_ = Section::Markup;
  std::string held_;          // bytes that may begin "<!--", "<![CDATA[", "-->" or "]]>"
};

}  // namespace bind
