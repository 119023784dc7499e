// The menu's titles: -c titles, file names where first lines repeat, squeezed blanks; the
// names file names give; and which source a FILE is read by.
#include "bind/sources/chapter_titles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/source_kind.h"
#include "bind/writing/chapter_names.h"

namespace {

using bind::SourceKind;

// The titles' own form in these tests: upper case, to see where a conversion was made.
std::string Upper(std::string_view utf8) {
  std::string upper(utf8);
  // The cast matters: toupper is undefined for a negative char, which a byte of 0x80 or more is
  // where char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The first two titles are alike once blanks are squeezed, so both chapters take their file names.
// Those come out in upper case, which shows that they went through the converter; the titles of
// the chapters themselves did not. The last is cut before a word: 34 characters, where "is" would
// make 37.
TEST(ChapterTitles, FileNamesWhereFirstLinesRepeat) {
  const std::vector<bind::ChapterTitleSource> chapters = {
      {"GNU GENERAL PUBLIC LICENSE", true, "licences/gpl-2.0.txt"},
      {"  GNU   GENERAL PUBLIC LICENSE ", true, "licences/gpl_3.txt"},
      {"MIT License", true, "mit.txt"},
      {"               LS(1)       User Commands", true, "ls.1"},
      {"A title given by the source, which is far too long", false, "x.txt"},
  };
  EXPECT_EQ(bind::MenuTitles(chapters, {}, Upper),
            (std::vector<std::string>{"GPL-2.0", "GPL 3", "MIT License", "LS(1) User Commands",
                                      "A title given by the source, which"}));
}

// Every title on the menu is its own: titles still alike after the file names are numbered
// among themselves, cut before a word to make room.
TEST(ChapterTitles, TitlesAlikeAreNumbered) {
  // No chapter has a file name to fall back on, so numbers must tell them apart. Case is ignored
  // in comparing, so "SANTI PARVA" is 3 of 3, yet keeps its own letters. The two long titles
  // differ only past the cut, so they count as alike; the 9 characters of " (1 of 2)" leave room
  // for 24 more.
  const std::vector<bind::ChapterTitleSource> chapters = {
      {"Santi Parva", false, ""},
      {"Santi Parva", false, ""},
      {"Anusasana Parva", false, ""},
      {"SANTI PARVA", false, ""},
      {"The Book of the Long and Winding Roads West", false, ""},
      {"The Book of the Long and Winding Roads East", false, ""},
  };
  EXPECT_EQ(bind::MenuTitles(chapters, {}, Upper),
            (std::vector<std::string>{"Santi Parva (1 of 3)", "Santi Parva (2 of 3)", "Anusasana Parva",
                                      "SANTI PARVA (3 of 3)", "The Book of the Long and (1 of 2)",
                                      "The Book of the Long and (2 of 2)"}));
}

TEST(ChapterTitles, GivenTitlesComeFirst) {
  const std::vector<bind::ChapterTitleSource> chapters = {{"a", true, "a.txt"}, {"b", true, "b.txt"}, {"c", true, "c.txt"}};
  // Given titles fill the menu from the first chapter, trimmed and converted; the third chapter
  // has none and keeps its own first line.
  EXPECT_EQ(bind::MenuTitles(chapters, {"  First ", "Second"}, Upper), (std::vector<std::string>{"FIRST", "SECOND", "c"}));
  try {
    bind::MenuTitles(chapters, {"1", "2", "3", "4"}, Upper);
    // Reached only if no fault is thrown; without it the test would pass when four titles were
    // taken.
    ADD_FAILURE() << "four titles for three chapters taken";
  } catch (const bind::BindFault& fault) {
    EXPECT_EQ(fault.message, "4 chapter titles given (-c) for 3 chapters");
  }
}

// The folders and known endings go, also two in a row (".md.gz"), and "_" and "-" become blanks. A
// "-" before a version number stays, ".2" in "GFDL-1.2" is no ending, and a leading dot belongs to
// the name.
TEST(ChapterTitles, FileNameTitles) {
  EXPECT_EQ(bind::FileNameTitle("/usr/share/doc/the_big-book.txt"), "the big book");
  EXPECT_EQ(bind::FileNameTitle("README"), "README");
  EXPECT_EQ(bind::FileNameTitle(".profile"), ".profile");
  EXPECT_EQ(bind::FileNameTitle("/usr/share/common-licenses/GFDL-1.2"), "GFDL-1.2");
  EXPECT_EQ(bind::FileNameTitle("LGPL-2.1"), "LGPL-2.1");
  EXPECT_EQ(bind::FileNameTitle("notes/release-2.10.md.gz"), "release-2.10");
  EXPECT_EQ(bind::FileNameTitle("Apache-2.0.txt"), "Apache-2.0");
}

// A chapter file's letters keep a version's digits too, so that GFDL-1.2 and GFDL-1.3
// are told apart.
TEST(ChapterFileNames, KeepVersionNumbers) {
  // Two digits of chapter number and at most six letters or digits, so the part before ".txt"
  // stays within eight. A third argument of 1 takes the last place: "theharbour" is cut to "theha"
  // and then 1.
  EXPECT_EQ(bind::ChapterFileName("/usr/share/common-licenses/GFDL-1.2", 6), "06gfdl12.txt");
  EXPECT_EQ(bind::ChapterFileName("GFDL-1.3", 7), "07gfdl13.txt");
  EXPECT_EQ(bind::ChapterFileName("notes.txt.gz", 1), "01notes.txt");
  EXPECT_EQ(bind::ChapterFileName("The Harbour.md", 3, 1), "03theha1.txt");
}

TEST(SourceKind, ToldByFirstBytesThenName) {
  // The start of a zip's first entry: signature, 22 bytes left at zero, then the name's length (8)
  // and the extra field's (0). The name "mimetype" follows at byte 30 and its stored content at
  // 38, which is what marks an EPUB.
  const std::string epub = std::string("PK\x03\x04", 4) + std::string(22, '\0') + std::string("\x08\0\0\0", 4) +
                           "mimetypeapplication/epub+zip";
  const std::string zip = std::string("PK\x03\x04", 4) + std::string(40, '\0');
  // Bytes that settle the kind win over the name, so an EPUB named .zip is still one. Where they
  // don't, the ending decides, in either case of letters: "# Title" is Markdown in notes.md and
  // plain text in notes.txt. The name "-" tells nothing, so there Markdown's own marks count: one
  // to six "#" and a blank, which leaves out "#!/bin/sh", "#include" and seven "#".
  const std::vector<std::tuple<std::string, std::string, SourceKind>> cases = {
      {epub, "book.zip", SourceKind::Epub},
      {zip, "book.EPUB", SourceKind::Epub},
      {zip, "data.zip", SourceKind::OtherZip},
      {"\xEF\xBB\xBF  <!DOCTYPE html><p>x", "page.txt", SourceKind::Html},
      {"<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">", "a", SourceKind::Html},
      {"<p>a fragment</p>", "a.xhtml", SourceKind::Html},
      {"<p>a fragment</p>", "a.txt", SourceKind::PlainText},
      {"# Title\n", "notes.md", SourceKind::Markdown},
      {"# Title\n", "notes.Markdown", SourceKind::Markdown},
      {"CHAPTER I\n", "novel.txt", SourceKind::PlainText},
      {"\n\n# Title\n\ntext", "-", SourceKind::Markdown},
      {"## Part\r\n", "-", SourceKind::Markdown},
      {"---\ntitle: Notes\n---\n", "-", SourceKind::Markdown},
      {"[![CI](https://ci.org/b.svg)](https://ci.org)\n", "-", SourceKind::Markdown},
      {"```sh\nls\n```\n", "-", SourceKind::Markdown},
      {"<!DOCTYPE html><p>x", "-", SourceKind::Html},
      {"# Title\n", "notes.txt", SourceKind::PlainText},
      {"#!/bin/sh\n", "-", SourceKind::PlainText},
      {"#include <stdio.h>\n", "-", SourceKind::PlainText},
      {"####### seven\n", "-", SourceKind::PlainText},
      {"commit 5a31c44\nAuthor: x\n", "-", SourceKind::PlainText},
  };
  for (const auto& [bytes, name, kind] : cases) EXPECT_EQ(bind::KindOfSource(bytes, name), kind) << name;
}

}  // namespace
