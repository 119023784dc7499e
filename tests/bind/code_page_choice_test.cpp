// The book's code page: folio-bind chooses the one that holds most of the text (437 on a
// tie) or the one --code-page names, writes chapters and titles in it, names it in
// book.cfg after the file names, and reports it; a book in 437 stays as it was.
#include "bind/bind_program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/screen/code_page_437.h"
#include "console/screen/code_pages.h"
#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"

namespace {

using testing_support::BookFolder;
using testing_support::FileBytes;

struct BindRun {
  int status;
  std::string errors;
};

BindRun Bind(const std::vector<std::string>& arguments) {
  std::ostringstream output, errors;
  const int status = bind::RunBind(arguments, output, errors);
  return {status, errors.str()};
}

// A fixture text of the tests' own folder.
std::string NationalText(const std::string& name) {
  return FileBytes(std::string(std::getenv("FOLIO_SOURCE")) + "/tests/bind/national/" + name + ".txt");
}

// bytes in page as UTF-8, each as the glyph the screen shows for it; line ends kept.
std::string Shown(const std::string& bytes, int page) {
  std::string text;
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      text += c;
      continue;
    }
    char utf8[console::GlyphUtf8MaxBytes];
    text.append(utf8, static_cast<size_t>(console::GlyphUtf8(
                          console::CodePageGlyph(page, static_cast<console::Byte>(c)), utf8)));
  }
  return text;
}

// The first line of a chapter file (ended by CR LF).
std::string FirstLine(const std::string& bytes) { return bytes.substr(0, bytes.find("\r\n")); }

// Line number (from 1) of book.cfg.
std::string ConfigLine(std::string config, int number) {
  for (int k = 1; k < number; ++k) config.erase(0, config.find("\r\n") + 2);
  return FirstLine(config);
}

std::string LastConfigLine(const std::string& config) {
  const std::string lines = config.substr(0, config.size() - 2);
  return lines.substr(lines.rfind("\r\n") + 2);
}

TEST(CodePageChoice, EachTextIsWrittenInThePageThatHoldsMostOfIt) {
  const struct {
    const char* text;
    int page;
    const char* report;  // the first line of errors
  } cases[] = {
      {"russian", 866, "folio-bind: code page 866 (Cyrillic): 90 characters beyond ASCII written as themselves, 0 not"},
      {"greek", 737, "folio-bind: code page 737 (Greek): 90 characters beyond ASCII written as themselves, 0 not"},
      {"czech", 852,
       "folio-bind: code page 852 (Central European): 16 characters beyond ASCII written as themselves, 0 not"},
      {"polish", 852,
       "folio-bind: code page 852 (Central European): 4 characters beyond ASCII written as themselves, 0 not"},
      {"turkish", 857, "folio-bind: code page 857 (Turkish): 18 characters beyond ASCII written as themselves, 0 not"},
      {"french", 850,
       "folio-bind: code page 850 (Western European): 10 characters beyond ASCII written as themselves, 0 not"},
      {"german", 437, ""},  // 437 holds it all, as 850 does: 437 wins the tie
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    BookFolder folder;
    const std::string text = NationalText(test.text);
    folder.Write("text.txt", text);
    const BindRun run = Bind({"-o", "book", "text.txt"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), test.report);
    const std::string config = FileBytes("book/book.cfg");
    EXPECT_EQ(LastConfigLine(config), test.page == 437 ? "01text.txt" : "code page " + std::to_string(test.page));
    // Every line comes back as it was, through the page's glyphs.
    EXPECT_EQ(Shown(FileBytes("book/01text.txt"), test.page), [&] {
      std::string lines;
      for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
      return lines;
    }());
  }
}

// Every input counts, those read through first to be measured (Markdown, a split text)
// as well as the others: a Russian and a Greek text tie, and 866 comes first.
TEST(CodePageChoice, TheCharactersOfEveryInputAreCounted) {
  const struct {
    std::vector<std::string> arguments;
  } cases[] = {
      {{"russian.md", "greek.txt"}},
      {{"greek.txt", "russian.md"}},
      {{"--split", "russian.txt", "greek.txt"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.arguments.back());
    BookFolder folder;
    for (const char* name : {"russian", "greek"}) {
      folder.Write(std::string(name) + ".txt", NationalText(name));
      folder.Write(std::string(name) + ".md", NationalText(name));
    }
    std::vector<std::string> arguments{"-o", "book"};
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
    const BindRun run = Bind(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(LastConfigLine(FileBytes("book/book.cfg")), "code page 866");
  }
}

TEST(CodePageChoice, CodePageChoosesByHandAndTitlesAreWrittenInIt) {
  BookFolder folder;
  folder.Write("text.txt", "Plain words and one \xC2\xABquote\xC2\xBB.\n");
  const BindRun run = Bind({"--code-page", "866", "-t", "Дом у реки", "-c", "Глава первая", "-o", "book", "text.txt"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string config = FileBytes("book/book.cfg");
  EXPECT_EQ(FirstLine(config), "\x84\xAE\xAC \xE3 \xE0\xA5\xAA\xA8");
  EXPECT_EQ(ConfigLine(config, 8), "\x83\xAB\xA0\xA2\xA0 \xAF\xA5\xE0\xA2\xA0\xEF");
  EXPECT_EQ(LastConfigLine(config), "code page 866");
  // 866 has no guillemets: they are written as the transliteration writes them.
  EXPECT_EQ(FirstLine(FileBytes("book/01text.txt")), "Plain words and one <<quote>>.");
  EXPECT_EQ(run.errors,
            "folio-bind: code page 866 (Cyrillic): 19 characters beyond ASCII written as themselves, 2 not\n"
            "folio-bind: text.txt: 2 characters not in code page 866, written in Latin letters\n");
}

TEST(CodePageChoice, CodePageMustBeOneTheReaderShows) {
  BookFolder folder;
  folder.Write("text.txt", "words\n");
  for (const char* page : {"862", "1251", "abc", ""}) {
    SCOPED_TRACE(page);
    const BindRun run = Bind({"--code-page", page, "-o", "book", "text.txt"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("is no code page the reader shows (437, 850, 852, 857, 866 or 737)"), std::string::npos)
        << run.errors;
  }
}

// Box parts and signs the stand-ins write in 437 are their bytes in the page chosen.
TEST(CodePageChoice, StandInsAreWrittenInThePageChosen) {
  BookFolder folder;
  folder.Write("text.txt", "Жук \xE2\x94\x81\xE2\x94\x8F \xE2\x80\xA2\n");  // heavy line, heavy corner, bullet
  ASSERT_EQ(Bind({"-o", "book", "text.txt"}).status, 0);
  EXPECT_EQ(Shown(FirstLine(FileBytes("book/01text.txt")), 866), "Жук ─┌ ∙");
}

// A text with kana is Japanese throughout: a heading of kanji alone, and a menu title
// given, get Japanese readings too.
TEST(CodePageChoice, AJapaneseTextsKanjiAreReadAsJapaneseEverywhere) {
  BookFolder folder;
  folder.Write("text.txt", "\u4E3B\u8981\n\n\u79C1\u306F\u672C\u3092\u8AAD\u3080\u3002\n");
  ASSERT_EQ(Bind({"-c", "\u4E3B\u8981", "-o", "book", "text.txt"}).status, 0);
  EXPECT_EQ(FirstLine(FileBytes("book/01text.txt")), "shuyou");
  EXPECT_EQ(ConfigLine(FileBytes("book/book.cfg"), 8), "shuyou");
}

}  // namespace
