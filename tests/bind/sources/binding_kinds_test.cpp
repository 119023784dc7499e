// folio-bind run whole on each input kind beside plain text, the book read back from its
// folder: what book.cfg says (title lines, chapter titles) and what the chapters hold;
// and each bad input refused with one line, exit 1, nothing written and nothing left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_program.h"
#include "tests/bind/sources/epub_making.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

using testing_support::FileBytes;

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  // The map sorts by file name, so two calls compare equal whatever order the directory lists its
  // entries in; BadInputIsRefusedAndNothingWritten relies on this to show a book left as it was.
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) contents[entry.path().filename()] = FileBytes(entry.path());
  return contents;
}

// A file's lines, split at its CR LF line ends.
Strings Lines(const std::string& bytes) {
  // Only CR LF ends a line here, so a lone "\n" stays inside its line and makes a comparison fail.
  // "a\r\nb" gives {"a", "b"}.
  Strings lines;
  size_t at = 0;
  for (size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", at)) {
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  // A last line without a line end is kept, while a file that ends in CR LF gives no empty line
  // after it: "a\r\n" gives {"a"}.
  if (at < bytes.size()) lines.push_back(bytes.substr(at));
  return lines;
}

// What ReadBook finds in a book folder. The chapter lists run side by side: chapters[k] is the
// text behind chapterTitles[k].
struct Book {
  Strings titleLines;     // without the blanks around them
  Strings chapterTitles;
  std::vector<std::string> chapters;  // each chapter's text, lines ended by "\n"
};

// Strips spaces only, not tabs. Text of nothing but spaces is answered before substr, which would
// throw on a start of npos. For "  ab " the first is 2 and the last 3, so two characters are taken
// from 2.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads book.cfg by line position, counted from 0: title lines at 0 to 4, chapter titles at 7 to
// 26, and chapter file names from 27 on, in the order of the titles. A change to the layout of
// book.cfg has to be followed here, or every test that reads a book back breaks.
Book ReadBook(const fs::path& folder) {
  const Strings config = Lines(FileBytes(folder / "book.cfg"));
  Book book;
  // Empty title lines are dropped, so tests compare just the lines in use, wherever in the box
  // they stand.
  for (size_t k = 0; k < 5 && k < config.size(); ++k)
    if (!Trimmed(config[k]).empty()) book.titleLines.push_back(Trimmed(config[k]));
  // Twenty slots, the most chapters a book has in these tests. Titles are not trimmed, so a stray
  // blank in a menu title shows as a difference.
  for (size_t k = 7; k < 27 && k < config.size(); ++k)
    if (!config[k].empty()) book.chapterTitles.push_back(config[k]);
  // Title k is paired with the file name at 27 + k, which holds as long as the filled title slots
  // come first, without gaps between them.
  for (size_t k = 0; k < book.chapterTitles.size(); ++k) {
    std::string text;
    // Each line gets a "\n", also a last one that had no line end, so the expected texts cannot
    // tell whether a chapter file ended in CR LF.
    for (const std::string& line : Lines(FileBytes(folder / config[27 + k]))) text += line + "\n";
    book.chapters.push_back(text);
  }
  return book;
}

// The exit status, 0 for a book made and 1 for a refused input, with what went to the error
// stream, which the tests also print when a run fails unexpectedly.
struct BindRun {
  int status;
  std::string errors;
};

// Runs the program inside the test process, so a test can swap its standard input and read its
// errors as a string. The arguments start after the program's name; normal output is caught and
// dropped.
BindRun Bind(const Strings& arguments) {
  std::ostringstream output, errors;
  const int status = bind::RunBind(arguments, output, errors);
  return {status, errors.str()};
}

// A whole XHTML page around the body given. Each page has the same title element, "x", so a
// chapter titled from it instead of from its text would show at once.
std::string Xhtml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title>"
         "</head><body>" + body + "</body></html>\n";
}

// Builds the files of a small EPUB: chapter k becomes item "ck" in OPS/ck.xhtml, and the spine
// lists the items in the order given. The metadata is put in as it is, so it must already be
// escaped XML, such as "&amp;" for an ampersand.
ZipFiles Epub(const std::string& metadata, const std::vector<std::pair<std::string, std::string>>& chapters) {
  std::string items, spine;
  ZipFiles files = {{"META-INF/container.xml", ContainerXml("OPS/book.opf")}};
  for (size_t k = 0; k < chapters.size(); ++k) {
    const std::string id = "c" + std::to_string(k);
    // An href counts from the folder of the package file, so the bare "c0.xhtml" means
    // OPS/c0.xhtml.
    items += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"" + id + "\"/>";
    files.emplace_back("OPS/" + id + ".xhtml", Xhtml(chapters[k].second));
  }
  // The package comes last because its manifest and spine are gathered while the chapters are
  // added.
  files.emplace_back("OPS/book.opf", "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
                                     "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" + metadata + "</metadata>"
                                     "<manifest>" + items + "</manifest><spine>" + spine + "</spine></package>");
  return files;
}

// Each test gets its own fixture and so its own folder, with no book in it at first. Inside one
// test, a second Bind to the same BookPath() passes --force.
class BindingKinds : public testing::Test {
 protected:
  fs::path In(const std::string& name) const { return fs::path(folder_.path()) / name; }
  // Binary mode keeps bytes such as zeros and byte order marks as given. The stream is a temporary
  // that closes at the end of the statement, so the bytes are in the file before Bind reads it. A
  // folder in the name must exist already.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(In(name), std::ios::binary) << bytes;
  }
  // Only names the folder; making it is left to the run, so a test can check that a refused input
  // made none.
  std::string BookPath() const { return (fs::path(folder_.path()) / "book").string(); }

  testing_support::TemporaryFolder folder_;
};

TEST_F(BindingKinds, AnEpubBook) {
  MakeZip(In("tides.epub"), Epub("<dc:title>Tides &amp; Harbours</dc:title><dc:creator>Ann Author</dc:creator>",
                                 {{"", "<h1>Dawn</h1><p>The boats came in.</p>"}, {"", "<h2>Dusk</h2><p>They left.</p>"}}));
  const BindRun run = Bind({"-o", BookPath(), In("tides.epub")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  // The title box is filled from the metadata, title then creator, with the entity decoded.
  EXPECT_EQ(book.titleLines, (Strings{"Tides & Harbours", "Ann Author"}));
  EXPECT_EQ(book.chapterTitles, (Strings{"Dawn", "Dusk"}));
  EXPECT_EQ(book.chapters, (Strings{"Dawn\n\nThe boats came in.\n", "Dusk\n\nThey left.\n"}));
}

TEST_F(BindingKinds, HtmlAloneSplitAtItsHeadings) {
  Write("book.html", "<html><head><title>A Book</title></head><body><h1>One</h1><p>caf&eacute;</p>"
                     "<h2>Two</h2><ul><li>x</li></ul></body></html>");
  const BindRun run = Bind({"-o", BookPath(), In("book.html")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  EXPECT_EQ(book.titleLines, (Strings{"A Book"}));
  EXPECT_EQ(book.chapterTitles, (Strings{"One", "Two"}));
  // The é comes out as the single byte 0x82, its place in DOS code pages 437 and 850, and the list
  // item as a "- " line.
  EXPECT_EQ(book.chapters, (Strings{"One\n\ncaf\x82\n", "Two\n\n- x\n"}));
}

// Several files make one chapter each: the h2 in a.html starts no second chapter, as it would in a
// file given alone. The file without a heading is titled by its first text.
TEST_F(BindingKinds, HtmlFilesOneChapterEach) {
  Write("a.html", "<h1>First</h1><h2>Part</h2><p>a</p>");
  Write("b.xhtml", "<p>Second</p>");
  const BindRun run = Bind({"-o", BookPath(), In("a.html"), In("b.xhtml")});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBook(BookPath()).chapterTitles, (Strings{"First", "Second"}));
}

// Pages of a manual, each given as a file, that start with the same sidebar: each chapter is
// titled by its first heading that names no navigation page, not by the sidebar's lines.
TEST_F(BindingKinds, HtmlFilesAreTitledByTheirFirstHeading) {
  // The h3 "Previous topic" is the first heading in both pages that carry the sidebar; taken as a
  // title, it would name the two chapters alike.
  const std::string sidebar = "<div><img alt=\"Logo\" src=\"l.png\"><h3>Previous topic</h3><p><a href=\"x\">Start</a></p></div>";
  Write("design.html", "<html><body>" + sidebar + "<h1>Design and History</h1><p>Why.</p></body></html>");
  // Two navigation headings stand before the real one here, so passing over just the first would
  // title the page "Table of Contents".
  Write("index.html", "<html><body>" + sidebar + "<div><h3>Table of Contents</h3></div><h1>The FAQ</h1><p>All.</p></body></html>");
  Write("notes.html", "<html><body><p>Plain notes.</p></body></html>");
  const BindRun run = Bind({"-o", BookPath(), In("design.html"), In("index.html"), In("notes.html")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  EXPECT_EQ(book.chapterTitles, (Strings{"Design and History", "The FAQ", "Plain notes."}));
  // Only the choice of title passes over the sidebar; its text stays in the chapter, with the
  // image shown by its alt text.
  EXPECT_EQ(book.chapters[0], "[image: Logo]\n\nPrevious topic\n\nStart\n\nDesign and History\n\nWhy.\n");
}

// Marks go and text stays: the emphasis stars are gone from the title as well as the text, and the
// code block keeps its line but not its fences.
TEST_F(BindingKinds, MarkdownAtItsHeadings) {
  Write("notes.md", "# The *First*\n\nText.\n\n## Second\n\n```\ncode\n```\n");
  const BindRun run = Bind({"-o", BookPath(), In("notes.md")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  EXPECT_EQ(book.chapterTitles, (Strings{"The First", "Second"}));
  EXPECT_EQ(book.chapters, (Strings{"The First\n\nText.\n", "Second\n\ncode\n"}));
}

// The lines up to the START mark and from the END mark on are left out. "TIDES", before the first
// chapter heading, becomes the book's title rather than a chapter, and the line right under
// "CHAPTER I." is joined to its menu title while the text keeps both lines.
TEST_F(BindingKinds, ANovelSplitAtItsHeadingsItsLicenceLeftOut) {
  Write("novel.txt", "The Project Gutenberg eBook\n\n*** START OF THE PROJECT GUTENBERG EBOOK TIDES ***\n\nTIDES\n\n"
                     "CHAPTER I.\nThe Harbour\n\nWater.\n\nCHAPTER II.\n\nMore water.\n\n"
                     "*** END OF THE PROJECT GUTENBERG EBOOK TIDES ***\nLicence.\n");
  const BindRun run = Bind({"-o", BookPath(), "--split", In("novel.txt")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  EXPECT_EQ(book.titleLines, (Strings{"TIDES"}));
  EXPECT_EQ(book.chapterTitles, (Strings{"CHAPTER I. The Harbour", "CHAPTER II."}));
  EXPECT_EQ(book.chapters, (Strings{"CHAPTER I.\nThe Harbour\n\nWater.\n\n", "CHAPTER II.\n\nMore water.\n\n"}));
}

// The matching line both starts a chapter and gives its title, kept whole with its "==" marks.
TEST_F(BindingKinds, SplitAtAnExpression) {
  Write("log.txt", "== Monday ==\nrain\n== Tuesday ==\nsun\n");
  const BindRun run = Bind({"-o", BookPath(), "--split-at", "== [A-Za-z]+ ==", In("log.txt")});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBook(BookPath()).chapterTitles, (Strings{"== Monday ==", "== Tuesday =="}));
}

// Parts are balanced by length. As written, chapters 1 to 9 take 19 bytes each and the later ones
// 21, 612 in all. A twentieth is about 31, and two chapters (38) come nearer to it than one (19),
// hence "Chapters 1 to 2" below.
TEST_F(BindingKinds, ManyChaptersJoinedIntoParts) {
  std::string markdown;
  for (int k = 1; k <= 30; ++k) markdown += "# Chapter " + std::to_string(k) + "\n\nText " + std::to_string(k) + ".\n\n";
  Write("long.md", markdown);
  const BindRun run = Bind({"-o", BookPath(), In("long.md")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  ASSERT_EQ(book.chapterTitles.size(), 20u);
  EXPECT_EQ(book.chapterTitles[0], "Chapters 1 to 2");
  EXPECT_EQ(book.titleLines, Strings{"Chapter 1"}) << "the first heading, not the first part's title";
  EXPECT_EQ(book.chapters[0], "Chapter 1\n\nText 1.\n\nChapter 2\n\nText 2.\n");
  // With three parts a third is 204 bytes: eleven chapters hold 213 and ten only 192, so the first
  // part ends after 11. Two thirds are 408, nearest to the 402 of twenty chapters. --force is
  // needed as the first book is still there.
  const BindRun fewer = Bind({"-o", BookPath(), "--force", "--max-chapters", "3", In("long.md")});
  ASSERT_EQ(fewer.status, 0) << fewer.errors;
  EXPECT_EQ(ReadBook(BookPath()).chapterTitles, (Strings{"Chapters 1 to 11", "Chapters 12 to 20",
                                                          "Chapters 21 to 30"}));
}

// An EPUB's chapters joined into parts: a long heading is cut before a word, not where
// its measure stopped.
TEST_F(BindingKinds, AnEpubsLongHeadingsAreCutBeforeAWordInItsParts) {
  // The 5000 letters make the first chapter outweigh the others, so it fills a part alone and its
  // own heading, cut to fit, is the part's title. "A Remarkably Long Heading For The" is 33
  // characters, and "Opening" would take it to 41, past the 35 a menu title holds.
  MakeZip(In("long.epub"), Epub("<dc:title>Long</dc:title>",
                                {{"", "<h1>A Remarkably Long Heading For The Opening Chapter</h1><p>" +
                                          std::string(5000, 'a') + "</p>"},
                                 {"", "<h1>Second</h1><p>b</p>"},
                                 {"", "<h1>Third</h1><p>c</p>"}}));
  const BindRun run = Bind({"-o", BookPath(), "--max-chapters", "2", In("long.epub")});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBook(BookPath()).chapterTitles, (Strings{"A Remarkably Long Heading For The", "Second - Third"}));
}

// A navigation page or a table of contents is no chapter title: it goes on in the chapter
// before it, or is titled by the one after it, unless it is all there is.
TEST_F(BindingKinds, NavigationPagesAreNoChapters) {
  // The first page has a navigation list before its first real chapter and a contents list after
  // it; both end up in "Abstract", the one before opening its text and the one after closing it.
  // The second page holds nothing but a contents list, so that one does become a chapter.
  const struct {
    std::string html;
    Strings titles;
    std::string firstText;
  } cases[] = {
      {"<h2>Navigation</h2><ul><li>Home</li></ul><h1>Abstract</h1><p>a</p><h2>Contents:</h2><ul><li>1</li></ul>"
       "<h2>1. Copyright</h2><p>c</p>",
       {"Abstract", "1. Copyright"}, "Navigation\n\n- Home\nAbstract\n\na\nContents:\n\n- 1\n"},
      {"<h1>Table of Contents</h1><ul><li>One</li></ul>", {"Table of Contents"}, "Table of Contents\n\n- One\n"},
  };
  for (const auto& c : cases) {
    Write("manual.html", "<html><body>" + c.html + "</body></html>");
    // The cases share one book folder, so the later one has to replace the book of the earlier.
    const BindRun run = Bind({"--force", "-o", BookPath(), In("manual.html")});
    ASSERT_EQ(run.status, 0) << run.errors;
    const Book book = ReadBook(BookPath());
    EXPECT_EQ(book.chapterTitles, c.titles);
    EXPECT_EQ(book.chapters.front(), c.firstText);
  }
}

// Standard input with more chapters than a book holds is joined into parts as a file is:
// read twice, from a pipe through a copy of it.
TEST_F(BindingKinds, StandardInputWithManyChaptersIsJoinedIntoParts) {
  // About 650 bytes in all. The whole text is written before anything reads the pipe, so it has to
  // fit the pipe's buffer, or the write would block for good.
  std::string novel = "A Novel\n\n";
  for (int k = 1; k <= 30; ++k) novel += "\nCHAPTER " + std::to_string(k) + "\n\nText " + std::to_string(k) + ".\n";
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], novel.data(), novel.size()), static_cast<ssize_t>(novel.size()));
  // The reader sees the end of the input only when no write end is open; left open, the run would
  // wait for more forever.
  close(ends[1]);
  // Kept so that the process gets its own standard input back after the run.
  const int saved = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  const BindRun run = Bind({"--split", "-o", BookPath(), "-"});
  // Restored before the assertions, since a failed ASSERT leaves the test at once and later tests
  // would read from the drained pipe.
  dup2(saved, STDIN_FILENO);
  close(saved);
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  ASSERT_EQ(book.chapterTitles.size(), 20u);
  EXPECT_EQ(book.chapterTitles.front(), "Chapters 1 to 2");
  EXPECT_EQ(book.chapters.front(), "CHAPTER 1\n\nText 1.\n\nCHAPTER 2\n\nText 2.\n\n");
  // The line before the first chapter heading names the book and is not in the first chapter's
  // text.
  EXPECT_EQ(book.titleLines, Strings{"A Novel"});
}

// More files than the book holds chapters are joined into parts as more chapters are:
// parts span files, each file read in its own encoding, licences that start alike named
// by their files.
TEST_F(BindingKinds, MoreFilesThanChaptersAreJoinedIntoParts) {
  Write("one.txt", "Chapter 1\n\nOne.\n");
  std::string wide = "\xFF\xFE";  // UTF-16 little-endian
  // Widens byte by byte, which is right for ASCII only: the two UTF-8 bytes of "ö" become two
  // units, C3 00 B6 00, put right in the next step.
  for (char c : std::string("Chapter 2\n\nTw\xC3\xB6.\n")) wide += std::string(1, c) + '\0';
  // Puts the one unit F6 00 (U+00F6) in place of those two. The search text ends at its first zero
  // byte, so it is C3 alone that is looked for, and the count of 4 covers both units. The
  // replacement needs its length given, or it would lose its zero byte.
  wide.replace(wide.find("\xC3\0\xB6\0"), 4, std::string("\xF6\0", 2));
  Write("two.txt", wide);
  // Long enough to outweigh the other two files together, so it gets a part of its own and they
  // share the first.
  Write("three.txt", "Chapter 3\n\n" + std::string(200, 't') + "\n");
  const BindRun run = Bind({"-o", BookPath(), "--max-chapters", "2", In("one.txt"), In("two.txt"), In("three.txt")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Book book = ReadBook(BookPath());
  EXPECT_EQ(book.chapterTitles, (Strings{"Chapter 1 - two", "Chapter 3"})) << "UTF-16 is named by its file";
  // The UTF-16 "ö" arrives as the byte 0x94, its place in the same code pages as é in
  // HtmlAloneSplitAtItsHeadings, which shows that each file was decoded by its own encoding.
  EXPECT_EQ(book.chapters.front(), "Chapter 1\n\nOne.\n\nChapter 2\n\nTw\x94.\n");

  Strings arguments = {"--force", "-o", BookPath()};
  // All thirty files start with the same line, so titles taken from first lines would be alike;
  // the file names tell the parts apart.
  for (int k = 1; k <= 30; ++k) {
    const std::string name = "gpl-" + std::to_string(k);
    Write(name, "GNU GENERAL PUBLIC LICENSE\nVersion " + std::to_string(k) + "\n");
    arguments.push_back(In(name));
  }
  const BindRun thirty = Bind(arguments);
  ASSERT_EQ(thirty.status, 0) << thirty.errors;
  const Book joined = ReadBook(BookPath());
  ASSERT_EQ(joined.chapterTitles.size(), 20u);
  EXPECT_EQ(joined.chapterTitles.front(), "gpl-1 - gpl-2");
  EXPECT_EQ(joined.chapters.front(), "GNU GENERAL PUBLIC LICENSE\nVersion 1\n\nGNU GENERAL PUBLIC LICENSE\nVersion 2\n");
  for (const std::string& title : joined.chapterTitles) {
    EXPECT_TRUE(title.starts_with("gpl-")) << title;
    // Each title counts itself, so a count of 1 means that no other part has the same name.
    EXPECT_EQ(std::count(joined.chapterTitles.begin(), joined.chapterTitles.end(), title), 1) << title;
  }
}

// The title box is never empty: a book that names no title of its own is named by its
// first heading or title line, the folder its files were given in, or the file's name;
// and a heading's link mark or an image's alt text is no menu title.
TEST_F(BindingKinds, TheTitleBoxIsNeverEmpty) {
  fs::create_directory(In("licences"));
  Write("licences/GPL-3", "GNU GENERAL PUBLIC LICENSE\nVersion 3\n");
  Write("licences/LGPL-2.1", "GNU LESSER GENERAL PUBLIC LICENSE\nVersion 2.1\n");
  Write("storms.txt", "\n  A Winter of Storms at the Harbour of the Northern Isles\n\nRain.\n");
  // Just an image's alt text and a rule: no line fit for a title, so both the book and the chapter
  // take the file's name.
  Write("GFDL-1.3", "[image: logo]\n* * *\n");
  // The "¶" is the link mark dropped from the first title. The second heading is only an image's
  // alt text, so the paragraph after it gives that chapter its title.
  Write("types.html", "<html><body><h1>Built-in Types \u00B6</h1><p>x</p><h2>[image: a diagram]</h2><p>Numbers</p>"
                      "</body></html>");
  // A badge line comes first and is passed over; the title is the heading underlined with "=".
  Write("README.md", "[![Build status](https://ci.example/badge.svg)](https://ci.example)\n\nQuay - a harbour log\n"
                     "====================\n\nShips.\n\n## Use\n\nRead it.\n");
  // What the title box and the menu say for each set of files. The heading in storms.txt shows how
  // they differ: the box wraps it over two lines, while the menu cuts it to 33 characters, as "of"
  // would bring it to 36, past 35.
  const struct {
    Strings files;
    Strings titleLines;
    Strings chapterTitles;
  } cases[] = {
      {{"licences/GPL-3", "licences/LGPL-2.1"}, {"licences"}, {"GNU GENERAL PUBLIC LICENSE", "GNU LESSER GENERAL PUBLIC LICENSE"}},
      {{"storms.txt"}, {"A Winter of Storms at the Harbour", "of the Northern Isles"}, {"A Winter of Storms at the Harbour"}},
      {{"GFDL-1.3"}, {"GFDL-1.3"}, {"GFDL-1.3"}},
      {{"types.html"}, {"Built-in Types"}, {"Built-in Types", "Numbers"}},
      {{"README.md"}, {"Quay - a harbour log"}, {"Quay - a harbour log", "Use"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.front());
    Strings arguments = {"--force", "-o", BookPath()};
    for (const std::string& file : c.files) arguments.push_back(In(file));
    const BindRun run = Bind(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Book book = ReadBook(BookPath());
    EXPECT_EQ(book.titleLines, c.titleLines);
    EXPECT_EQ(book.chapterTitles, c.chapterTitles);
  }
}

// The one -c title goes to the first file, so other.txt stands first. The two licences start alike
// once their blanks are squeezed and take their file names, "_" turned into a blank; ls.txt keeps
// its own first line, squeezed.
TEST_F(BindingKinds, TitlesGivenFileNamesAndSqueezedBlanks) {
  Write("gpl-2.0.txt", "   GNU GENERAL PUBLIC LICENSE\nVersion 2\n");
  Write("gpl_3.txt", "GNU   GENERAL PUBLIC LICENSE\nVersion 3\n");
  Write("ls.txt", "       LS(1)        User Commands       LS(1)\n");
  Write("other.txt", "Other\n");
  const BindRun run = Bind({"-o", BookPath(), "-c", "The Other", In("other.txt"), In("gpl-2.0.txt"), In("gpl_3.txt"), In("ls.txt")});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBook(BookPath()).chapterTitles, (Strings{"The Other", "gpl-2.0", "gpl 3", "LS(1) User Commands LS(1)"}));
}

// One bad input and the reason expected for it. The file is made from zip when that has entries,
// otherwise from bytes.
struct RefusedCase {
  const char* name;
  std::string file;
  ZipFiles zip;          // the file as a zip of these, when not empty
  std::string bytes;     // otherwise the file's bytes
  Strings options;
  std::string reason;    // after "folio-bind: FILE: "
};

TEST_F(BindingKinds, BadInputIsRefusedAndNothingWritten) {
  const std::string encryption =
      "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">"
      "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
      "<enc:CipherData><enc:CipherReference URI=\"OPS/c0.xhtml\"/></enc:CipherData></enc:EncryptedData></encryption>";
  // The page itself is plain in the zip; it is the entry in META-INF/encryption.xml naming it that
  // brings the refusal.
  ZipFiles encrypted = Epub("", {{"", "<p>secret</p>"}});
  encrypted.emplace_back("META-INF/encryption.xml", encryption);
  // The bomb is 4 MiB of one letter, which packs to far less than a 64th of its size. The broken
  // EPUB has a zip's first four bytes but no archive behind them. The binary HTML gives its
  // length, 10, because a plain literal would end at its first zero byte.
  const std::vector<RefusedCase> cases = {
      {"an encrypted EPUB", "locked.epub", encrypted, "", {}, "encrypted (DRM): cannot be read"},
      {"a zip bomb", "bomb.epub", Epub("", {{"", "<p>" + std::string(4 << 20, 'a') + "</p>"}}), "", {},
       "OPS/c0.xhtml inflates past 64 times the book's size (or 2 GiB): refused as a zip bomb"},
      {"a zip that is no EPUB", "data.zip", {{"data.csv", "1,2\n"}}, "", {}, "not text: it seems to be a zip archive"},
      {"a broken EPUB", "cut.epub", {}, "PK\x03\x04 cut short", {}, "broken zip container: not a zip archive"},
      {"Markdown of one heading", "one.md", {}, "# Only\n", {}, "holds headings only, no text"},
      {"--split-at matching nothing", "a.txt", {}, "one\ntwo\n", {"--split-at", "x+"}, "--split-at 'x+' matches no line"},
      {"--split-at matching every line", "a.txt", {}, "one\ntwo\n", {"--split-at", ".*"},
       "--split-at '.*' matches every line"},
      {"HTML that is binary", "x.html", {}, std::string("<p>\0\0\0</p>", 10), {}, "not XML nor HTML"},
  };
  for (const RefusedCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string path = In(test.file).string();
    if (!test.zip.empty()) MakeZip(path, test.zip, test.file.ends_with(".epub"));
    else Write(test.file, test.bytes);
    Strings arguments = {"-o", BookPath()};
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    arguments.push_back(path);
    const BindRun run = Bind(arguments);
    EXPECT_EQ(run.status, 1);
    // The whole error text is compared, so a second line or a missing line end fails as well.
    EXPECT_EQ(run.errors, "folio-bind: " + path + ": " + test.reason + "\n");
    EXPECT_FALSE(fs::exists(BookPath())) << "the book folder was made";
    // Over a book already there, forced: it stays as it was, nothing beside it.
    Write("old.txt", "The old book.\n");
    // No --force here: the refused run must have left no folder in the way.
    ASSERT_EQ(Bind({"-o", BookPath(), In("old.txt")}).status, 0);
    const std::map<std::string, std::string> before = FolderContents(BookPath());
    arguments.insert(arguments.begin(), "--force");
    // The same refusal is expected with --force, so being allowed to replace a book changes
    // neither the reason nor the old book.
    EXPECT_EQ(Bind(arguments).errors, run.errors);
    EXPECT_EQ(FolderContents(BookPath()), before);
    // The next case starts by checking that no book folder is made, so this one has to go.
    fs::remove_all(BookPath());
    fs::remove(path);
  }
}

}  // namespace
