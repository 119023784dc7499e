// EPUB books made by the test itself, read into chapters: EPUB 2 with an NCX, EPUB 3 with
// a navigation document, no table of contents, a title with entities, nested sections;
// and the books that must be refused: encrypted, a zip bomb, broken or inconsistent ones.
// A book that pandoc makes from a Markdown text of the test's own is read as well.
#include "bind/sources/epub_book.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "tests/bind/sources/epub_making.h"
#include "tests/bind/sources/recording_sink.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string Xhtml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
         "<head><title>ignored</title><link rel=\"stylesheet\" href=\"s.css\"/></head>\n<body>\n" + body +
         "\n</body>\n</html>\n";
}

// A package document: metadata, a manifest of (id, href, media type, properties) and a
// spine of ids (one after "~" is linear="no"); toc names the NCX's id for EPUB 2.
struct Item {
  std::string id, href, type, properties;
};

std::string Package(const std::string& version, const std::string& metadata, const std::vector<Item>& items,
                    const std::vector<std::string>& spine, const std::string& toc = "") {
  std::string opf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"" +
                    version + "\" unique-identifier=\"id\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" +
                    metadata + "</metadata>\n<manifest>\n";
  for (const Item& item : items) {
    opf += "  <item id=\"" + item.id + "\" href=\"" + item.href + "\" media-type=\"" + item.type + "\"";
    if (!item.properties.empty()) opf += " properties=\"" + item.properties + "\"";
    opf += "/>\n";
  }
  opf += "</manifest>\n<spine" + (toc.empty() ? std::string() : " toc=\"" + toc + "\"") + ">\n";
  for (const std::string& id : spine)
    opf += id.starts_with('~') ? "  <itemref idref=\"" + id.substr(1) + "\" linear=\"no\"/>\n" : "  <itemref idref=\"" + id + "\"/>\n";
  return opf + "</spine>\n</package>\n";
}

const std::string xhtmlType = "application/xhtml+xml";

std::string Ncx(const std::string& navPoints) {
  return "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
         "<head/><docTitle><text>x</text></docTitle><navMap>" + navPoints + "</navMap></ncx>\n";
}

std::string NavPoint(const std::string& label, const std::string& source, const std::string& inner = "") {
  return "<navPoint id=\"n" + label.substr(0, 3) + "\"><navLabel><text>" + label + "</text></navLabel><content src=\"" +
         source + "\"/>" + inner + "</navPoint>";
}

std::string Navigation(const std::string& list) {
  return Xhtml("<nav epub:type=\"landmarks\"><ol><li><a href=\"one.xhtml\">Start here</a></li></ol></nav>"
               "<nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1><ol>" + list + "</ol></nav>");
}

struct EpubCase {
  const char* name;
  ZipFiles files;
  std::vector<std::string> titleLines;
  std::vector<RecordedChapter> chapters;
};

struct Read {
  std::vector<std::string> titleLines;
  std::vector<RecordedChapter> chapters;
  std::string fault;
  std::string notices;
};

Read ReadBook(const std::string& path) {
  RecordingSink sink;
  Read read;
  std::ostringstream notices;
  try {
    bind::ReadEpub(path, "book.epub", sink, &notices);
  } catch (const bind::BindFault& fault) {
    read.fault = fault.message;
  }
  read.notices = notices.str();
  read.titleLines = sink.titleLines;
  read.chapters = sink.chapters;
  return read;
}

TEST(EpubBook, ReadsEachShapeOfBook) {
  const std::string metadata = "<dc:title>Tides</dc:title><dc:creator>Ann Author</dc:creator>";
  const std::vector<EpubCase> cases = {
      {"EPUB 2 with an NCX, the spine's order",
       {{"META-INF/container.xml", ContainerXml("OEBPS/content.opf")},
        {"OEBPS/content.opf",
         Package("2.0", metadata,
                 {{"c1", "text/one.xhtml", xhtmlType, ""}, {"c2", "text/two.xhtml", xhtmlType, ""},
                  {"ncx", "toc.ncx", "application/x-dtbncx+xml", ""}},
                 {"c2", "c1"}, "ncx")},
        {"OEBPS/toc.ncx", Ncx(NavPoint("The First", "text/one.xhtml") + NavPoint("The Second", "text/two.xhtml#top"))},
        {"OEBPS/text/one.xhtml", Xhtml("<h1>One</h1><p>First text.</p>")},
        {"OEBPS/text/two.xhtml", Xhtml("<h1>Two</h1><p>Second text.</p>")}},
       {"Tides", "", "Ann Author"},
       {{"The Second", "Two\n\nSecond text.\n"}, {"The First", "One\n\nFirst text.\n"}}},
      {"EPUB 3 with a navigation document in the spine",
       {{"META-INF/container.xml", ContainerXml("book.opf")},
        {"book.opf", Package("3.0", metadata,
                             {{"nav", "nav.xhtml", xhtmlType, "nav"}, {"a", "one.xhtml", xhtmlType, ""},
                              {"b", "Part%202.xhtml", xhtmlType, ""}, {"img", "cover.jpg", "image/jpeg", ""}},
                             {"nav", "img", "a", "b"})},
        {"nav.xhtml", Navigation("<li><a href=\"one.xhtml\">Opening</a></li><li><a href=\"Part%202.xhtml\">Part Two</a></li>")},
        {"cover.jpg", "\xFF\xD8\xFF"},
        {"one.xhtml", Xhtml("<p>Begin.</p>")},
        {"Part 2.xhtml", Xhtml("<p>Go on.</p>")}},
       {"Tides", "", "Ann Author"},
       {{"Contents", "1. Start here\n\nContents\n\n1. Opening\n2. Part Two\n"}, {"Opening", "Begin.\n"}, {"Part Two", "Go on.\n"}}},
      {"no table of contents: the first heading, or the first line",
       {{"META-INF/container.xml", ContainerXml("a/b.opf")},
        {"a/b.opf", Package("3.0", "<dc:title>Untitled</dc:title>",
                            {{"x", "../x.html", "text/html", ""}, {"y", "y.xhtml", xhtmlType, ""}}, {"x", "y"})},
        {"x.html", "<html><body><p>Intro</p><h2>Heading <b>X</b></h2><p>text</p></body></html>"},
        {"a/y.xhtml", Xhtml("<p>No heading here.</p>")}},
       {"Untitled"},
       {{"Heading X", "Intro\n\nHeading X\n\ntext\n"}, {"", "No heading here.\n"}}},
      {"a title with entities, wrapped to the title box",
       {{"META-INF/container.xml", ContainerXml("p.opf")},
        {"p.opf", Package("2.0",
                          "<dc:title>Pride &amp; Prejudice &#8212; the Complete and Unabridged Edition of 1813</dc:title>"
                          "<dc:creator>Jane Austen</dc:creator><dc:creator>A. Editor</dc:creator>",
                          {{"c", "c.xhtml", xhtmlType, ""}}, {"c"})},
        {"c.xhtml", Xhtml("<p>It is a truth.</p>")}},
       {"Pride & Prejudice \u2014 the Complete", "and Unabridged Edition of 1813", "", "Jane Austen, A. Editor"},
       {{"", "It is a truth.\n"}}},
      {"nested sections in an NCX and in a navigation document",
       {{"META-INF/container.xml", ContainerXml("p.opf")},
        {"p.opf", Package("3.0", metadata,
                          {{"n", "n.xhtml", xhtmlType, "nav"}, {"p1", "p1.xhtml", xhtmlType, ""},
                           {"s1", "s1.xhtml", xhtmlType, ""}, {"s2", "s2.xhtml", xhtmlType, ""}},
                          {"p1", "s1", "s2"})},
        {"n.xhtml", Navigation("<li><a href=\"p1.xhtml\">Part I</a><ol><li><a href=\"p1.xhtml#a\">Part I, top</a></li>"
                               "<li><a href=\"s1.xhtml\">Section 1</a><ol><li><a href=\"s2.xhtml\">Section 1.1</a>"
                               "</li></ol></li></ol></li>")},
        {"p1.xhtml", Xhtml("<section><h1>Part I</h1><section><h2 id=\"a\">Start</h2><p>a</p></section></section>")},
        {"s1.xhtml", Xhtml("<section><p>b</p></section>")},
        {"s2.xhtml", Xhtml("<p>c</p>")}},
       {"Tides", "", "Ann Author"},
       {{"Part I", "Part I\n\nStart\n\na\n"}, {"Section 1", "b\n"}, {"Section 1.1", "c\n"}}},
      {"a title page of the title and authors alone: no chapter; one with more text is",
       {{"META-INF/container.xml", ContainerXml("p.opf")},
        {"p.opf", Package("3.0", metadata,
                          {{"t", "title_page.xhtml", xhtmlType, ""}, {"a", "a.xhtml", xhtmlType, ""},
                           {"b", "b.xhtml", xhtmlType, ""}, {"n", "t.ncx", "application/x-dtbncx+xml", ""}},
                          {"t", "a", "b"}, "n")},
        {"t.ncx", Ncx(NavPoint("Tides", "title_page.xhtml") + NavPoint("Tides", "a.xhtml") + NavPoint("Ebb", "b.xhtml"))},
        {"title_page.xhtml", Xhtml("<section epub:type=\"titlepage\"><h1>Tides</h1><p>Ann Author</p></section>")},
        {"a.xhtml", Xhtml("<h1>Tides</h1><p>Tides rise. Ann Author</p>")},
        {"b.xhtml", Xhtml("<p>Low water.</p>")}},
       {"Tides", "", "Ann Author"},
       {{"Tides", "Tides\n\nTides rise. Ann Author\n"}, {"Ebb", "Low water.\n"}}},
      {"a cover of an image alone goes on in the first chapter, titled by it",
       {{"META-INF/container.xml", ContainerXml("p.opf")},
        {"p.opf", Package("3.0", metadata,
                          {{"c", "cover.xhtml", xhtmlType, ""}, {"a", "a.xhtml", xhtmlType, ""},
                           {"b", "b.xhtml", xhtmlType, ""}, {"n", "t.ncx", "application/x-dtbncx+xml", ""}},
                          {"c", "a", "b"}, "n")},
        {"t.ncx", Ncx(NavPoint("Cover", "cover.xhtml") + NavPoint("Dawn", "a.xhtml") + NavPoint("Dusk", "b.xhtml"))},
        {"cover.xhtml", Xhtml("<div><img src=\"cover.jpg\" alt=\"Cover\"/></div>")},
        {"a.xhtml", Xhtml("<h1>Dawn</h1><p>Boats.</p>")},
        {"b.xhtml", Xhtml("<p><img src=\"x.png\" alt=\"A map\"/></p>")}},
       {"Tides", "", "Ann Author"},
       {{"Dawn", "[image: Cover]\n\nDawn\n\nBoats.\n"}, {"Dusk", "[image: A map]\n"}}},
      {"fonts obfuscated, text readable",
       {{"META-INF/container.xml", ContainerXml("p.opf")},
        {"META-INF/encryption.xml",
         "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">"
         "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"http://www.idpf.org/2008/embedding\"/>"
         "<enc:CipherData><enc:CipherReference URI=\"font.otf\"/></enc:CipherData></enc:EncryptedData></encryption>"},
        {"p.opf", Package("3.0", "", {{"c", "c.xhtml", xhtmlType, ""}}, {"c"})},
        {"c.xhtml", Xhtml("<p>Readable.</p>")}},
       {},
       {{"", "Readable.\n"}}},
  };
  testing_support::TemporaryFolder folder;
  for (const EpubCase& test : cases) {
    const std::string path = folder.path() + "/book.epub";
    MakeZip(path, test.files);
    const Read read = ReadBook(path);
    EXPECT_EQ(read.fault, "") << test.name;
    EXPECT_EQ(read.titleLines, test.titleLines) << test.name;
    EXPECT_EQ(read.chapters, test.chapters) << test.name;
  }
}

TEST(EpubBook, MeasuresItsChaptersWithoutRenderingThem) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.path() + "/book.epub";
  MakeZip(path, {{"META-INF/container.xml", ContainerXml("p.opf")},
                 {"p.opf", Package("2.0", "", {{"a", "a.xhtml", xhtmlType, ""}, {"b", "b.xhtml", xhtmlType, ""},
                                               {"n", "t.ncx", "application/x-dtbncx+xml", ""}},
                                   {"a", "b"}, "n")},
                 {"t.ncx", Ncx(NavPoint("One", "a.xhtml"))},
                 {"a.xhtml", Xhtml("<h1>One</h1><p>" + std::string(5000, 'a') + "</p>")},
                 {"b.xhtml", Xhtml("<p>No heading</p><h2>Late</h2>")}});
  const std::vector<bind::MeasuredChapter> chapters = bind::MeasureEpub(path, "book.epub");
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters[0].title, "One");
  EXPECT_TRUE(chapters[0].headingWritten);
  EXPECT_GT(chapters[0].bytes, 5000);
  EXPECT_EQ(chapters[1].title, "Late");
  EXPECT_TRUE(chapters[1].holdsText);

  // A cover of an image alone is measured as the chapter it goes on in.
  MakeZip(path, {{"META-INF/container.xml", ContainerXml("p.opf")},
                 {"p.opf", Package("2.0", "", {{"c", "c.xhtml", xhtmlType, ""}, {"a", "a.xhtml", xhtmlType, ""}}, {"c", "a"})},
                 {"c.xhtml", Xhtml("<img src=\"c.jpg\" alt=\"Cover\"/>")},
                 {"a.xhtml", Xhtml("<h1>One</h1><p>a</p>")}});
  const std::vector<bind::MeasuredChapter> covered = bind::MeasureEpub(path, "book.epub");
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(covered[0].title, "One");
  EXPECT_FALSE(covered[0].headingWritten);
}

struct RefusedCase {
  const char* name;
  ZipFiles files;
  std::string fault;
};

TEST(EpubBook, RefusesBooksThatCannotBeRead) {
  const std::string package = Package("3.0", "", {{"c", "c.xhtml", xhtmlType, ""}}, {"c"});
  const ZipFiles sound = {{"META-INF/container.xml", ContainerXml("p.opf")}, {"p.opf", package}, {"c.xhtml", Xhtml("<p>x</p>")}};
  auto with = [&](ZipFiles files, const std::string& name, const std::string& content) {
    for (auto& file : files)
      if (file.first == name) file.second = content;
    if (std::none_of(files.begin(), files.end(), [&](const auto& file) { return file.first == name; }))
      files.emplace_back(name, content);
    return files;
  };
  const std::string encryption =
      "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">"
      "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
      "<enc:CipherData><enc:CipherReference URI=\"c.xhtml\"/></enc:CipherData></enc:EncryptedData></encryption>";
  const std::vector<RefusedCase> cases = {
      {"encrypted", with(sound, "META-INF/encryption.xml", encryption), "book.epub: encrypted (DRM): cannot be read"},
      {"a zip bomb", with(sound, "c.xhtml", Xhtml("<p>" + std::string(8 * 1024 * 1024, ' ') + "</p>")),
       "book.epub: c.xhtml inflates past 64 times the book's size (or 2 GiB): refused as a zip bomb"},
      {"no container.xml, no package document", {{"c.xhtml", Xhtml("<p>x</p>")}}, "book.epub: not an EPUB (no META-INF/container.xml)"},
      {"no package document", {{"META-INF/container.xml", ContainerXml("gone.opf")}, {"c.xhtml", Xhtml("<p>x</p>")}},
       "book.epub: its package document gone.opf is missing"},
      {"no spine, no manifest", with(sound, "p.opf", "<package><manifest/></package>"),
       "book.epub: its spine names no document of text that the book holds"},
      {"a spine naming only missing files",
       with(sound, "p.opf", Package("3.0", "", {{"c", "gone.xhtml", xhtmlType, ""}}, {"c", "z"})),
       "book.epub: its spine names no document of text that the book holds"},
      {"a package document that is not one", with(sound, "p.opf", "just words"),
       "book.epub: p.opf is not an EPUB package document"},
      {"images alone, in the spine",
       with(with(with(sound, "p.opf", Package("3.0", "", {{"a", "a.jpg", "image/jpeg", ""}, {"b", "b.png", "image/png", ""}},
                                              {"a", "b"})),
                 "a.jpg", "\xFF\xD8\xFF"), "b.png", "\x89PNG"),
       "book.epub: holds only images (2 pages): there is no text to read"},
      {"images alone, on pages of markup",
       with(with(with(sound, "p.opf", Package("3.0", "", {{"p1", "p1.xhtml", xhtmlType, ""}, {"p2", "p2.xhtml", xhtmlType, ""},
                                                          {"i", "i.jpg", "image/jpeg", ""}}, {"p1", "p2"})),
                 "p1.xhtml", Xhtml("<div><img src=\"i.jpg\"/></div>")), "p2.xhtml", Xhtml("<svg><image href=\"i.jpg\"/></svg>")),
       "book.epub: holds only images (2 pages): there is no text to read"},
      {"images alone, the manifest naming none",
       with(with(with(sound, "p.opf", Package("3.0", "", {{"p", "p.xhtml", xhtmlType, ""}}, {"p"})), "p.xhtml",
                 Xhtml("<p><img src=\"scan.PNG\"/></p>")),
            "scan.PNG", "\x89PNG"),
       "book.epub: holds only images (1 page): there is no text to read"},
  };
  testing_support::TemporaryFolder folder;
  for (const RefusedCase& test : cases) {
    const std::string path = folder.path() + "/book.epub";
    MakeZip(path, test.files);
    EXPECT_EQ(ReadBook(path).fault, test.fault) << test.name;
  }
}

struct SloppyCase {
  const char* name;
  ZipFiles files;
  std::vector<RecordedChapter> chapters;
  std::string notices;
};

TEST(EpubBook, ReadsBooksAsFarAsTheyCanBeRead) {
  const std::string ncxType = "application/x-dtbncx+xml";
  const ZipFiles texts = {{"OEBPS/a.xhtml", Xhtml("<h1>A</h1><p>a</p>")}, {"OEBPS/b.xhtml", Xhtml("<h1>B</h1><p>b</p>")}};
  auto book = [&](const std::string& package, ZipFiles more = {}) {
    ZipFiles files = {{"META-INF/container.xml", ContainerXml("OEBPS/p.opf")}, {"OEBPS/p.opf", package}};
    files.insert(files.end(), texts.begin(), texts.end());
    files.insert(files.end(), more.begin(), more.end());
    return files;
  };
  const std::vector<Item> ab = {{"a", "a.xhtml", xhtmlType, ""}, {"b", "b.xhtml", xhtmlType, ""}};
  auto with = [&](std::vector<Item> items, const std::vector<Item>& more) {
    items.insert(items.end(), more.begin(), more.end());
    return items;
  };
  const std::vector<SloppyCase> cases = {
      {"the spine names a document again and again, with fragments",
       book(Package("2.0", "", with(ab, {{"a8", "a.xhtml#o8", xhtmlType, ""}, {"b2", "b.xhtml#top", xhtmlType, ""}}),
                    {"a8", "b", "a", "b2", "a"})),
       {{"A", "A\n\na\n"}, {"B", "B\n\nb\n"}},
       ""},
      {"a table of contents relative to the wrong folders, or naming nothing",
       book(Package("2.0", "", with(ab, {{"n", "toc/t.ncx", ncxType, ""}}), {"a", "b"}, "n"),
            {{"OEBPS/toc/t.ncx", Ncx(NavPoint("Gone", "gone.xhtml") + NavPoint("Alpha", "a.xhtml") + NavPoint("Beta", "OEBPS/b.xhtml"))}}),
       {{"Alpha", "A\n\na\n"}, {"Beta", "B\n\nb\n"}},
       ""},
      {"a navigation document naming nothing, beside an NCX",
       book(Package("3.0", "", with(ab, {{"v", "v.xhtml", xhtmlType, "nav"}, {"n", "t.ncx", ncxType, ""}}), {"a", "b"}, "n"),
            {{"OEBPS/v.xhtml", Navigation("<li><a href=\"gone.xhtml\">Gone</a></li>")},
             {"OEBPS/t.ncx", Ncx(NavPoint("Beta", "b.xhtml"))}}),
       {{"A", "A\n\na\n"}, {"Beta", "B\n\nb\n"}},
       ""},
      {"documents outside the reading order left out",
       book(Package("3.0", "", ab, {"a", "~b"})),
       {{"A", "A\n\na\n"}},
       ""},
      {"documents outside the reading order read when nothing in it holds text",
       book(Package("3.0", "", with(ab, {{"e", "e.xhtml", xhtmlType, ""}}), {"~a", "e", "~b"}),
            {{"OEBPS/e.xhtml", Xhtml("<div><img src=\"x.png\"/></div>")}}),
       {{"A", "A\n\na\n"}, {"", ""}, {"B", "B\n\nb\n"}},
       ""},
      {"missing, unknown and unreadable documents left out, each named",
       book(Package("3.0", "", with(ab, {{"g", "gone.xhtml", xhtmlType, ""}, {"s", "s.css", "text/css", ""},
                                         {"x", "x.xhtml", xhtmlType, ""}}),
                    {"a", "g", "z", "s", "x", "b"}),
            {{"OEBPS/x.xhtml", std::string("GIF89a\0\0", 8)}, {"OEBPS/s.css", "p {}"}}),
       {{"A", "A\n\na\n"}, {"", ""}, {"B", "B\n\nb\n"}},
       "folio-bind: book.epub: the spine names 'z', which the manifest lacks: left out\n"
       "folio-bind: book.epub: the spine names OEBPS/gone.xhtml, which the book lacks: left out\n"
       "folio-bind: book.epub: OEBPS/s.css is not a document of text (text/css): left out\n"
       "folio-bind: book.epub: OEBPS/x.xhtml is not XML nor HTML: left out\n"},
      {"no spine: the manifest's order",
       book("<package xmlns=\"http://www.idpf.org/2007/opf\"><manifest><item id=\"b\" href=\"b.xhtml\" media-type=\"" +
            xhtmlType + "\"/><item id=\"a\" href=\"a.xhtml\" media-type=\"" + xhtmlType + "\"/></manifest></package>"),
       {{"B", "B\n\nb\n"}, {"A", "A\n\na\n"}},
       "folio-bind: book.epub: the spine names no document: the manifest's order is taken\n"},
      {"container.xml naming a package document that is not there",
       [&] {
         ZipFiles files = book(Package("3.0", "", ab, {"b"}));
         files[0].second = ContainerXml("content.opf");
         return files;
       }(),
       {{"B", "B\n\nb\n"}},
       "folio-bind: book.epub: its package document content.opf is missing: OEBPS/p.opf is read\n"},
  };
  testing_support::TemporaryFolder folder;
  for (const SloppyCase& test : cases) {
    const std::string path = folder.path() + "/book.epub";
    MakeZip(path, test.files);
    const Read read = ReadBook(path);
    EXPECT_EQ(read.fault, "") << test.name;
    EXPECT_EQ(read.chapters, test.chapters) << test.name;
    EXPECT_EQ(read.notices, test.notices) << test.name;
  }
}

// Entities the book declares are never expanded (a few references to a large one would
// cost gigabytes); the predefined ones and character references are read.
TEST(EpubBook, LeavesOutTheEntitiesABookDeclares) {
  const std::string declared = "<!DOCTYPE package [<!ENTITY big \"Big\"><!ENTITY nav \"nav\">]>\n";
  std::string package = Package("3.0", "<dc:title>The &big;Book &amp; &#8212;</dc:title>",
                                {{"v", "v.xhtml", xhtmlType, "&nav;"}, {"c", "c.xhtml", xhtmlType, ""}}, {"c"});
  package.insert(package.find("<package"), declared);
  testing_support::TemporaryFolder folder;
  const std::string path = folder.path() + "/book.epub";
  MakeZip(path, {{"META-INF/container.xml", ContainerXml("p.opf")},
                 {"p.opf", package},
                 {"v.xhtml", Navigation("<li><a href=\"c.xhtml\">From the navigation</a></li>")},
                 {"c.xhtml", Xhtml("<p>Text.</p>")}});
  const Read read = ReadBook(path);
  ASSERT_EQ(read.fault, "");
  EXPECT_EQ(read.titleLines, (std::vector<std::string>{"The Book & \u2014"}));
  EXPECT_EQ(read.chapters, (std::vector<RecordedChapter>{{"", "Text.\n"}}));
}

TEST(EpubBook, RefusesABrokenZip) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.path() + "/book.epub";
  MakeZip(path, {{"META-INF/container.xml", ContainerXml("p.opf")}});
  std::ifstream in(path, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
  const std::string fault = ReadBook(path).fault;
  EXPECT_TRUE(fault.starts_with("book.epub: broken zip container: ")) << fault;
}

// A real-world check: pandoc's EPUB 3 of a Markdown text of the test's own.
TEST(EpubBook, ReadsABookMadeByPandoc) {
  if (std::system("command -v pandoc >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed: no EPUB of it to read";
  testing_support::TemporaryFolder folder;
  const std::string markdown = folder.path() + "/harbour.md";
  std::ofstream(markdown) << "---\ntitle: The Harbour Log\nauthor: Quill Vantern\n---\n\n"
                             "# Arrival\n\nThe boat came in at *dawn*, with the tide.\n\n"
                             "- ropes\n- nets\n\n# Departure\n\nWe left at dusk.\n\n```\nlog 1\n  log 2\n```\n";
  const std::string epub = folder.path() + "/harbour.epub";
  ASSERT_EQ(std::system(("pandoc -o '" + epub + "' '" + markdown + "' 2>/dev/null").c_str()), 0);
  const Read read = ReadBook(epub);
  ASSERT_EQ(read.fault, "");
  EXPECT_EQ(read.titleLines, (std::vector<std::string>{"The Harbour Log", "", "Quill Vantern"}));
  std::vector<std::string> titles;
  for (const RecordedChapter& chapter : read.chapters) titles.push_back(chapter.title);
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles.size(), 2u) << "the title page is no chapter of its own";
  EXPECT_EQ(std::vector<std::string>(titles.end() - 2, titles.end()), (std::vector<std::string>{"Arrival", "Departure"}));
  EXPECT_EQ(read.chapters[read.chapters.size() - 2].text, "Arrival\n\nThe boat came in at dawn, with the tide.\n\n- ropes\n- nets\n");
  EXPECT_EQ(read.chapters.back().text, "Departure\n\nWe left at dusk.\n\n| log 1\n|   log 2\n");
}

}  // namespace
