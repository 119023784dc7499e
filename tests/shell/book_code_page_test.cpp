// The code page the reader shows a book in: the one book.cfg names after its file names,
// else FOLIO_CODE_PAGE's, else 437; and the reader's own screens drawn only with bytes
// that look alike in every page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/screen/code_page_437.h"
#include "console/screen/code_pages.h"
#include "console/screen/screen_model.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"

namespace {

using testing_support::BookFolder;
using testing_support::ConfigText;
using testing_support::KeysRanOut;
using testing_support::NumberedChapters;
using testing_support::RunProgram;
using testing_support::ScreenDump;

class BookCodePage : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("FOLIO_CODE_PAGE"); }
  void WriteBook(const std::string& after) const {
    folder.Write("book.cfg", ConfigText(NumberedChapters(1)) + after);
    folder.Write("chap1.txt", "\x8C\xEB \xA6\xA8\xAB\xA8\r\n");  // Мы жили, in 866
  }
  BookFolder folder;
};

TEST_F(BookCodePage, TheLineAfterTheFileNamesOrTheSettingNamesIt) {
  const struct {
    const char* after;    // what book.cfg holds after its file names
    const char* setting;  // FOLIO_CODE_PAGE, or null
    int shown;
  } cases[] = {
      {"", nullptr, 437},
      {"code page 866\r\n", nullptr, 866},
      {"code page 737\r\n", "866", 737},   // the book's own mark wins
      {"", "866", 866},                    // an old book made elsewhere
      {"", "1251", 437},                   // not a page the reader shows
      {"", "0866", 437},
      {"code page 862\r\n", "866", 437},   // a page the reader lacks: 437, not a guess
      {"Code page 866\r\n", nullptr, 437}, // exactly as written, as the other lines
      {"code page 866 \r\n", nullptr, 437},
      {"code page 850", nullptr, 850},     // the end of the file ends the line
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.after) + " / " + (test.setting ? test.setting : "unset"));
    WriteBook(test.after);
    if (test.setting) setenv("FOLIO_CODE_PAGE", test.setting, 1);
    else unsetenv("FOLIO_CODE_PAGE");
    EXPECT_EQ(RunProgram({}), KeysRanOut);
    EXPECT_EQ(console::ScreenCodePage(), test.shown);
  }
}

// Title screen, reading page, help screen and the search box of a book in 866: every
// byte the screen holds beyond ASCII (the text's own aside) has one glyph in every page.
TEST_F(BookCodePage, TheReadersOwnScreensUseBytesAlikeInEveryPage) {
  WriteBook("code page 866\r\n");
  const std::string scripts[] = {"", "\r", std::string("\r\0;", 3), "\rS"};
  for (const std::string& keys : scripts) {
    SCOPED_TRACE(ScreenDump());
    ASSERT_EQ(RunProgram({{0, keys}}), KeysRanOut);
    EXPECT_EQ(console::ScreenCodePage(), 866);
    if (keys == "\r") {
      EXPECT_EQ(console::CellAt(1, 1).glyph, 0x8C);  // the reading page
    }
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        const console::Byte byte = console::CellAt(column, row).glyph;
        if (byte >= 32 && byte < 127) continue;
        if (keys == "\r" && row == 1 && column <= 8) continue;  // the chapter's text
        for (int page : console::CodePages())
          EXPECT_EQ(console::CodePageGlyph(page, byte), console::CodePage437Glyph(byte))
              << "byte " << int{byte} << " at " << column << "," << row << " in " << page;
      }
  }
}

}  // namespace
