// What folio-bind takes as input and what it refuses, told by the first bytes: compressed
// text of four kinds read through, streams joined and what follows them left out, empty
// input and input that is not text refused with one line and nothing written; and an
// input is never removed, even from the book folder.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/bind_program.h"
#include "bind/sources/input_file.h"
#include "tests/support/book_folder.h"
#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BookFolder;
using Strings = std::vector<std::string>;

struct BindRun {
  int status;
  std::string errors;
};

BindRun Bind(const Strings& arguments) {
  std::ostringstream output, errors;
  const int status = bind::RunBind(arguments, output, errors);
  return {status, errors.str()};
}

using testing_support::FileBytes;

std::map<std::string, std::string> FolderContents() {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
    contents[entry.path().string()] = entry.is_directory() ? "(folder)" : FileBytes(entry.path());
  return contents;
}

enum class Compression { Gzip, Bzip2, Xz, Zstd };

// bytes compressed as the command-line tool of that kind would write them.
std::string Compressed(const std::string& bytes, Compression compression) {
  archive* writing = archive_write_new();
  switch (compression) {
    case Compression::Gzip:
      archive_write_add_filter_gzip(writing);
      break;
    case Compression::Bzip2:
      archive_write_add_filter_bzip2(writing);
      break;
    case Compression::Xz:
      archive_write_add_filter_xz(writing);
      break;
    case Compression::Zstd:
      archive_write_add_filter_zstd(writing);
      break;
  }
  archive_write_set_format_raw(writing);
  archive_write_set_bytes_in_last_block(writing, 1);
  std::vector<char> buffer(bytes.size() + 65536);
  size_t used = 0;
  archive_write_open_memory(writing, buffer.data(), buffer.size(), &used);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_write_header(writing, entry);
  archive_entry_free(entry);
  archive_write_data(writing, bytes.data(), bytes.size());
  archive_write_close(writing);
  archive_write_free(writing);
  return std::string(buffer.data(), used);
}

class InputKinds : public ::testing::Test {
 protected:
  BookFolder folder;
};

// Letters that compress badly, so that the compressed file spans many reads.
std::string Scrambled(size_t size) {
  std::string text;
  unsigned state = 1;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text += static_cast<char>((state >> 16) % 5 == 0 ? ' ' : 'a' + (state >> 8) % 26);
  }
  return text;
}

TEST_F(InputKinds, CompressedTextIsReadThrough) {
  const std::string scrambled = Scrambled(400000);
  const std::string text = "Compressed Text\n" + scrambled + "\n";
  std::string expected;
  {
    std::ofstream("plain.txt", std::ios::binary) << text;
    ASSERT_EQ(Bind({"-o", "plain", "plain.txt"}).status, 0);
    expected = FileBytes("plain/01plain.txt");
  }
  for (Compression compression : {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd}) {
    SCOPED_TRACE(static_cast<int>(compression));
    fs::remove_all("book");
    const std::string compressed = Compressed(text, compression);
    ASSERT_GT(compressed.size(), 200000u);
    folder.Write("story.txt.gz", compressed);
    const BindRun run = Bind({"-o", "book", "story.txt.gz"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(FileBytes("book/01story.txt") == expected) << "the same chapter as from the text itself";
  }
  // Compressed files one after the other, as cat joins them, are one text; zeros after
  // the last are padding; bytes after it that start no other are left out, in one line,
  // as the compressor's own tool does.
  const struct {
    Compression compression;
    const char* name;
  } kinds[] = {{Compression::Gzip, "gzip"}, {Compression::Bzip2, "bzip2"}, {Compression::Xz, "xz"},
               {Compression::Zstd, "zstd"}};
  for (const auto& kind : kinds) {
    const std::string joined =
        Compressed(text.substr(0, 100000), kind.compression) + Compressed(text.substr(100000), kind.compression);
    const struct {
      std::string after;
      std::string errors;
    } ends[] = {{"", ""},
                {std::string(512, '\0'), ""},
                {"\nGARBAGE", "folio-bind: story.txt.gz: 8 bytes after the " + std::string(kind.name) +
                                  " data left out: they are no " + kind.name + " data\n"},
                {std::string(4, '\0') + "x", "folio-bind: story.txt.gz: 1 byte after the " + std::string(kind.name) +
                                                 " data left out: it is no " + kind.name + " data\n"}};
    for (const auto& end : ends) {
      SCOPED_TRACE(std::string(kind.name) + " followed by " + std::to_string(end.after.size()) + " bytes");
      fs::remove_all("book");
      folder.Write("story.txt.gz", joined + end.after);
      const BindRun run = Bind({"-o", "book", "story.txt.gz"});
      ASSERT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(run.errors, end.errors);
      EXPECT_TRUE(FileBytes("book/01story.txt") == expected) << "both streams, whole";
    }
  }
}

// UTF-16 holds NUL bytes, and is text all the same.
TEST_F(InputKinds, Utf16IsText) {
  folder.Write("marked", std::string("\xFF\xFEU\0n\0i\0\n\0", 10));
  folder.Write("unmarked", std::string("\0B\0E\0\n", 6));
  const BindRun run = Bind({"--from", "latin1", "-o", "book", "marked", "unmarked"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(FileBytes("book/01marked.txt"), "Uni\r\n");
  EXPECT_EQ(FileBytes("book/02unmark.txt"), "BE\r\n");
}

// Compressed text, its second half cut off.
std::string CutShort(Compression compression) {
  const std::string compressed = Compressed("Text\n" + Scrambled(100000), compression);
  return compressed.substr(0, compressed.size() / 2);
}

// Refused with one line naming the file and what it seems to be; nothing written.
TEST_F(InputKinds, EmptyAndNonTextInputIsRefused) {
  const std::string elf = std::string("\x7F" "ELF\x02\x01\x01", 7) + std::string(20, '\0');
  const std::string gzipped = Compressed("Text\n" + std::string(100000, 't'), Compression::Gzip);
  // The gzip trailer: the CRC-32 of the text 8 bytes from the end, its length 4.
  const auto trailerAltered = [&gzipped](size_t fromEnd) {
    std::string altered = gzipped;
    altered[altered.size() - fromEnd] ^= 1;
    return altered;
  };
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"nothing", "", "in: empty: there is no text in it"},
      {"an end-of-file mark alone", "\x1A", "in: empty: there is no text in it"},
      {"a byte order mark alone", "\xEF\xBB\xBF", "in: empty: there is no text in it"},
      {"gzip of nothing", Compressed("", Compression::Gzip), "in: empty: there is no text in it"},
      {"bzip2 of nothing", Compressed("", Compression::Bzip2), "in: empty: there is no text in it"},
      {"xz of nothing", Compressed("", Compression::Xz), "in: empty: there is no text in it"},
      {"zstd of nothing", Compressed("", Compression::Zstd), "in: empty: there is no text in it"},
      {"gzip inside gzip", Compressed(Compressed("Text\n", Compression::Gzip), Compression::Gzip),
       "in: not text: it seems to be compressed data inside compressed data, gzip-compressed"},
      {"bzip2 inside bzip2", Compressed(Compressed("Text\n", Compression::Bzip2), Compression::Bzip2),
       "in: not text: it seems to be compressed data inside compressed data, bzip2-compressed"},
      {"gzip inside xz", Compressed(Compressed("Text\n", Compression::Gzip), Compression::Xz),
       "in: not text: it seems to be compressed data inside compressed data, xz-compressed"},
      {"zstd inside zstd", Compressed(Compressed("Text\n", Compression::Zstd), Compression::Zstd),
       "in: not text: it seems to be compressed data inside compressed data, zstd-compressed"},
      {"NUL bytes", std::string("text\0more", 9), "in: not text: it seems to be binary data (it holds NUL bytes)"},
      {"an ELF executable", elf, "in: not text: it seems to be an ELF executable"},
      {"a compressed executable", Compressed(elf, Compression::Xz),
       "in: not text: it seems to be an ELF executable, xz-compressed"},
      {"a PNG image", "\x89PNG\r\n\x1A\n", "in: not text: it seems to be a PNG image"},
      {"a PDF document", "%PDF-1.7\n", "in: not text: it seems to be a PDF document"},
      {"a zip archive", "PK\x03\x04", "in: not text: it seems to be a zip archive"},
      {"compressed data cut short", gzipped.substr(0, gzipped.size() / 2),
       "in: the gzip data cannot be read: truncated gzip input"},
      {"bzip2 data cut short", CutShort(Compression::Bzip2), "in: the bzip2 data cannot be read: truncated bzip2 input"},
      {"xz data cut short", CutShort(Compression::Xz), "in: the xz data cannot be read: truncated xz input"},
      {"zstd data cut short", CutShort(Compression::Zstd), "in: the zstd data cannot be read: truncated zstd input"},
      {"a gzip check sum that does not match", trailerAltered(8),
       "in: the gzip data cannot be read: its check sum does not match: the data is damaged"},
      {"a second gzip member whose length does not match",
       Compressed("Text\n", Compression::Gzip) + trailerAltered(4),
       "in: the gzip data cannot be read: its length does not match: the data is damaged"},
  };
  folder.Write("good", "Good\n");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    folder.Write("in", test.bytes);
    const auto before = FolderContents();
    const BindRun run = Bind({"-o", "book", "good", "in"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "folio-bind: " + test.error + "\n");
    EXPECT_EQ(FolderContents(), before);
  }
}

// What is not text is refused however the text would be read: split at its headings or
// at a pattern, past a licence header, or as Markdown by its name.
TEST_F(InputKinds, NonTextIsRefusedHoweverTheTextWouldBeRead) {
  const std::string elf = std::string("\x7F" "ELF\x02\x01\x01", 7) + std::string(20, '\0');
  const struct {
    const char* name;
    std::string bytes;
    const char* seemsToBe;
  } inputs[] = {
      {"in", elf, "an ELF executable"},
      {"in", std::string("CHAPTER I\n\ntext\0more\n", 21), "binary data (it holds NUL bytes)"},
      {"in", std::string("*** START OF THE TEXT ***\n\0\0\n", 30), "binary data (it holds NUL bytes)"},
      {"in.md", "\x89PNG\r\n\x1A\n# Heading\n", "a PNG image"},
  };
  const Strings ways[] = {{}, {"--split"}, {"--split-at", "CHAPTER.*"}};
  for (const auto& input : inputs)
    for (const Strings& way : ways) {
      SCOPED_TRACE(std::string(input.name) + " " + (way.empty() ? "" : way[0]) + " " + input.seemsToBe);
      folder.Write(input.name, input.bytes);
      const auto before = FolderContents();
      Strings arguments = way;
      for (const char* argument : {"-o", "book", input.name}) arguments.emplace_back(argument);
      const BindRun run = Bind(arguments);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.errors, "folio-bind: " + std::string(input.name) + ": not text: it seems to be " + input.seemsToBe + "\n");
      EXPECT_EQ(FolderContents(), before);
      fs::remove(input.name);
    }
}

// Compressed text is of the kind its name says without the compression's ending.
TEST_F(InputKinds, CompressedMarkdownIsMarkdown) {
  folder.Write("notes.md.gz", Compressed("# First\n\nOne.\n\n# Second\n\nTwo.\n", Compression::Gzip));
  const BindRun run = Bind({"-o", "book", "notes.md.gz"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string config = FileBytes("book/book.cfg");
  EXPECT_NE(config.find("\r\nFirst\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("\r\nSecond\r\n"), std::string::npos) << config;
}

// A chapter of the old book given as an input of the new one, its name not among the new
// book's: the old book's chapter files go, that one stays.
TEST_F(InputKinds, AnInputIsNeverRemoved) {
  folder.Write("mine.txt", "Mine\n");
  ASSERT_EQ(Bind({"-o", "book", "mine.txt"}).status, 0);
  folder.Write("book/01mine.txt", "Mine, by hand\r\n");
  const BindRun run = Bind({"--force", "-o", "book", "book/01mine.txt"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(FileBytes("book/01mine.txt"), "Mine, by hand\r\n");
  EXPECT_EQ(FileBytes("book/0101mine.txt"), "Mine, by hand\r\n");
  EXPECT_NE(FileBytes("book/book.cfg").find("\r\n0101mine.txt\r\n"), std::string::npos);
}

// A file refused as it is opened keeps no descriptor open: the next one opened takes the
// same number as before.
TEST_F(InputKinds, ARefusedFileLeavesNoDescriptorOpen) {
  fs::create_directory("folder");
  const auto nextDescriptor = [] {
    const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(descriptor);
    return descriptor;
  };
  const int before = nextDescriptor();
  EXPECT_THROW(bind::InputFile("folder"), bind::BindFault);
  EXPECT_EQ(nextDescriptor(), before);
}

}  // namespace
