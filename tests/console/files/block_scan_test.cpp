// The block scans in every variant this machine runs, held to a byte-by-byte reading of
// the same bytes: blocks of random bytes rich in line ends, letters of both cases and
// the bytes next to them, at every start and end offset near the 64-byte chunks' edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/files/block_scan.h"
#include "console/console.h"

namespace {

using console::Byte;

int PassLineEndsByBytes(const Byte* bytes, int from, int& to, long long& count) {
  for (int at = from; at < to; ++at) {
    if (bytes[at] == 26) {
      to = at;
      return at;
    }
    if (bytes[at] == 13 && --count == 0) return at + 1;
  }
  return to;
}

int FindTextByBytes(const Byte* bytes, int from, int to, const Byte* text, int length) {
  for (int start = from; start + length <= to; ++start) {
    int k = 0;
    while (k < length && console::UpperCase(bytes[start + k]) == text[k]) ++k;
    if (k == length) return start;
  }
  return -1;
}

// Bytes drawn mostly from a few that test the comparisons: CR, LF, letters and the
// bytes 0x20 away from them, and the ones that differ from a letter in one bit.
std::vector<Byte> RandomBlock(std::mt19937& random, int size) {
  const Byte alphabet[] = {13, 10, 26, 'e', 'E', 'n', 'N', 'e' ^ 0x80, 'E' ^ 0x20 ^ 0x80, '@', '`', '[', '{', ' ', 0};
  std::vector<Byte> bytes(static_cast<size_t>(size));
  for (Byte& b : bytes) b = random() % 4 == 0 ? static_cast<Byte>(random()) : alphabet[random() % sizeof alphabet];
  return bytes;
}

TEST(BlockScans, TheVariantsThisMachineRunsIncludeTheBytewiseOne) {
  ASSERT_GE(console::ScanVariantCount(), 1);
  EXPECT_STREQ(console::ScanVariant(0).name, "bytes");
  EXPECT_EQ(&console::Scans(), &console::ScanVariant(console::ScanVariantCount() - 1));
}

TEST(BlockScans, PassLineEndsStopsJustAfterTheCountedEnd) {
  std::mt19937 random(7);
  for (int variant = 0; variant < console::ScanVariantCount(); ++variant) {
    const console::BlockScans& scans = console::ScanVariant(variant);
    SCOPED_TRACE(scans.name);
    for (int round = 0; round < 3000; ++round) {
      std::vector<Byte> bytes = RandomBlock(random, 1 + static_cast<int>(random() % 3000));
      const int size = static_cast<int>(bytes.size());
      int from = static_cast<int>(random() % static_cast<unsigned>(size));
      int to = from + static_cast<int>(random() % static_cast<unsigned>(size - from + 1));
      // Bytes 26 only now and then, so that many passes go on to their count or to the end.
      for (Byte& b : bytes)
        if (b == 26 && random() % 8 != 0) b = 13;
      long long count = 1 + static_cast<long long>(random() % (round % 2 ? 40 : 400));
      long long expectedCount = count, gotCount = count;
      int expectedTo = to, gotTo = to;
      int expected = PassLineEndsByBytes(bytes.data(), from, expectedTo, expectedCount);
      ASSERT_EQ(scans.passLineEnds(bytes.data(), from, gotTo, gotCount), expected) << from << ".." << to;
      ASSERT_EQ(gotCount, expectedCount);
      ASSERT_EQ(gotTo, expectedTo) << "where a byte 26 ended the bytes";
    }
  }
}

TEST(BlockScans, FindTextFindsTheFirstPlaceAsUpperCaseComparesIt) {
  std::mt19937 random(11);
  const std::vector<std::vector<Byte>> texts = {
      {'E'}, {'N', 'E'}, {'E', 'E', 'E'}, {'@', 'E'}, {'N', ' ', 'E', 'N'}, {'E' ^ 0x80, 'N'},
      {'E', 'N', 'E', 'N', 'E', 'N', 'E', 'N', 'E', 'N', 'E'}, {'['}, {0, 'E'}, {'E', 'Q', 'N'}, {' ', 'E', ' '},
      {'N', 'E', 'E', 'N', '@', 'E'},
  };
  for (int variant = 0; variant < console::ScanVariantCount(); ++variant) {
    const console::BlockScans& scans = console::ScanVariant(variant);
    SCOPED_TRACE(scans.name);
    for (int round = 0; round < 2000; ++round) {
      std::vector<Byte> bytes = RandomBlock(random, 1 + static_cast<int>(random() % 400));
      const std::vector<Byte>& text = texts[random() % texts.size()];
      const int size = static_cast<int>(bytes.size());
      int from = static_cast<int>(random() % static_cast<unsigned>(size));
      int to = from + static_cast<int>(random() % static_cast<unsigned>(size - from + 1));
      const int length = static_cast<int>(text.size());
      ASSERT_EQ(scans.findText(bytes.data(), from, to, text.data(), length),
                FindTextByBytes(bytes.data(), from, to, text.data(), length))
          << "text of " << text.size() << " bytes in " << from << ".." << to;
    }
  }
}

// The pass that looks for a text as it passes line ends gives what the two passes give
// one after the other: the text counts only where it starts before the counted end and
// ends before a byte 26. The blocks run to several groups of chunks, with the text's
// bytes rare enough that whole groups hold no start of it (some texts are of bytes that
// only the random ones give); some texts hold a CR or a 26, and some reach further than
// a chunk.
TEST(BlockScans, PassLineEndsFindingTextIsBothPassesInOne) {
  std::mt19937 random(17);
  const std::vector<std::vector<Byte>> texts = {
      {'E'}, {'N', 'E'}, {'E', ' ', 'N'}, {'E', 'N', 'E', 'N', 'E', 'N', 'E', 'N', 'E', 'N', 'E'},
      {'E', 13, 'N'}, {'N', 26}, {'@', 'E', 'N', '['}, std::vector<Byte>(70, 'E'), std::vector<Byte>(130, ' '),
      {'Q', 'U', 'I', 'E', 'T'}, {'Z', 'Q'},
  };
  for (int variant = 0; variant < console::ScanVariantCount(); ++variant) {
    const console::BlockScans& scans = console::ScanVariant(variant);
    SCOPED_TRACE(scans.name);
    for (int round = 0; round < 4000; ++round) {
      std::vector<Byte> bytes = RandomBlock(random, 1 + static_cast<int>(random() % 3000));
      for (Byte& b : bytes) {
        if (b == 26 && random() % 8 != 0) b = 13;
        if ((b == 'e' || b == 'E' || b == ' ') && random() % 16 != 0) b = 'x';
      }
      if (round % 3 == 0)
        for (int k = 0; k < 2; ++k) bytes[random() % bytes.size()] = round % 2 ? 'e' : ' ';
      const std::vector<Byte>& text = texts[random() % texts.size()];
      const int length = static_cast<int>(text.size());
      const int size = static_cast<int>(bytes.size());
      const int from = static_cast<int>(random() % static_cast<unsigned>(size));
      const int to = from + static_cast<int>(random() % static_cast<unsigned>(size - from + 1));
      const long long count = 1 + static_cast<long long>(random() % (round % 2 ? 20 : 600));
      long long expectedCount = count, gotCount = count;
      int expectedTo = to, gotTo = to;
      const int expected = PassLineEndsByBytes(bytes.data(), from, expectedTo, expectedCount);
      int expectedHit = FindTextByBytes(bytes.data(), from, expectedTo, text.data(), length);
      if (expectedHit >= expected) expectedHit = -1;
      int hit = -2;
      ASSERT_EQ(scans.passLineEndsFindingText(bytes.data(), from, gotTo, gotCount, text.data(), length, hit), expected)
          << from << ".." << to << ", text of " << length;
      ASSERT_EQ(hit, expectedHit) << from << ".." << to << ", text of " << length;
      ASSERT_EQ(gotCount, expectedCount);
      ASSERT_EQ(gotTo, expectedTo);
    }
  }
}

// The facts of text given in pieces of any size to each variant are those of the
// bytewise variant given the whole at once; the pieces end anywhere in a chunk, and
// pieces as long as a group of chunks are passed as such.
TEST(BlockScans, GatherTextFactsFindsTheSameInAnyPieces) {
  std::mt19937 random(13);
  const console::BlockScans& bytewise = console::ScanVariant(0);
  for (int round = 0; round < 400; ++round) {
    std::vector<Byte> bytes = RandomBlock(random, 1 + static_cast<int>(random() % 3000));
    if (round % 2 == 0) {
      // Lines of plain text, so that chunks and groups of chunks are passed at once too,
      // with now and then a line of 80 or more or a byte of the random kind.
      for (size_t at = 0; at < bytes.size();) {
        const size_t length = random() % 16 == 0 ? 80 + random() % 3 : 40 + random() % 40;
        for (size_t k = 0; k < length && at < bytes.size(); ++k, ++at)
          if (random() % 400 != 0) bytes[at] = random() % 30 == 0 ? static_cast<Byte>(0x80 + random() % 0x40) : Byte{'a'};
        if (at < bytes.size()) bytes[at++] = 13;
        if (at < bytes.size() && random() % 4 != 0) bytes[at++] = 10;
      }
    }
    if (random() % 3 == 0) std::replace(bytes.begin(), bytes.end(), Byte{26}, Byte{'z'});
    const int size = static_cast<int>(bytes.size());
    console::TextFacts whole;
    bytewise.gatherTextFacts(bytes.data(), size, whole);
    bytewise.gatherTextFacts(bytes.data(), 0, whole);
    for (int variant = 0; variant < console::ScanVariantCount(); ++variant) {
      const console::BlockScans& scans = console::ScanVariant(variant);
      console::TextFacts pieces;
      for (int at = 0; at < size;) {
        const int piece = std::min(size - at, 1 + static_cast<int>(random() % 1200));
        scans.gatherTextFacts(bytes.data() + at, piece, pieces);
        at += piece;
      }
      scans.gatherTextFacts(bytes.data(), 0, pieces);
      pieces.offset = whole.offset;  // a pass that stops early has not counted every piece given
      ASSERT_TRUE(pieces == whole) << scans.name << ", round " << round;
    }
  }
}

}  // namespace
