#pragma once
// Markup with at most MostAttributes attributes in each start tag, for libxml2's parsers:
// version 2.9 checks each attribute of a tag against all those before it, so a tag of many
// thousand attributes costs seconds. No real document comes near the bound; past it, the
// rest of the tag is left out before the parser sees it (a closing "/>" kept). Comments,
// CDATA sections and the text of script and style elements pass untouched. Documents in
// UTF-16 or UTF-32 (told by their first bytes, as libxml2 tells them) are read by their
// code units.
#include <string>
#include <string_view>

#include "bind/sources/byte_input.h"

namespace bind {

constexpr int MostAttributes = 256;

class AttributeBound final : public ByteInput {
 public:
  explicit AttributeBound(ByteInput& input) : input_(input) {}
  std::string_view Next() override;

 private:
  enum class State : unsigned char {
    Text, Open, Bang, Comment, Cdata, Other, TagName, Attributes, Quoted, Unquoted, Dropping, RawText
  };
  void DetectWidth();
  void Filter(std::string_view bytes);
  void Unit(std::string_view unit);
  // Takes one code unit (its ASCII value, or 0x80 for any other): 0 when it is left out,
  // 1 when it is kept, 2 when it is kept after a '/' (a tag cut short still closes itself).
  int Take(unsigned value);
  bool EndsWith(std::string_view ending) const;
  void EndTag();

  ByteInput& input_;
  std::string pending_;     // the first bytes, read until the width of a unit is told
  std::string carry_;       // a unit cut apart by the end of a piece
  std::string out_;
  bool detected_ = false;
  bool ended_ = false;
  size_t width_ = 1;        // bytes per code unit
  bool bigEndian_ = false;
  State state_ = State::Text;
  char recent_[10] = {};    // the last code units, lower case, for the endings looked for
  size_t recentCount_ = 0;
  std::string name_;        // the start tag's name, its first characters, lower case
  int attributes_ = 0;
  bool boundary_ = false;   // a new attribute may start here
  bool afterEquals_ = false;
  bool slash_ = false;      // the last unit of the tag was '/'
  unsigned quote_ = 0;
  std::string rawEnd_;      // "</script" or "</style" while in their text
};

}  // namespace bind
