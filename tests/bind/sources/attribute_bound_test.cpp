// Markup passed through the bound on attributes per start tag, in pieces of every size:
// short tags as they are, a tag of too many cut after the bound (its "/>" kept), and the
// places where a '<' opens no tag (comments, CDATA, script and style text) untouched.
#include "bind/sources/attribute_bound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bounded(const std::string& markup, size_t pieceSize) {
  bind::StringInput input(markup, pieceSize);
  bind::AttributeBound bound(input);
  std::string out;
  for (std::string_view piece = bound.Next(); !piece.empty(); piece = bound.Next()) out += piece;
  return out;
}

// n attributes a0 to a(n-1), each as the form given writes it.
std::string Attributes(int n, const std::string& form) {
  std::string attributes;
  for (int k = 0; k < n; ++k) {
    std::string one = form;
    one.replace(one.find('#'), 1, std::to_string(k));
    attributes += " " + one;
  }
  return attributes;
}

// The same text in UTF-16 of the given byte order, after its byte order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return wide;
}

TEST(AttributeBound, CutsATagOfTooManyAttributes) {
  const int bound = bind::MostAttributes;
  struct Case {
    const char* name;
    std::string markup, bounded;
  };
  const std::vector<Case> cases = {
      {"as many as the bound", "<p" + Attributes(bound, "a#=\"v\"") + ">x</p>", "<p" + Attributes(bound, "a#=\"v\"") + ">x</p>"},
      {"one more, quoted", "<p" + Attributes(bound + 1, "a#='v'") + ">x</p>", "<p" + Attributes(bound, "a#='v'") + " >x</p>"},
      {"blanks around '=' and a '>' in a value",
       "<p" + Attributes(bound, "a# = \"v\"") + " b=\"1>2\" c=d>x</p>", "<p" + Attributes(bound, "a# = \"v\"") + " >x</p>"},
      {"unquoted values and bare names", "<h1" + Attributes(bound + 5, "a#") + ">x</h1>", "<h1" + Attributes(bound, "a#") + " >x</h1>"},
      {"closing itself", "<img" + Attributes(bound + 3, "a#=v") + " />x", "<img" + Attributes(bound, "a#=v") + " />x"},
      {"each tag counted alone", "<a" + Attributes(bound, "a#") + "><b" + Attributes(bound, "a#") + ">",
       "<a" + Attributes(bound, "a#") + "><b" + Attributes(bound, "a#") + ">"},
      {"a comment", "<!--<p" + Attributes(bound + 1, "a#") + "> -->", "<!--<p" + Attributes(bound + 1, "a#") + "> -->"},
      {"CDATA", "<![CDATA[<p" + Attributes(bound + 1, "a#") + ">]]>", "<![CDATA[<p" + Attributes(bound + 1, "a#") + ">]]>"},
      {"script text", "<script>x<y" + Attributes(bound + 1, "a#") + "</script><p>z</p>",
       "<script>x<y" + Attributes(bound + 1, "a#") + "</script><p>z</p>"},
      {"a '<' that opens no tag", "a < b" + Attributes(bound + 1, "c#") + " >", "a < b" + Attributes(bound + 1, "c#") + " >"},
      {"UTF-16, big-endian", Utf16("<p" + Attributes(bound + 2, "a#") + ">x", true),
       Utf16("<p" + Attributes(bound, "a#") + " >x", true)},
      {"UTF-16, little-endian", Utf16("<p" + Attributes(bound + 2, "a#") + "/>x", false),
       Utf16("<p" + Attributes(bound, "a#") + " />x", false)},
  };
  for (const Case& test : cases)
    for (const size_t pieceSize : std::vector<size_t>{1, 3, 64, 65536})
      EXPECT_EQ(Bounded(test.markup, pieceSize), test.bounded) << test.name << ", pieces of " << pieceSize;
}

}  // namespace
