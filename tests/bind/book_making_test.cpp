// folio-bind run whole on text files, and the book it makes read back by the reader:
// book.cfg by position, the chapters line by line, a chapter on the reading screen.
// Faults leave the folders as they were; a book already there is kept unless forced.
#include "bind/bind_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/headless/headless_backend.h"
#include "console/files/text_file.h"
#include "shell/book_catalogue.h"
#include "shell/book_config.h"
#include "shell/check_report.h"
#include "shell/program.h"
#include "shell/reading_positions.h"
#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_text.h"
#include "tests/support/file_bytes.h"
#include "toolkit/program_state.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BookFolder;
using testing_support::KeysRanOut;
using testing_support::ScreenDump;
using testing_support::TrimmedRow;
using Strings = std::vector<std::string>;

// What one run of folio-bind left behind. A run can succeed with status 0 and still have warnings
// in errors, so the tests look at both.
struct BindRun {
  int status;
  std::string output;
  std::string errors;
};

// Runs the binder inside the test process with string streams in place of the standard ones.
// Relative paths in the arguments are taken from the current folder, so a test that has stepped
// into its book must step back out before it binds again.
BindRun Bind(const Strings& arguments) {
  std::ostringstream output, errors;
  const int status = bind::RunBind(arguments, output, errors);
  return {status, output.str(), errors.str()};
}

using testing_support::FileBytes;

// The left side is taken by value, so appending changes a copy and an argument list can be used
// again, as the rebuilding test does with --force put in front.
Strings operator+(Strings first, const Strings& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Every file and folder under the current folder, with the files' bytes.
std::map<std::string, std::string> FolderContents() {
  // Keyed by path, so two snapshots compare equal whatever order the folder is walked in. Folders
  // get an entry of their own, so that even an empty folder made by a failed run shows as a
  // difference.
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
    contents[entry.path().string()] = entry.is_directory() ? "(folder)" : FileBytes(entry.path());
  return contents;
}

// The book in the current folder as the reader reads it: the catalogue from book.cfg and
// each chapter's lines through the reader's own text files.
struct ReadBook {
  Strings titleLines;  // as centred
  bool soundOn;
  bool centreTitles;
  Strings chapterTitles;
  Strings fileNames;
  std::vector<Strings> chapters;
};

// Loads book.cfg into the shell's and toolkit's globals and copies them out, so the result stays
// good after a later read. It works on the current folder: bind with -o "." or step into the book
// first. The start values are set before the config is read, so that nothing from an earlier read
// passes for a setting of this book.
ReadBook ReadBack() {
  console::headless::Start();
  toolkit::SetToolkitStartValues();
  shell::SetShellStartValues();
  shell::ReadBookConfig();
  // The loop below opens this same shared file variable once for each chapter, so it starts out
  // closed.
  console::CloseTextFile(toolkit::chapterFile);
  // The fields are filled by position. The two flags are copied here, after book.cfg was read; the
  // lists start empty and are filled below.
  ReadBook book{{}, toolkit::soundOn, shell::centreTitles, {}, {}, {}};
  // The shell's tables count from 1, the vectors here from 0: shell::chapterTitles[1] becomes
  // chapterTitles[0].
  for (int k = 1; k <= shell::TitleLineCount; ++k) book.titleLines.emplace_back(shell::titleLines[k].view());
  for (int k = 1; k <= shell::chapterCount; ++k) {
    book.chapterTitles.emplace_back(shell::chapterTitles[k].view());
    book.fileNames.emplace_back(shell::fileNames[k].view());
    Strings lines;
    // A chapter whose file does not open is still pushed, with no lines, so that chapters stays in
    // step with fileNames and the comparison in the test shows the gap.
    if (console::OpenTextFile(toolkit::chapterFile, shell::fileNames[k].view()) == 0) {
      // Read with room for more than 80, so that a longer line would show.
      while (!console::AtEndOfFile(toolkit::chapterFile)) {
        console::Byte text[255];
        // The returned length alone says how much of the buffer belongs to this line; the bytes
        // are kept as code page 437, which is why the tests expect \x82 for an accented e.
        const int length = console::ReadTextLine(toolkit::chapterFile, text, 255);
        lines.emplace_back(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
      }
    }
    console::CloseTextFile(toolkit::chapterFile);
    book.chapters.push_back(lines);
  }
  return book;
}

// Each test gets a new fixture, and so its own folder with an empty texts folder for the sources.
// Keeping the sources apart from the book lets a test list the book folder and find only what the
// binder put there.
class BookMaking : public ::testing::Test {
 protected:
  BookFolder folder;
  void SetUp() override { fs::create_directory("texts"); }
  void Text(const std::string& name, const std::string& bytes) const { folder.Write("texts/" + name, bytes); }
};

// The break falls after "first ", whose space is character 78; the next word would take 79 to 81
// and pass column 80. The second piece is the remaining 38 characters.
const std::string Words = "The tide came in over the flats and the boats lifted one after another, "
                          "first the dinghies and then the heavy ferry.";  // 116 characters, broken after 78

TEST_F(BookMaking, TheReaderReadsTheBookItMade) {
  // The blank first line and the indent test the choice of menu title: the first line with text in
  // it, without its leading spaces. The chapter itself keeps both.
  Text("harbour.txt", "\n  The Harbour at First Light\n\nThe harbour wakes\tbefore the town.\n" + Words +
                          "\n\u201CQuoted\u201D caf\u00E9 \u2013 the end\u2026\n");
  Text("Ledger Notes.md", "Ledger\r\n\r\nline two\r\n");
  Text("blank.txt", "\n \n");
  // The empty -t is not dropped: it holds the second title line blank, so that "by the Ferryman"
  // lands on the third.
  const BindRun run = Bind({"-t", "Notes from a Harbour", "-t", "", "-t", "by the Ferryman", "--no-sound",
                            "--center", "-o", ".", "texts/harbour.txt", "texts/Ledger Notes.md", "texts/blank.txt"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  // The four are the two curly quotes, the dash and the ellipsis. The accented e is in code page
  // 437 and is not counted. Such a message is only a warning, and the status stays 0.
  EXPECT_EQ(run.errors, "folio-bind: texts/harbour.txt: 4 characters not in code page 437, written in Latin "
                        "letters\n");

  const ReadBook book = ReadBack();
  // All five lines are padded to the longest, here 20 characters. "by the Ferryman" has 15, so 5
  // spaces are shared out, 2 before and 3 after.
  EXPECT_EQ(book.titleLines, (Strings{"Notes from a Harbour", Strings::value_type(20, ' '), "  by the Ferryman   ",
                                      Strings::value_type(20, ' '), Strings::value_type(20, ' ')}));
  EXPECT_FALSE(book.soundOn);
  EXPECT_TRUE(book.centreTitles);
  // blank.txt has no line with text in it, so its title falls back to the file's name.
  EXPECT_EQ(book.chapterTitles, (Strings{"The Harbour at First Light", "Ledger", "blank.txt"}));
  // A name is the chapter number and at most six characters of the source's name in lower case,
  // without spaces: "harbour" is cut to "harbou", and "Ledger Notes" to "ledger".
  EXPECT_EQ(book.fileNames, (Strings{"01harbou.txt", "02ledger.txt", "03blank.txt"}));
  ASSERT_EQ(book.chapters.size(), 3u);
  // The tab is filled up to the next multiple of eight: "The harbour wakes" ends at column 17, so
  // seven spaces bring "before" to start after column 24. The ellipsis becomes three full stops.
  EXPECT_EQ(book.chapters[0],
            (Strings{"", "  The Harbour at First Light", "", "The harbour wakes       before the town.",
                     Words.substr(0, 78), Words.substr(78), "\"Quoted\" caf\x82 - the end..."}));
  EXPECT_EQ(book.chapters[1], (Strings{"Ledger", "", "line two"}));
  EXPECT_EQ(book.chapters[2], (Strings{"", " "}));
  // Read as bytes, because reading by lines would not show whether a source that already has CR LF
  // ends got a second CR.
  EXPECT_EQ(FileBytes("02ledger.txt"), "Ledger\r\n\r\nline two\r\n");

  // Enter opens the first chapter, and the key script ends there. The run stops with KeysRanOut
  // while the chapter is still on the screen, which the rows below depend on.
  EXPECT_EQ(testing_support::RunProgram({{0, "\r"}}), KeysRanOut);
  EXPECT_EQ(TrimmedRow(2), "  The Harbour at First Light") << ScreenDump();
  EXPECT_EQ(TrimmedRow(4), "The harbour wakes       before the town.");
  // 77 and not 78, since the piece ends in a space and TrimmedRow drops the blanks at the end of a
  // row.
  EXPECT_EQ(TrimmedRow(5), Words.substr(0, 77));
  EXPECT_EQ(TrimmedRow(6), Words.substr(78));
  EXPECT_EQ(TrimmedRow(7), "\"Quoted\" caf\x82 - the end...");
}

TEST_F(BookMaking, LatinOneWithCrLfLineEnds) {
  // The literal is split after \x93 because "d" is a hex digit and would be taken into the escape.
  // The bytes \x93 and \x94 are read as curly quotes even under latin1, and come out as plain
  // ones.
  Text("winter.txt", "A Winter of Storms\r\n\r\nCaf\xE9 cr\xE8me, \x93" "dit-il\x94.\r\n");
  const BindRun run = Bind({"--from", "latin1", "-o", ".", "texts/winter.txt"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const ReadBook book = ReadBack();
  // With neither --no-sound nor --center given, sound is on and titles are not centred.
  EXPECT_TRUE(book.soundOn);
  EXPECT_FALSE(book.centreTitles);
  EXPECT_EQ(book.chapterTitles, Strings{"A Winter of Storms"});
  EXPECT_EQ(book.chapters, (std::vector<Strings>{{"A Winter of Storms", "", "Caf\x82 cr\x8Ame, \"dit-il\"."}}));
}

// Twenty chapters, some of whose files have the same name or no letters a name can keep:
// every chapter gets a name of its own that the reader finds, in chapter order.
TEST_F(BookMaking, TwentyChaptersWithNamesOfTheirOwn) {
  Strings arguments = {"-o", "book"};
  // The first two sources differ only in their ending and both shorten to "a", so the chapter
  // number keeps them apart. The third has no letter that can be kept and gets "chap"; the last
  // loses its leading dot.
  const Strings sources = {"a.txt", "a.md", "\u65E5\u672C.txt", "Very Long Name.txt", ".hidden"};
  // k is the chapter number. The first five come from the list, so the made-up names begin with
  // part6.txt; part20 is just six characters long and is kept whole.
  for (size_t k = 1; k <= 20; ++k) {
    const std::string name = k <= sources.size() ? sources[k - 1] : "part" + std::to_string(k) + ".txt";
    Text(name, "Part " + std::to_string(k) + "\n");
    arguments.push_back("texts/" + name);
  }
  ASSERT_EQ(Bind(arguments).status, 0);
  fs::current_path("book");
  const ReadBook book = ReadBack();
  ASSERT_EQ(book.fileNames.size(), 20u);
  EXPECT_EQ(Strings(book.fileNames.begin(), book.fileNames.begin() + 6),
            (Strings{"01a.txt", "02a.txt", "03chap.txt", "04verylo.txt", "05hidden.txt", "06part6.txt"}));
  EXPECT_EQ(book.fileNames[19], "20part20.txt");
  for (size_t k = 1; k <= 20; ++k) {
    EXPECT_EQ(book.chapterTitles[k - 1], "Part " + std::to_string(k));
    EXPECT_EQ(book.chapters[k - 1], Strings{"Part " + std::to_string(k)}) << book.fileNames[k - 1];
  }
}

// A book rebuilt over itself keeps its chapter files' names, whatever the runs before,
// so that a reader resuming a chapter unchanged or grown finds it where it was left.
TEST_F(BookMaking, ARebuiltBookKeepsItsChapterFileNamesAndItsReadersPlaces) {
  // The title line comes first, so "policy line n" is line n + 1 of the chapter, 101 lines in all:
  // enough to page down twice and still have text below.
  std::string policy = "Policy\n";
  for (int k = 1; k <= 100; ++k) policy += "policy line " + std::to_string(k) + "\n";
  Text("policy.txt", policy);
  Text("notes.txt", "Notes\nof the harbour\n");
  const Strings arguments = {"--no-sound", "-o", "book", "texts/policy.txt", "texts/notes.txt"};
  ASSERT_EQ(Bind(arguments).status, 0);
  const std::string state = folder.path() + "/state";
  // The reading places are kept under this folder for the test, so that a run neither reads nor
  // changes those of the user who runs the tests.
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  shell::resumeReading = true;
  fs::current_path("book");
  // The length is given because the string begins with a zero byte, where a plain literal would
  // end.
  const std::string pageDown("\0Q", 2);
  // The script pages down twice and then leaves with two escapes. The status 0, and not
  // KeysRanOut, shows that the program ended by itself.
  EXPECT_EQ(testing_support::RunProgram({{0, "\r"}, {1000, pageDown}, {1100, pageDown}, {1200, "\x1b"}, {1300, "\x1b"}}), 0);
  const Strings names = ReadBack().fileNames;
  EXPECT_EQ(names, (Strings{"01policy.txt", "02notes.txt"}));
  fs::current_path("..");
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("rebuilt " + std::to_string(run) + " times");
    // The first rebuild uses the same text, the second a text grown at its end, the third the
    // grown text again. The new line comes after the place left off, so the line to resume at does
    // not move.
    if (run == 2) Text("policy.txt", policy + "a line more\n");
    const BindRun rebuilt = Bind(Strings{"--force"} + arguments);
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.errors;
    fs::current_path("book");
    EXPECT_EQ(ReadBack().fileNames, names);
    Strings present;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) present.push_back(entry.path().filename());
    std::ranges::sort(present);
    // The exact list shows both that no chapter was given a second name beside its old one and
    // that no working file was left.
    EXPECT_EQ(present, (Strings{"01policy.txt", "02notes.txt", "book.cfg"}));
    EXPECT_EQ(testing_support::RunProgram({{0, "\r"}}), KeysRanOut);
    EXPECT_EQ(TrimmedRow(1), "policy line 46") << ScreenDump();
    fs::current_path("..");
  }
  shell::resumeReading = false;
  unsetenv("XDG_STATE_HOME");
}

TEST_F(BookMaking, ReportsTheCharactersWrittenAsStandIns) {
  // In odd.txt the two quotes are written in Latin letters, the euro sign as its nearest plain
  // character and the emoji as '?', which makes four. The byte \xFF is no character at all in
  // UTF-8 and is told on a line of its own.
  Text("odd.txt", "\u201CFine\u201D \u20AC \U0001F600 \xFF\n");
  Text("plain.txt", "plain\n");
  Text("one.txt", "\u20AC\n");
  Text("each.txt", "\u2026 \U0001F600\n");
  const BindRun run = Bind({"-t", "\u2018Title\u2019 \u00E9", "-o", ".", "texts/odd.txt", "texts/plain.txt",
                            "texts/one.txt", "texts/each.txt"});
  ASSERT_EQ(run.status, 0);
  // When all of a file's characters were treated in one way, the message says so without counts;
  // with more than one way it gives a count for each. plain.txt needs no replacement and gets no
  // line.
  EXPECT_EQ(run.errors,
            "folio-bind: title lines: 2 characters not in code page 437, written in Latin letters\n"
            "folio-bind: texts/odd.txt: 4 characters not in code page 437: 1 written as the nearest plain one, "
            "2 in Latin letters, 1 as '?'\n"
            "folio-bind: texts/odd.txt: 1 byte not valid UTF-8, written as '?' (--from latin1 or --from cp437 reads "
            "other text)\n"
            "folio-bind: texts/one.txt: 1 character not in code page 437, written as the nearest plain one\n"
            "folio-bind: texts/each.txt: 2 characters not in code page 437: 1 written in Latin letters, 1 as '?'\n");
  EXPECT_EQ(ReadBack().titleLines.front(), "'Title' \x82");
}

TEST_F(BookMaking, TitleLinesAreMeasuredInTheCharactersWritten) {
  Text("a.txt", "a\n");
  const std::string accented34 = "\u00E9" + std::string(33, 'e');  // 35 bytes, 34 characters
  EXPECT_EQ(Bind({"-t", accented34, "-o", "one", "texts/a.txt"}).status, 0);
  std::string ellipses;  // each written as three characters
  // Eleven ellipses make 33 characters as written, which fits in 34. The twelfth added below makes
  // 36, though only 12 were typed: the limit is on what is written, not on what is given.
  for (int k = 0; k < 11; ++k) ellipses += "\u2026";
  EXPECT_EQ(Bind({"-t", ellipses, "-o", "two", "texts/a.txt"}).status, 0);
  const BindRun tooLong = Bind({"-t", ellipses + "\u2026", "-o", "three", "texts/a.txt"});
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_EQ(tooLong.errors, "folio-bind: title line 1 has 36 characters; the title box takes at most 34\n");
  EXPECT_FALSE(fs::exists("three"));
}

// The errors are compared whole, so a case fails on an extra line as well as on a missing one.
struct FaultCase {
  const char* name;
  Strings arguments;
  std::string errors;
};

// One more than the 500 allowed. The same file each time will do, since it is the arguments that
// are counted.
Strings FiveHundredAndOne() {
  Strings arguments = {"-o", "book"};
  for (int k = 0; k < 501; ++k) arguments.push_back("texts/a.txt");
  return arguments;
}

// A fault is told in one line and nothing is written: no folder made, no file touched.
TEST_F(BookMaking, AFaultWritesNothing) {
  Text("a.txt", "a\n");
  Text("b.txt", "b\n");
  fs::create_directory("texts/folder");
  // A folder under the very name that a.txt gets as chapter 1, so that the chapter file has
  // nowhere to go.
  fs::create_directories("other/01a.txt");
  // Only faults in how the command was put together add this second line. Faults found in a
  // title's text, a source file or the book folder do not.
  const std::string tryHelp = "Try 'folio-bind --help' for more information.\n";
  const FaultCase cases[] = {
      {"501 files", FiveHundredAndOne(), "folio-bind: 501 text files given; a book is made of at most 500\n" + tryHelp},
      {"six title lines", {"-t1", "-t2", "-t3", "-t4", "-t5", "-t6", "-o", "book", "texts/a.txt"},
       "folio-bind: more than five title lines given (-t); the title box holds five\n" + tryHelp},
      {"a title line too long", {"-t", std::string(35, 'T'), "-o", "book", "texts/a.txt"},
       "folio-bind: title line 1 has 35 characters; the title box takes at most 34\n"},
      {"a title line with a tab", {"-t", "ok", "-t", "a\tb", "-o", "book", "texts/a.txt"},
       "folio-bind: title line 2 holds a control character (a tab or a line end?)\n"},
      {"a file missing after good ones", {"-o", "book", "texts/a.txt", "texts/b.txt", "texts/missing.txt"},
       "folio-bind: cannot read texts/missing.txt: No such file or directory\n"},
      {"a folder named as a file", {"-o", "book", "texts/folder"},
       "folio-bind: cannot read texts/folder: Is a directory\n"},
      {"a book folder that is a file", {"-o", "texts/b.txt", "texts/a.txt"},
       "folio-bind: texts/b.txt is not a folder\n"},
      {"a folder where a chapter file goes, even forced", {"--force", "-o", "other", "texts/a.txt"},
       "folio-bind: other/01a.txt is a folder; a chapter file cannot replace it\n"},
      {"a book folder that cannot be made", {"-o", "texts/b.txt/book", "texts/a.txt"},
       "folio-bind: cannot make the folder texts/b.txt/book: Not a directory\n"},
      {"an unknown option", {"--bogus", "-o", "book", "texts/a.txt"},
       "folio-bind: unknown option '--bogus'\n" + tryHelp},
      {"no book folder", {"texts/a.txt"}, "folio-bind: no book folder given (-o BOOK-FOLDER)\n" + tryHelp},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Taken anew for each case. The cases share one folder, and a stray file from one would
    // otherwise be blamed on those after it.
    const auto before = FolderContents();
    const BindRun run = Bind(test.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, test.errors);
    EXPECT_EQ(FolderContents(), before);
  }
}

TEST_F(BookMaking, ABookAlreadyThereIsKeptUnlessForced) {
  Text("a.txt", "First\n");
  ASSERT_EQ(Bind({"-o", "book", "texts/a.txt"}).status, 0);
  // Marked contents, so that the snapshot shows whether the refused run touched the file and the
  // forced one really replaced it.
  folder.Write("book/book.cfg", "mine\r\n");
  folder.Write("book/notes.txt", "the maker's notes\r\n");
  const auto kept = FolderContents();

  const BindRun again = Bind({"-o", "book", "texts/a.txt"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.errors, "folio-bind: book already holds 01a.txt and book.cfg; --force replaces them\n");
  EXPECT_EQ(FolderContents(), kept);

  // With book.cfg gone, the chapter file alone must be enough for a refusal, and the refused run
  // must not make a new book.cfg.
  fs::remove("book/book.cfg");
  const BindRun chapterOnly = Bind({"-o", "book", "texts/a.txt"});
  EXPECT_EQ(chapterOnly.status, 1);
  EXPECT_EQ(chapterOnly.errors, "folio-bind: book already holds 01a.txt; --force replaces it\n");
  EXPECT_FALSE(fs::exists("book/book.cfg"));

  folder.Write("book/book.cfg", "mine\r\n");
  Text("a.txt", "Second\n");
  const BindRun forced = Bind({"--force", "-o", "book", "texts/a.txt"});
  EXPECT_EQ(forced.status, 0) << forced.errors;
  EXPECT_EQ(FileBytes("book/01a.txt"), "Second\r\n");
  EXPECT_NE(FileBytes("book/book.cfg"), "mine\r\n");
  EXPECT_EQ(FileBytes("book/notes.txt"), "the maker's notes\r\n");
  Strings names;
  for (const fs::directory_entry& entry : fs::directory_iterator("book")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Strings{"01a.txt", "book.cfg", "notes.txt"})) << "no file is left under a passing name";
}

// Forced, a book already there is replaced whole: once the new book is in place, the
// chapter files of the old one that the new one does not write are gone; the other files
// of the folder are kept.
TEST_F(BookMaking, ForcedTheOldBooksChaptersGo) {
  Strings arguments = {"-t", "Old", "-o", "book"};
  // These become 01utf8.txt, 02latin1.txt, 03tabs.txt, 04long.txt and 05ctrlz.txt. The order
  // matters, because the number is part of the name that the new books below do or do not write.
  for (const char* name : {"utf8", "latin1", "tabs", "long", "ctrlz"}) {
    Text(std::string(name) + ".txt", std::string(name) + "\n");
    arguments.push_back("texts/" + std::string(name) + ".txt");
  }
  ASSERT_EQ(Bind(arguments).status, 0);
  folder.Write("book/notes.txt", "the maker's notes\r\n");
  Text("crlf.txt", "New\r\n");
  Text("utf8.txt", "Newer\n");
  const auto kept = FolderContents();

  // The new book would write only 01crlf.txt and book.cfg. None of the five old chapter names is
  // among them, so all five are counted as going.
  const BindRun refused = Bind({"-o", "book", "texts/crlf.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, "folio-bind: book already holds book.cfg; --force replaces it and removes the old "
                            "book's 5 chapter files that the new book does not write\n");
  // Here every source but the second keeps its old place, so four chapter names are written again
  // and only 02latin1.txt would go, which gives the singular wording.
  const BindRun refusedOne = Bind({"-o", "book", "texts/utf8.txt", "texts/crlf.txt", "texts/tabs.txt",
                                   "texts/long.txt", "texts/ctrlz.txt"});
  EXPECT_EQ(refusedOne.errors,
            "folio-bind: book already holds 01utf8.txt, 03tabs.txt, 04long.txt, 05ctrlz.txt and book.cfg; --force "
            "replaces them and removes the old book's chapter file that the new book does not write\n");
  // The missing file comes after a good one, so this shows that forcing removes old chapters only
  // once the sources have been read.
  const BindRun failed = Bind({"--force", "-o", "book", "texts/crlf.txt", "texts/missing.txt"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(FolderContents(), kept) << "a fault removes nothing";

  // utf8 is now the second chapter, so it is written as 02utf8.txt and the old 01utf8.txt goes
  // although its source is still in the book.
  const BindRun forced = Bind({"--force", "-o", "book", "texts/crlf.txt", "texts/utf8.txt"});
  ASSERT_EQ(forced.status, 0) << forced.errors;
  EXPECT_EQ(forced.errors, "");
  Strings names;
  for (const fs::directory_entry& entry : fs::directory_iterator("book")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Strings{"01crlf.txt", "02utf8.txt", "book.cfg", "notes.txt"}));
  fs::current_path("book");
  EXPECT_EQ(ReadBack().chapters, (std::vector<Strings>{{"New"}, {"Newer"}}));
}

// Only what the old book.cfg names as chapter files, as the reader reads it, is removed,
// and of that only plain files of the book folder itself.
TEST_F(BookMaking, ForcedNothingButTheOldChapterFilesGoes) {
  Text("a.txt", "a\n");
  fs::create_directories("book/sub");
  fs::create_directories("book/folder");
  for (const char* name : {"book/02old.txt", "book/03old.txt", "book/sub/inner.txt", "outside.txt",
                           "book/verylongname.txt", "book/unnamed.txt", "book/afterend.txt", "book/.hidden"})
    folder.Write(name, "kept?\r\n");
  // The link's target is resolved from the link's own folder, so it points to outside.txt above
  // the book. The link is listed as a chapter file but is no plain file, and so both it and its
  // target stay.
  fs::create_symlink("../outside.txt", "book/link.txt");
  // 02old.txt, .hidden and 03old.txt are the ones that go. 02old.txt is listed twice and
  // missing.txt does not exist, and neither may turn into an error. 01a.txt is both an old name
  // and a new one, and stays as the new chapter.
  const Strings names = {"01a.txt", "02old.txt", "../outside.txt", "sub/inner.txt", "sub\\inner.txt", "folder",
                         ".", "..", "link.txt", "verylongname.txt", "missing.txt", "02old.txt", ".hidden",
                         "03old.txt"};
  testing_support::BookLayout layout;
  // The fourth title is empty. The names after it must still count, which the removal of
  // 03old.txt, the fourteenth, shows.
  for (size_t k = 0; k < names.size(); ++k) layout.chapters.push_back(k == 3 ? "" : "Chapter");
  layout.chapters.push_back("Chapter");  // the fifteenth title: its name is on the line after the end mark
  layout.fileNames = names;
  std::string config = ConfigText(layout);
  // 15 is the length of the name with its CR LF. The search cannot stop at the next entry by
  // mistake, as that one has a backslash.
  config.replace(config.find("sub/inner.txt\r\n"), 15, "sub/inner.txt\r");  // a CR alone ends a line too
  // The byte \x1A ends the text for the reader, so afterend.txt is never read as a name and its
  // file must remain.
  folder.Write("book/book.cfg", config + "\x1A" "afterend.txt\r\n");
  const BindRun forced = Bind({"--force", "-o", "book", "texts/a.txt"});
  ASSERT_EQ(forced.status, 0) << forced.errors;
  EXPECT_EQ(forced.errors, "");
  Strings left;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("book"))
    left.push_back(entry.path().lexically_relative("book"));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (Strings{"01a.txt", "afterend.txt", "book.cfg", "folder", "link.txt", "sub",
                           "sub/inner.txt", "unnamed.txt", "verylongname.txt"}));
  EXPECT_TRUE(fs::exists("outside.txt"));
}

// Forced, the new book's own files stay whatever the old book.cfg lists: book.cfg itself,
// under any case, is never removed as an old chapter file, and a new chapter file takes
// no name the old book gives under another case (on a folder that ignores case, the two
// are one file, which the removals would take). A FILE that is the book's book.cfg is
// refused, the folder left as it was.
TEST_F(BookMaking, ForcedTheNewBooksFilesStay) {
  Text("a.txt", "a\n");
  // The second case expects three files whose names differ only in case, so the test needs a file
  // system that tells case apart.
  const struct {
    Strings oldNames;
    Strings left;  // the book folder after the run
  } cases[] = {
      {{"book.cfg"}, {"01a.txt", "book.cfg"}},
      {{"BOOK.CFG", "Book.cfg"}, {"01a.txt", "BOOK.CFG", "Book.cfg", "book.cfg"}},
      {{"01A.TXT", "x.txt"}, {"01a.txt", "book.cfg"}},  // its plain name again once the old file is gone
  };
  for (const auto& [oldNames, left] : cases) {
    fs::remove_all("book");
    fs::create_directory("book");
    testing_support::BookLayout layout;
    for (const std::string& name : oldNames) {
      layout.chapters.push_back("Old");
      // A chapter listed as book.cfg gets no file of its own, since the config written just below
      // has that name.
      if (name != "book.cfg") folder.Write("book/" + name, "old\r\n");
    }
    layout.fileNames = oldNames;
    folder.Write("book/book.cfg", ConfigText(layout));
    const BindRun forced = Bind({"--force", "-o", "book", "texts/a.txt"});
    ASSERT_EQ(forced.status, 0) << forced.errors;
    Strings names;
    for (const fs::directory_entry& entry : fs::directory_iterator("book")) names.push_back(entry.path().filename());
    // Sorting is by byte, so capitals come before small letters; the expected lists are written in
    // that order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, left) << oldNames.front();
    fs::current_path("book");
    EXPECT_EQ(ReadBack().chapters, (std::vector<Strings>{{"a"}})) << oldNames.front();
    fs::current_path("..");
  }
  // The book left by the last case serves here. Its book.cfg is given as a source, and making the
  // book would overwrite the text it is made from, so even --force is refused.
  const auto before = FolderContents();
  const BindRun itself = Bind({"--force", "-o", "book", "book/book.cfg"});
  EXPECT_EQ(itself.status, 1);
  EXPECT_EQ(itself.errors, "folio-bind: book/book.cfg is a FILE this book is made from; the new book.cfg cannot "
                           "replace it\n");
  EXPECT_EQ(FolderContents(), before);
}

// A name that would move the cursor or recolour the terminal is shown escaped.
TEST_F(BookMaking, NamesInMessagesAreShownEscaped) {
  // The file is empty, which is a fault, unlike a file of blank lines. That brings its name into a
  // message, where the line end shows as \n and the escape byte, hex 1b, as octal \033 inside
  // $'...'.
  Text("a\nb\x1b[31m.txt", "");
  folder.Write("bo\x1bok", "a file");
  Text("x.txt", "x\n");
  const struct {
    Strings arguments;
    std::string errors;
  } cases[] = {
      {{"-o", "book", "texts/a\nb\x1b[31m.txt"}, "folio-bind: $'texts/a\\nb\\033[31m.txt': empty: there is no text in it\n"},
      {{"-o", "bo\x1bok", "texts/x.txt"}, "folio-bind: $'bo\\033ok' is not a folder\n"},
  };
  for (const auto& c : cases) {
    const BindRun run = Bind(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.errors);
  }
}

TEST_F(BookMaking, MakesTheBookFolderAndTheFoldersAboveIt) {
  Text("a.txt", "a\n");
  ASSERT_EQ(Bind({"-o", "new/book", "texts/a.txt"}).status, 0);
  EXPECT_TRUE(fs::exists("new/book/book.cfg"));
  EXPECT_TRUE(fs::exists("new/book/01a.txt"));
}

TEST_F(BookMaking, HelpAndVersionGoToStandardOutput) {
  // The unknown option after --help is not complained of: help is given, and the status is 0.
  const BindRun help = Bind({"--help", "--bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.output.starts_with("Usage: folio-bind [OPTION]... -o BOOK-FOLDER FILE...\n")) << help.output;
  EXPECT_EQ(help.errors, "");
  const BindRun version = Bind({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "folio-bind (FOLIOVANTERIUM) " FOLIO_VERSION "\n");
  EXPECT_EQ(version.errors, "");
}

TEST_F(BookMaking, EveryLineOfTheHelpFitsAnEightyColumnTerminal) {
  const BindRun help = Bind({"--help"});
  std::istringstream lines(help.output);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// Control characters and escape sequences, as logs and terminal captures hold them, are
// no text: neither the chapter nor its menu title holds them, and the book passes the check.
TEST_F(BookMaking, ABookOfTextWithControlCharactersPassesTheCheck) {
  // The first line leaves "Build log". On the second, the sequence that sets a window title goes
  // together with its text "make", leaving "ok". The literal is split before "done" because "d" is
  // a hex digit and would be taken into \x7F.
  Text("capture.txt", "\x1B[1mBuild\x01 log\x1B[0m\x07\n\x1B]0;make\x07\x1B[32mok\x1B[0m\x0C\n\x7F" "done\x1B\n");
  const BindRun run = Bind({"-o", "book", "texts/capture.txt"});
  ASSERT_EQ(run.status, 0) << run.errors;
  fs::current_path("book");
  const ReadBook book = ReadBack();
  EXPECT_EQ(book.chapterTitles, (Strings{"Build log"}));
  ASSERT_EQ(book.chapters.size(), 1u);
  EXPECT_EQ(book.chapters[0], (Strings{"Build log", "ok", "done"}));
  // The check writes its report to standard output, so it is caught here and shown only if the
  // status is not 0. The check runs on the current folder, which is the book since the step above.
  testing::internal::CaptureStdout();
  const int status = shell::CheckBook();
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0) << report;
}

}  // namespace
