// A book made by the real folio-bind from a UTF-8 file with LF line ends, tabs, curly
// quotes, dashes and a long line, opened by the real reader in a terminal: the menu shows
// the chapter's title and the page shows the lines as converted.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/reader_session.h"

namespace {

using e2e::ReaderRun;
using e2e::ReadingScreen;
using Rows = std::vector<std::string>;

// The real binder runs through the shell first, and its status and messages are checked before the
// reader starts, so a failed bind is reported as such and not as a wrong screen. The reader then
// goes menu, page, menu, end, and each step waits for the one before it.
TEST(BoundBook, TheReaderShowsTheTextAsConverted) {
  ReaderRun run;
  const std::string texts = run.folder() + "/story.txt";
  // This is 108 characters long. The first 79, up to and including the blank after "ferryman",
  // make one row and the other 29 the next.
  const std::string longLine = "The ferry left at six, as it had every morning since the war, and the ferryman "
                               "counted the passengers twice.";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the command reads the file. Binary mode keeps the line ends as LF.
  std::ofstream(texts, std::ios::binary)
      << "Story Time\n\n"
      << "\tIndented by a tab: \u201Cquoted\u201D, caf\u00E9 \u2014 done\u2026\n"
      << longLine << "\n"
      << "Box: \u2554\u2550\u2557 and \u00BD\n";
  const std::string book = run.folder() + "/book";
  // Single quotes keep the title, with its blanks, and each path one argument for the shell.
  // Errors go to a file so that their exact text can be compared.
  const std::string command = std::string("'") + FOLIO_BIND_PATH + "' -t 'A Bound Book' -o '" + book + "' '" + texts +
                              "' 2>'" + run.folder() + "/bind-errors'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, whose exit code means something only once WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e2e::FileBytes(run.folder() + "/bind-errors");
  EXPECT_EQ(e2e::FileBytes(run.folder() + "/bind-errors"),
            "folio-bind: " + texts + ": 4 characters not in code page 437, written in Latin letters\n");

  run.Start(book);
  ASSERT_TRUE(run.session.WaitForText("Use arrow keys to select chapter,")) << run.Dump();
  // One copy of the screen serves both checks; its rows count from 0.
  const Rows menu = run.Screen();
  EXPECT_NE(menu[4].find("A Bound Book"), std::string::npos) << run.Dump();
  EXPECT_NE(menu[3].find(" Story Time "), std::string::npos) << run.Dump();
  run.session.SendKeys({"Enter"});
  const Rows lines = {"Story Time", "", "        Indented by a tab: \"quoted\", caf\u00E9 -- done...",
                      "The ferry left at six, as it had every morning since the war, and the ferryman ",
                      "counted the passengers twice.", "Box: \u2554\u2550\u2557 and \u00BD"};
  EXPECT_TRUE(run.WaitForScreen([&](const Rows& rows) { return rows == ReadingScreen(lines, 1); })) << run.Dump();
  // The first Escape goes back to the menu, the second ends the reader.
  run.session.SendKeys({"Escape"});
  ASSERT_TRUE(run.session.WaitForText("Use arrow keys to select chapter,")) << run.Dump();
  run.session.SendKeys({"Escape"});
  std::optional<e2e::ReaderEnding> ending = run.WaitForEnding();
  // An empty ending must stop the test here, since the next line dereferences it.
  ASSERT_TRUE(ending.has_value()) << run.Dump();
  EXPECT_EQ(ending->status, 0);
}

// A Russian text is bound in code page 866: the menu and the page show it in Cyrillic,
// and Cyrillic typed into the search box is taken into it.
TEST(BoundBook, ARussianBookShowsCyrillicAndTakesItTyped) {
  ReaderRun run;
  // FOLIO_SOURCE must be set, as a std::string cannot be built from a null pointer.
  const std::string texts = std::string(std::getenv("FOLIO_SOURCE")) + "/tests/bind/national/russian.txt";
  const std::string book = run.folder() + "/book";
  const std::string command = std::string("'") + FOLIO_BIND_PATH + "' -t '\u0414\u043E\u043C' -o '" + book + "' '" +
                              texts + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  run.Start(book);
  ASSERT_TRUE(run.session.WaitForText("Use arrow keys to select chapter,")) << run.Dump();
  EXPECT_NE(run.Screen()[3].find(" \u041C\u044B \u0436\u0438\u043B\u0438 \u0443 \u0441\u0430\u043C\u043E\u0439"),
            std::string::npos)
      << run.Dump();
  EXPECT_NE(run.Screen()[4].find("\u0414\u043E\u043C"), std::string::npos) << run.Dump();
  run.session.SendKeys({"Enter"});
  const Rows lines = {"\u041C\u044B \u0436\u0438\u043B\u0438 \u0443 \u0441\u0430\u043C\u043E\u0439 "
                      "\u0440\u0435\u043A\u0438.",
                      "\u041A\u0430\u0436\u0434\u043E\u0435 \u0443\u0442\u0440\u043E \u043E\u0442\u0435\u0446 "
                      "\u0447\u0438\u043D\u0438\u043B \u0441\u0435\u0442\u0438, \u0430 \u043C\u0430\u0442\u044C "
                      "\u043F\u0435\u043A\u043B\u0430 \u0445\u043B\u0435\u0431.",
                      "\u0429\u0435\u043D\u043E\u043A \u0448\u0443\u043C\u043D\u043E \u043B\u0430\u044F\u043B "
                      "\u043D\u0430 \u0447\u0430\u0435\u043A, \u0438 \u0432\u0435\u0447\u0435\u0440\u043E\u043C "
                      "\u043C\u044B \u043F\u0438\u043B\u0438 \u0447\u0430\u0439."};
  EXPECT_TRUE(run.WaitForScreen([&](const Rows& rows) { return rows == ReadingScreen(lines, 1); })) << run.Dump();
  run.session.SendKeys({"s"});
  run.session.SendText("\u0449\u0443\u043C");  // щум
  EXPECT_TRUE(run.session.WaitForText("\u0449\u0443\u043C")) << run.Dump();
}

}  // namespace
