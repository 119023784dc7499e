// Both parsers behind the bound on attributes, whatever encoding a document names: no start
// tag reaches a handler with more than the bound, and a document is still read in the
// encodings that keep ASCII's markup bytes (UTF-8, Latin-1, UTF-16). An encoding that does
// not (EBCDIC) is not taken: its tags would pass the bound unseen.
#include "bind/sources/html_parsing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bind/sources/attribute_bound.h"

namespace {

class Recorder final : public bind::HtmlHandler {
 public:
  void StartElement(std::string_view, const char* const* attributes) override {
    int count = 0;
    for (; attributes != nullptr && attributes[count * 2] != nullptr; ++count) {
    }
    most = std::max(most, count);
  }
  void EndElement(std::string_view) override {}
  void Text(std::string_view piece) override { text += piece; }
  int most = 0;
  std::string text;
};

std::string Attributes(int n) {
  std::string attributes;
  for (int k = 0; k < n; ++k) attributes += " a" + std::to_string(k) + "=\"v\"";
  return attributes;
}

// Code page 037 (EBCDIC) of the ASCII letters, digits and marks the fixture uses.
std::string Ebcdic(const std::string& ascii) {
  const std::string from = "<>=\"/ abcdefghijklmnopqrstuvwxyz0123456789.";
  const std::string to = "\x4C\x6E\x7E\x7F\x61\x40\x81\x82\x83\x84\x85\x86\x87\x88\x89\x91\x92\x93\x94\x95\x96\x97\x98"
                         "\x99\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\x4B";
  std::string out;
  for (char c : ascii) out += to[from.find(c)];
  return out;
}

std::string Utf16(const std::string& ascii) {
  std::string wide = "\xFF\xFE";
  for (char c : ascii) wide += std::string{c, '\0'};
  return wide;
}

TEST(MarkupParsing, NoTagPassesTheBoundInAnyEncoding) {
  const std::string tag = "<p" + Attributes(bind::MostAttributes + 100) + ">seen</p>";
  struct Case {
    const char* name;
    std::string document;
    bool xml;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"HTML in UTF-8", "<html><body>" + tag + "</body></html>", false, "seen"},
      {"HTML naming Latin-1", "<html><head><meta charset=\"iso-8859-1\"></head><body>" + tag + "</body></html>", false, "seen"},
      {"HTML in UTF-16", Utf16("<html><body>" + tag + "</body></html>"), false, "seen"},
      {"HTML naming EBCDIC", "<html><head><meta charset=\"IBM037\"></head>" + Ebcdic("<body>" + tag + "</body></html>"), false, ""},
      {"XML in UTF-8", "<?xml version=\"1.0\"?><r>" + tag + "</r>", true, "seen"},
      {"XML in UTF-16", Utf16("<?xml version=\"1.0\"?><r>" + tag + "</r>"), true, "seen"},
      {"XML naming EBCDIC", "<?xml version=\"1.0\" encoding=\"IBM037\"?>" + Ebcdic("<r>" + tag + "</r>"), true, ""},
  };
  for (const Case& test : cases) {
    bind::StringInput input(test.document);
    Recorder recorder;
    try {
      if (test.xml) {
        bind::ParseXml(input, recorder, "test");
      } else {
        bind::ParseHtml(input, recorder, "test");
      }
    } catch (const bind::BindFault& fault) {
      ADD_FAILURE() << test.name << ": " << fault.message;
    }
    EXPECT_LE(recorder.most, bind::MostAttributes) << test.name;
    if (test.text.empty()) {
      EXPECT_EQ(recorder.text.find("seen"), std::string::npos) << test.name;
    } else {
      EXPECT_EQ(recorder.text, test.text) << test.name;
    }
  }
}

// An XML document in EBCDIC from its first bytes is not markup to read.
TEST(MarkupParsing, AnXmlDocumentInEbcdicIsNotRead) {
  const std::string document = "\x4C\x6F\xA7\x94" + Ebcdic(" version=\"1.0\"") + "\x6F\x6E" + Ebcdic("<r>seen</r>");
  bind::StringInput input(document);
  Recorder recorder;
  EXPECT_THROW(bind::ParseXml(input, recorder, "test"), bind::NotMarkupFault);
}

}  // namespace
