// The menu's titles: -c titles, file names where first lines repeat, squeezed blanks; and
// which source a FILE is read by.
#include "bind/sources/chapter_titles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/source_kind.h"

namespace {

using bind::SourceKind;

// The titles' own form in these tests: upper case, to see where a conversion was made.
std::string Upper(std::string_view utf8) {
  std::string upper(utf8);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

TEST(ChapterTitles, FileNamesWhereFirstLinesRepeat) {
  const std::vector<bind::ChapterTitleSource> chapters = {
      {"GNU GENERAL PUBLIC LICENSE", true, "licences/gpl-2.0.txt"},
      {"  GNU   GENERAL PUBLIC LICENSE ", true, "licences/gpl_3.txt"},
      {"MIT License", true, "mit.txt"},
      {"               LS(1)       User Commands", true, "ls.1"},
      {"A title given by the source, which is far too long", false, "x.txt"},
  };
  EXPECT_EQ(bind::MenuTitles(chapters, {}, Upper),
            (std::vector<std::string>{"GPL 2.0", "GPL 3", "MIT License", "LS(1) User Commands",
                                      "A title given by the source, which is far too long"}));
}

TEST(ChapterTitles, GivenTitlesComeFirst) {
  const std::vector<bind::ChapterTitleSource> chapters = {{"a", true, "a.txt"}, {"b", true, "b.txt"}, {"c", true, "c.txt"}};
  EXPECT_EQ(bind::MenuTitles(chapters, {"  First ", "Second"}, Upper), (std::vector<std::string>{"FIRST", "SECOND", "c"}));
  try {
    bind::MenuTitles(chapters, {"1", "2", "3", "4"}, Upper);
    ADD_FAILURE() << "four titles for three chapters taken";
  } catch (const bind::BindFault& fault) {
    EXPECT_EQ(fault.message, "4 chapter titles given (-c) for 3 chapters");
  }
}

TEST(ChapterTitles, FileNameTitles) {
  EXPECT_EQ(bind::FileNameTitle("/usr/share/doc/the_big-book.txt"), "the big book");
  EXPECT_EQ(bind::FileNameTitle("README"), "README");
  EXPECT_EQ(bind::FileNameTitle(".profile"), ".profile");
}

TEST(SourceKind, ToldByFirstBytesThenName) {
  const std::string epub = std::string("PK\x03\x04", 4) + std::string(22, '\0') + std::string("\x08\0\0\0", 4) +
                           "mimetypeapplication/epub+zip";
  const std::string zip = std::string("PK\x03\x04", 4) + std::string(40, '\0');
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
