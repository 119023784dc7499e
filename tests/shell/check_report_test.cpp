// The book check: a sound book gives its report and status 0; each problem a book maker
// needs to hear about is named, under what it concerns, and gives status 1.
#include "shell/check_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/book_config_text.h"
#include "tests/support/book_folder.h"

namespace {

using testing_support::BookFolder;
using testing_support::BookLayout;
using testing_support::ConfigText;
using testing_support::NumberedLines;

struct Report {
  int status;
  std::string text;
};

// Runs the check inside the test process and gathers what it prints. CheckBook is given no path,
// so the tests rely on it looking in the BookFolder made last; that is how the table test can use
// a folder of its own beside the fixture's. The capture must begin before the call and
// GetCapturedStdout must end it, since googletest allows one capture of standard output at a time.
Report Check() {
  testing::internal::CaptureStdout();
  const int status = shell::CheckBook();
  return {status, testing::internal::GetCapturedStdout()};
}

BookLayout SoundLayout() {
  BookLayout layout;
  layout.titles = {"THE TEST BOOK", "", "of two chapters"};
  layout.sound = "no sound";
  layout.alignment = "center";
  layout.chapters = {"The First", "", "The Second"};
  layout.fileNames = {"first.txt", "second.txt"};
  return layout;
}

class BookCheck : public ::testing::Test {
 protected:
  BookFolder folder;
  void SetUp() override {
    folder.Write("book.cfg", ConfigText(SoundLayout()));
    folder.Write("first.txt", NumberedLines("first", 30));
    // The accents are single bytes of code page 437 (\x82 is e acute), which must not be taken for
    // UTF-8. The literal is split after \x82 because the "e" that follows is a hex digit and would
    // join the escape. The 79 x's make the longest line that still fits one row; 80 would be a
    // problem.
    folder.Write("second.txt", "Caf\x82 cr\x8Ame br\x96l\x82" "e, 3\xF8 \xAB\r\n" + std::string(79, 'x') + "\r\n");
  }
};

TEST_F(BookCheck, ASoundBookIsReportedAsTheReaderShowsIt) {
  const Report report = Check();
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(report.text, "Book in " + folder.path() + "\n" +
                             "Title, as the title box shows it:\n"
                             "  | THE TEST BOOK |\n"
                             "  |               |\n"
                             "  |of two chapters|\n"
                             "  |               |\n"
                             "  |               |\n"
                             "Sound cues: off (no sound)\n"
                             "Menu entries: centred\n"
                             "Chapters: 2\n"
                             "   1  The First                            first.txt     30 lines\n"
                             "   2  The Second                           second.txt    2 lines\n"
                             "No problems: the book reads as its maker meant.\n");
}

struct ProblemCase {
  const char* name;
  // Runs on a folder that already holds a complete sound book, so it makes only the change its
  // case is about.
  std::function<void(const BookFolder&)> spoil;
  std::string problem;  // the problem line, without its indent
  // Compared as a prefix, so "Book in " matches whatever the folder's path is, and "  |" matches a
  // row of the title box whatever its text.
  std::string after;    // the report line the problem is reported under
};

// Starts from a fresh SoundLayout on each call, so changes never add up from one case to the next.
BookLayout With(const std::function<void(BookLayout&)>& change) {
  BookLayout layout = SoundLayout();
  change(layout);
  return layout;
}

// Replaces book.cfg alone; the chapter files stay as they were, even when the change renames or
// drops one in the layout.
void WriteLayout(const BookFolder& folder, const std::function<void(BookLayout&)>& change) {
  folder.Write("book.cfg", ConfigText(With(change)));
}

// The start of a chapter's line up to its file name: 6 characters for the number, then a title
// column of 35 and two blanks. "The First" has 9 characters, so 28 blanks follow it. A new column
// width in the report means new padding here.
const std::string FirstEntry = "   1  The First                            ";
const std::string SecondEntry = "   2  The Second                           ";

TEST_F(BookCheck, EachProblemIsNamedWhereItIs) {
  const ProblemCase cases[] = {
      {"no book.cfg", [](const BookFolder& f) { std::filesystem::remove(f.path() + "/book.cfg"); },
       "book.cfg cannot be opened: no such file in the book's folder; the reader reports it missing and ends",
       "Book in "},
      {"book.cfg with LF line ends",
       [](const BookFolder& f) {
         std::string text = ConfigText(SoundLayout());
         // Erasing the carriage return turns the pair found into a lone line feed, so each search
         // finds the next pair and the loop ends when none is left.
         for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
         f.Write("book.cfg", text);
       },
       "book.cfg line 1: lines end with a line feed alone, but the reader needs carriage return and line feed: it "
       "takes such lines as one",
       "Book in "},
      {"a Ctrl-Z inside book.cfg",
       [](const BookFolder& f) {
         std::string text = ConfigText(SoundLayout());
         f.Write("book.cfg", text.insert(text.find("The Second"), "\x1A"));
       },
       "book.cfg line 10: a Ctrl-Z ends the file here; the lines after it read as empty", "Book in "},
      {"a long title line", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.titles[1] = std::string(40, 'T'); }); },
       "book.cfg line 2: a title line of 40 characters; the title box shows its first 34", "  |"},
      {"a UTF-8 title line",
       [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.titles[2] = "of two chapt\xC3\xA8rs"; }); },
       "book.cfg line 3: UTF-8 text: the title box shows code page 437, so each such character shows as two or three "
       "others",
       "  |"},
      {"a byte-order mark", [](const BookFolder& f) { f.Write("book.cfg", "\xEF\xBB\xBF" + ConfigText(SoundLayout())); },
       "book.cfg line 1: a UTF-8 byte-order mark (EF BB BF) starts the line: the title box shows it as "
       "\xE2\x88\xA9\xE2\x95\x97\xE2\x94\x90",
       "  |"},
      {"a UTF-8 chapter title",
       [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.chapters[2] = "The S\xC3\xA9" "cond"; }); },
       "book.cfg line 10: UTF-8 text: the menu shows code page 437, so each such character shows as two or three others",
       "   2  The S\xE2\x94\x9C\xE2\x8C\x90" "cond"},
      {"a long chapter title",
       [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.chapters[2] = std::string(36, 'C'); }); },
       "book.cfg line 10: a chapter title of 36 characters; the menu shows its first 35",
       "   2  " + std::string(35, 'C') + "  second.txt"},
      {"a long file name",
       [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.fileNames[0] = "first.txt.extra"; }); },
       "book.cfg line 28: a file name of 15 characters; the reader takes its first 12", FirstEntry},
      {"a near miss of no sound", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.sound = "No Sound"; }); },
       "book.cfg line 6: \"No Sound\" is not exactly \"no sound\", so the cues stay on", "Sound cues: on"},
      {"a near miss of center", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.alignment = " center"; }); },
       "book.cfg line 7: \" center\" is not exactly \"center\", so the entries are aligned left",
       "Menu entries: aligned left"},
      {"no chapters", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.chapters.clear(); }); },
       "no chapter titles on lines 8 to 27 of book.cfg: the menu holds only QUIT", "Chapters: 0"},
      {"a missing chapter file", [](const BookFolder& f) { std::filesystem::remove(f.path() + "/second.txt"); },
       "the reader reports it unreadable: no such file in the book's folder", SecondEntry + "second.txt"},
      {"a folder named as a chapter",
       [](const BookFolder& f) {
         // The chapter file has to go first: a folder cannot be created under a name that a file
         // holds.
         std::filesystem::remove(f.path() + "/second.txt");
         std::filesystem::create_directory(f.path() + "/second.txt");
       },
       "the reader reports it unreadable: it is a folder", SecondEntry + "second.txt"},
      {"a pipe named as a chapter",
       [](const BookFolder& f) {
         std::filesystem::remove(f.path() + "/second.txt");
         // Nothing ever writes to this pipe, and an ordinary open for reading would wait for a
         // writer. A check that opened the file before looking at its kind would hang here instead
         // of failing.
         mkfifo((f.path() + "/second.txt").c_str(), 0600);
       },
       "the reader reports it unreadable: it is not a regular file", SecondEntry + "second.txt"},
      {"an absolute name", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.fileNames[1] = "/etc/passwd"; }); },
       "the reader reports it unreadable: an absolute file name is never opened (book.cfg line 29)",
       SecondEntry + "/etc/passwd"},
      {"a name with ..", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.fileNames[1] = "..\\x.txt"; }); },
       "the reader reports it unreadable: a file name with a \"..\" part is never opened (book.cfg line 29)",
       SecondEntry + "..\\x.txt"},
      {"no file name line", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.fileNames.pop_back(); }); },
       "the reader reports it unreadable: it has no file name (book.cfg line 29)", SecondEntry + "(no name)"},
      {"book.cfg as a chapter", [](const BookFolder& f) { WriteLayout(f, [](BookLayout& l) { l.fileNames[1] = "book.cfg"; }); },
       "the file is book.cfg itself: the reader opens it, shows nothing and goes back to the menu",
       SecondEntry + "book.cfg"},
      {"a chapter with LF line ends", [](const BookFolder& f) { f.Write("second.txt", "one\ntwo\nthree\n"); },
       "line 1: lines end with a line feed alone, but the reader needs carriage return and line feed: it takes such "
       "lines as one",
       SecondEntry + "second.txt    1 line"},
      {"a chapter in UTF-8", [](const BookFolder& f) { f.Write("second.txt", "plain\r\nCaf\xC3\xA9 cr\xC3\xA8me\r\n"); },
       "UTF-8 text (from line 2): the reader shows code page 437, so each such character shows as two or three others",
       SecondEntry + "second.txt    2 lines"},
      {"a chapter with long lines",
       [](const BookFolder& f) { f.Write("second.txt", "short\r\n" + std::string(81, 'x') + "\r\nshort\r\n" + std::string(200, 'y') + "\r\n"); },
       "2 lines longer than 80 characters (the first is line 2): the page shows the first 80 of each",
       SecondEntry + "second.txt    4 lines"},
      {"a chapter with lines of exactly 80",
       [](const BookFolder& f) {
         f.Write("second.txt", "short\r\n" + std::string(79, 'x') + "\r\n" + std::string(80, 'y') + "\r\nshort\r\n" +
                                   std::string(80, 'z') + "\r\n" + std::string(81, 'w') + "\r\n");
       },
       "2 lines of exactly 80 characters (the first is line 3) take two rows and hide the line above",
       SecondEntry + "second.txt    6 lines"},
      {"a chapter with one line of exactly 80", [](const BookFolder& f) { f.Write("second.txt", std::string(80, 'y')); },
       "1 line of exactly 80 characters (the first is line 1) takes two rows and hides the line above",
       SecondEntry + "second.txt    1 line"},
      {"a chapter with control characters",
       [](const BookFolder& f) {
         f.Write("second.txt", "plain\r\n\x1B[1mbold\x1B[0m\r\npage\f\r\nNUL" + std::string(1, '\0') + "\r\n");
       },
       "4 control characters (the first, Esc, on line 2): the page shows each as a picture, such as \xE2\x86\x90",
       SecondEntry + "second.txt    4 lines"},
      {"a chapter with one backspace", [](const BookFolder& f) { f.Write("second.txt", "plain\r\nov\berstrike\r\n"); },
       "1 control character (the first, backspace, on line 2): the page shows each as a picture, such as \xE2\x97\x98",
       SecondEntry + "second.txt    2 lines"},
      {"a chapter with a bell", [](const BookFolder& f) { f.Write("second.txt", "ring\x07\r\n"); },
       "1 control character (the first, byte 7, on line 1): the page shows each as a picture, such as \xE2\x80\xA2",
       SecondEntry + "second.txt    1 line"},
      {"a Ctrl-Z inside a chapter", [](const BookFolder& f) { f.Write("second.txt", "one\r\ntwo\r\n\x1Athree\r\n"); },
       "line 3: a Ctrl-Z ends the chapter here; the rest is never shown", SecondEntry + "second.txt    2 lines"},
      {"a chapter with tabs", [](const BookFolder& f) { f.Write("second.txt", "a\r\n\tb\r\n"); },
       "line 2: tabs show as the character \xE2\x97\x8B, not as blanks", SecondEntry + "second.txt    2 lines"},
      {"an empty chapter", [](const BookFolder& f) { f.Write("second.txt", ""); },
       "the file is empty: its page stays blank", SecondEntry + "second.txt    0 lines"},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that a removed file, a folder or a pipe left by one case
    // cannot reach the next.
    BookFolder book;
    book.Write("book.cfg", ConfigText(SoundLayout()));
    book.Write("first.txt", NumberedLines("first", 30));
    book.Write("second.txt", NumberedLines("second", 30));
    // Must come after the three writes, since the changes remove or overwrite those files.
    c.spoil(book);
    const Report report = Check();
    EXPECT_EQ(report.status, 1);
    // The line feeds at both ends make the match a whole line, so extra words after the expected
    // text fail. The position found is that of the line feed ending the line above, from which the
    // search for the subject goes backwards.
    const size_t problem = report.text.find("\n    problem: " + c.problem + "\n");
    // Stops the test rather than going on, because the search below needs a real position.
    ASSERT_NE(problem, std::string::npos) << report.text;
    // Reported under its subject: the line above is the subject or another problem about it.
    size_t line = report.text.rfind('\n', problem - 1);
    while (report.text.compare(line + 1, 13, "    problem: ") == 0) line = report.text.rfind('\n', line - 1);
    // When the subject is the report's first line, no line feed comes before it and rfind gives
    // npos; npos + 1 wraps to 0, which is where that line starts.
    EXPECT_EQ(report.text.compare(line + 1, c.after.size(), c.after), 0) << report.text;
    // Begins after the count, so it holds however many problems the case gives.
    EXPECT_NE(report.text.find(" found. folio-bind makes chapter files"), std::string::npos);
  }
}

// As an editor saves it in UTF-8: a byte-order mark, and accents in a title line and a
// chapter title; the file names stay plain. Code page 437 bytes pass, as in SoundLayout.
TEST_F(BookCheck, AUtf8BookCfgIsReportedLineByLine) {
  folder.Write("book.cfg", "\xEF\xBB\xBF" + ConfigText(With([](BookLayout& l) {
                             l.titles[2] = "of two chapt\xC3\xA8rs";
                             l.chapters[0] = "The F\xC3\xAFrst";
                           })));
  const Report report = Check();
  EXPECT_EQ(report.status, 1);
  size_t at = 0;
  // Each search goes on from the last match, so the problems must come in line order. The closing
  // count of 3 shows that nothing else is reported, the code page 437 bytes of second.txt
  // included.
  for (const char* line : {"    problem: book.cfg line 1: a UTF-8 byte-order mark",
                           "    problem: book.cfg line 3: UTF-8 text: the title box",
                           "    problem: book.cfg line 8: UTF-8 text: the menu", "3 problems found."}) {
    at = report.text.find(std::string("\n") + line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << report.text;
  }
}

// As PC editors end their files; and a note after the lines the reader reads is never
// read at all.
TEST_F(BookCheck, ACtrlZAtTheEndOrAfterTheLastLineReadIsNoProblem) {
  folder.Write("book.cfg", ConfigText(SoundLayout()) + "\x1A" + "notes for the binder\r\n");
  folder.Write("first.txt", NumberedLines("first", 30) + "\x1A");
  // A run of Ctrl-Z with nothing after it is only an ending; the table's case with "three" after
  // the Ctrl-Z is the one that loses text.
  folder.Write("second.txt", "one\r\n\x1A\x1A\x1A");
  const Report report = Check();
  EXPECT_EQ(report.status, 0) << report.text;
}

// Notes kept after the file names, in an editor that ends lines with a line feed alone.
TEST_F(BookCheck, LineFeedsAfterTheLastLineReadAreNoProblem) {
  // The lines before the notes keep carriage return and line feed, so the file mixes both kinds of
  // line end.
  folder.Write("book.cfg", ConfigText(SoundLayout()) + "notes for the binder\nsecond note\n");
  const Report report = Check();
  EXPECT_EQ(report.status, 0) << report.text;
}

TEST_F(BookCheck, ANameInOtherLettersIsFoundAsTheReaderFindsIt) {
  // book.cfg still says second.txt; only the letters of the name on disk differ.
  std::filesystem::rename(folder.path() + "/second.txt", folder.path() + "/SECOND.TXT");
  const Report report = Check();
  EXPECT_EQ(report.status, 0) << report.text;
  // The name found is a note under the chapter's entry, not a problem, and the 2 lines counted
  // show that the renamed file was really read.
  EXPECT_NE(report.text.find(SecondEntry + "second.txt    2 lines\n        found as SECOND.TXT\n"), std::string::npos)
      << report.text;
}

TEST_F(BookCheck, ControlBytesInTitlesShowAsTheScreensPictures) {
  // The lone line feed does not end the title line, which ends with the pair. Each picture takes
  // one column though it is three bytes in UTF-8, so this title is 15 wide, as wide as "of two
  // chapters", and the row expected has no padding.
  WriteLayout(folder, [](BookLayout& l) { l.titles[0] = "Bell\x07 and feed\n"; });
  const Report report = Check();
  EXPECT_NE(report.text.find("  |Bell\xE2\x80\xA2 and feed\xE2\x97\x99|\n"), std::string::npos) << report.text;
}

}  // namespace

namespace {

// A book in code page 866: the report names the page and shows the text in it.
TEST_F(BookCheck, ABookInAnotherCodePageIsShownInIt) {
  BookLayout layout = SoundLayout();
  layout.titles = {"\x84\xAE\xAC"};  // Дом
  folder.Write("book.cfg", ConfigText(layout) + "code page 866\r\n");
  const Report report = Check();
  EXPECT_EQ(report.status, 0) << report.text;
  EXPECT_NE(report.text.find("Code page: 866 (Cyrillic), named on book.cfg line 30\n"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("  |\u0414\u043E\u043C |\n"), std::string::npos) << report.text;
}

TEST_F(BookCheck, ACodePageTheReaderLacksIsAProblem) {
  // 862 is well formed but not among the pages listed, so the check must report it and name 437 as
  // the page used instead.
  folder.Write("book.cfg", ConfigText(SoundLayout()) + "code page 862\r\n");
  const Report report = Check();
  EXPECT_EQ(report.status, 1);
  EXPECT_NE(report.text.find("problem: book.cfg line 30: code page 862 is not one the reader shows (437, 850, 852, 857,"
                             " 866 or 737); it shows the book in 437\n"),
            std::string::npos)
      << report.text;
}

}  // namespace
