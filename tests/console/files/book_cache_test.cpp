// The cache of books made from files: where it is, how its entries are named, finding a
// finished book again, and its bound, which removes the entries used least recently
// and never one whose lock is held.
#include "console/files/book_cache.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/files/cache_bound.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using console::CacheBound;
using console::CacheEntry;
using console::CacheSource;

// Sets an environment variable for one test, or unsets it (nullptr), and puts it back.
class Setting {
 public:
  Setting(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value == nullptr) unsetenv(name);
    else setenv(name, value, 1);
  }
  ~Setting() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(BookCache, TheCacheFolderIsUnderXdgCacheHomeOrTheHomeFolder) {
  struct Case {
    const char* cacheHome;
    const char* home;
    int failed;
    std::string path;
  };
  const Case cases[] = {
      {"/var/cache-here", "/home/reader", 0, "/var/cache-here/folio"},
      {nullptr, "/home/reader", 0, "/home/reader/.cache/folio"},
      {"relative/cache", "/home/reader", 0, "/home/reader/.cache/folio"},  // not absolute: not taken
      {"", "/home/reader", 0, "/home/reader/.cache/folio"},
      {nullptr, nullptr, ENOENT, ""},
      {nullptr, "relative-home", ENOENT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cacheHome ? c.cacheHome : "(unset)") + ", HOME " + (c.home ? c.home : "(unset)"));
    Setting cache("XDG_CACHE_HOME", c.cacheHome);
    Setting home("HOME", c.home);
    std::string path;
    EXPECT_EQ(console::CacheFolderPath(path), c.failed);
    if (c.failed == 0) {
      EXPECT_EQ(path, c.path);
    }
  }
}

TEST(BookCache, AnEntryIsNamedAfterTheFileAndAHashOfTheWholeSource) {
  struct Case {
    std::string name;
    std::string start;  // what the entry's name starts with, before its hash
  };
  const Case cases[] = {
      {"/home/reader/novel.txt", "novel.txt-"},
      {"-", "stdin-"},
      {"/texts/.hidden", "hidden-"},
      {"/texts/Chapter One (draft) \xC3\xA9t\xC3\xA9.md", "ChapterOnedraftt.md-"},
      {"/texts/a-very-long-name-of-a-text-file-indeed.txt", "a-very-long-name-of-a-te-"},
      {"/texts/\xE2\x98\x83\xE2\x98\x83", "book-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = console::CacheEntryName({c.name, 100, 7, ""});
    EXPECT_TRUE(name.starts_with(c.start)) << name;
    ASSERT_EQ(name.size(), c.start.size() + 16) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", c.start.size()), std::string::npos) << name;
  }
  const CacheSource source = {"/home/reader/novel.txt", 1000, 123456789, "1200 17.5"};
  EXPECT_EQ(console::CacheEntryName(source), console::CacheEntryName(source));
  for (const CacheSource& other : {CacheSource{"/home/reader/other/novel.txt", 1000, 123456789, "1200 17.5"},
                                   CacheSource{"/home/reader/novel.txt", 1001, 123456789, "1200 17.5"},
                                   CacheSource{"/home/reader/novel.txt", 1000, 123456790, "1200 17.5"},
                                   CacheSource{"/home/reader/novel.txt", 1000, 123456789, "1200 18.5"}})
    EXPECT_NE(console::CacheEntryName(other), console::CacheEntryName(source)) << other.name;
}

TEST(BookCache, ASourceFileIsKnownByItsRealPathSizeAndModificationTime) {
  testing_support::TemporaryFolder folder;
  const std::string file = folder.path() + "/text.txt";
  std::ofstream(file) << "twelve bytes";
  timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 250}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  fs::create_symlink(file, folder.path() + "/link.txt");
  CacheSource source;
  ASSERT_EQ(console::LearnSourceFile((folder.path() + "/link.txt").c_str(), source), 0);
  EXPECT_EQ(source.name, fs::canonical(file).string());
  EXPECT_EQ(source.size, 12);
  EXPECT_EQ(source.stamp, 1700000000LL * 1000000000 + 250);
  EXPECT_EQ(console::LearnSourceFile(folder.path().c_str(), source), EINVAL);
  EXPECT_EQ(console::LearnSourceFile((folder.path() + "/missing").c_str(), source), ENOENT);
}

// Makes a finished entry of a book of bytes, last used at usedSeconds.
void MakeEntry(const std::string& root, const CacheSource& source, long long bytes, long long usedSeconds) {
  CacheEntry entry;
  ASSERT_EQ(console::OpenCacheEntry(root, source, entry), 0);
  ASSERT_EQ(console::LockEntryForMaking(entry), 0);
  fs::create_directories(console::EntryBookFolder(entry));
  std::ofstream(console::EntryBookFolder(entry) + "/book.cfg") << std::string(static_cast<size_t>(bytes), 'x');
  ASSERT_EQ(console::FinishEntry(entry, source, "report\n"), 0);
  console::CloseCacheEntry(entry);
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(usedSeconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (entry.folder + "/source").c_str(), times, 0), 0);
}

CacheSource Source(const std::string& name) { return {"/texts/" + name, 10, 1, "1200 17.5"}; }

// The names of the files the entries were made from, in the order of their names.
std::vector<std::string> Kept(const std::string& root) {
  std::vector<std::string> kept;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    kept.push_back(name.substr(0, name.rfind('-')));
  }
  std::ranges::sort(kept);
  return kept;
}

TEST(BookCache, AFinishedBookIsFoundAgainAndAnUnfinishedOneIsNot) {
  testing_support::TemporaryFolder folder;
  const std::string root = folder.path() + "/cache/folio";  // made when missing
  const CacheSource source = Source("novel.txt");
  CacheEntry entry;
  ASSERT_EQ(console::OpenCacheEntry(root, source, entry), 0);
  EXPECT_EQ(entry.folder, root + "/" + console::CacheEntryName(source));
  EXPECT_EQ(console::EntryBookFolder(entry), entry.folder + "/book");
  EXPECT_FALSE(console::EntryHoldsBook(entry, source));
  EXPECT_EQ(console::EntryReport(entry), "");
  ASSERT_EQ(console::LockEntryForMaking(entry), 0);
  ASSERT_EQ(console::FinishEntry(entry, source, "novel.txt: 2 characters not in code page 437\n"), 0);
  ASSERT_EQ(console::LockEntryForReading(entry), 0);
  console::CloseCacheEntry(entry);

  CacheEntry again;
  ASSERT_EQ(console::OpenCacheEntry(root, source, again), 0);
  EXPECT_EQ(again.folder, entry.folder);
  EXPECT_TRUE(console::EntryHoldsBook(again, source));
  EXPECT_EQ(console::EntryReport(again), "novel.txt: 2 characters not in code page 437\n");
  CacheSource changed = source;
  changed.stamp += 1;
  EXPECT_FALSE(console::EntryHoldsBook(again, changed)) << "another source that met the same name";
  console::CloseCacheEntry(again);
  EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(BookCache, TheBoundRemovesTheEntriesUsedLeastRecently) {
  struct Case {
    CacheBound bound;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{50, 1LL << 30}, {"a", "b", "c", "d"}},
      {{4, 1LL << 30}, {"a", "b", "c", "d"}},
      {{2, 1LL << 30}, {"b", "d"}},  // b was used last, then d
      {{0, 1LL << 30}, {}},
      {{50, 25000}, {"b", "d"}},  // each entry holds a little over 10000 bytes
      {{50, 35000}, {"b", "c", "d"}},
      {{3, 25000}, {"b", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bound.books) + " books, " + std::to_string(c.bound.bytes) + " bytes");
    testing_support::TemporaryFolder folder;
    const std::string root = folder.path() + "/folio";
    MakeEntry(root, Source("a"), 10000, 1000);
    MakeEntry(root, Source("b"), 10000, 4000);
    MakeEntry(root, Source("c"), 10000, 2000);
    MakeEntry(root, Source("d"), 10000, 3000);
    EXPECT_EQ(console::BoundCache(root, c.bound), static_cast<int>(4 - c.kept.size()));
    EXPECT_EQ(Kept(root), c.kept);
  }
}

TEST(BookCache, OpeningAnEntryMakesItTheOneUsedMostRecently) {
  testing_support::TemporaryFolder folder;
  const std::string root = folder.path() + "/folio";
  MakeEntry(root, Source("a"), 100, 1000);
  MakeEntry(root, Source("b"), 100, 2000);
  CacheEntry entry;
  ASSERT_EQ(console::OpenCacheEntry(root, Source("a"), entry), 0);
  console::MarkEntryUsed(entry);
  console::CloseCacheEntry(entry);
  console::BoundCache(root, {1, 1LL << 30});
  EXPECT_EQ(Kept(root), std::vector<std::string>{"a"});
}

// A book being read (its entry locked shared) or being made (exclusive) stays, whatever
// the bound; an unfinished entry nobody holds goes first.
TEST(BookCache, TheBoundNeverRemovesAnEntryInUse) {
  testing_support::TemporaryFolder folder;
  const std::string root = folder.path() + "/folio";
  MakeEntry(root, Source("read"), 100, 1000);
  MakeEntry(root, Source("old"), 100, 2000);
  MakeEntry(root, Source("new"), 100, 3000);
  CacheEntry reading;
  ASSERT_EQ(console::OpenCacheEntry(root, Source("read"), reading), 0);
  CacheEntry making;
  ASSERT_EQ(console::OpenCacheEntry(root, Source("making"), making), 0);
  ASSERT_EQ(console::LockEntryForMaking(making), 0);
  CacheEntry left;
  ASSERT_EQ(console::OpenCacheEntry(root, Source("left"), left), 0);
  console::CloseCacheEntry(left);  // unfinished, and nobody holds it

  EXPECT_EQ(console::BoundCache(root, {3, 1LL << 30}), 2);
  EXPECT_EQ(Kept(root), (std::vector<std::string>{"making", "new", "read"}));
  EXPECT_EQ(console::BoundCache(root, {0, 0}), 1);
  EXPECT_EQ(Kept(root), (std::vector<std::string>{"making", "read"}));
  EXPECT_TRUE(console::EntryHoldsBook(reading, Source("read")));
  console::CloseCacheEntry(reading);
  console::CloseCacheEntry(making);
  EXPECT_EQ(console::BoundCache(root, {0, 0}), 2);
  EXPECT_EQ(Kept(root), std::vector<std::string>{});
}

// A copy of standard input that a run ended before removing goes a day after it was
// last written to; one being written stays, and so do the entries.
TEST(BookCache, TheBoundRemovesCopiesOfStandardInputLeftForADay) {
  testing_support::TemporaryFolder folder;
  const std::string root = folder.path() + "/folio";
  MakeEntry(root, Source("a"), 100, 1000);
  for (const char* name : {"/.input-old", "/.input-new"}) {
    fs::create_directories(root + name);
    std::ofstream(root + name + "/stdin") << "text";
  }
  const timespec twoDaysAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 2 * 24 * 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root + "/.input-old/stdin").c_str(), twoDaysAgo, 0), 0);
  EXPECT_EQ(console::BoundCache(root, {}), 0);
  EXPECT_EQ(Kept(root), (std::vector<std::string>{".input", "a"}));
  EXPECT_TRUE(fs::exists(root + "/.input-new/stdin"));
}

// A copy of standard input counts in the bytes of the bound: one whose run holds it
// stays whatever the bound, one no run holds goes first when the bytes are too many.
TEST(BookCache, TheBoundCountsCopiesOfStandardInput) {
  struct Case {
    CacheBound bound;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{1, 1LL << 30}, {".input-held", ".input-left", "b"}},  // too many books: no copy goes for it
      {{50, 21000}, {".input-held", "a", "b"}},  // each copy 10000 bytes, each entry a little over 1000
      {{50, 11500}, {".input-held", "b"}},
      {{50, 0}, {".input-held"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bound.books) + " books, " + std::to_string(c.bound.bytes) + " bytes");
    testing_support::TemporaryFolder folder;
    const std::string root = folder.path() + "/folio";
    MakeEntry(root, Source("a"), 1000, 1000);
    MakeEntry(root, Source("b"), 1000, 2000);
    for (const char* name : {"/.input-held", "/.input-left"}) {
      fs::create_directories(root + name);
      std::ofstream(root + name + "/stdin") << std::string(10000, 'x');
    }
    const int held = open((root + "/.input-held/stdin").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    console::BoundCache(root, c.bound);
    close(held);
    std::vector<std::string> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
      const std::string name = entry.path().filename().string();
      kept.push_back(name.starts_with('.') ? name : name.substr(0, name.rfind('-')));
    }
    std::ranges::sort(kept);
    EXPECT_EQ(kept, c.kept);
  }
}

// The cache folder, an entry and an entry's book folder are used only when they are the
// user's own: a link (to the user's own books, say), or a folder others may write in, is
// refused, and nothing is written through it.
TEST(BookCache, TheCacheAndItsEntriesAreUsedOnlyWhenTheUsersOwn) {
  const CacheSource source = Source("novel.txt");
  const std::string entryName = console::CacheEntryName(source);
  const struct {
    const char* what;
    const char* refused;  // the folder refused, under the cache folder
    int failed;
    void (*plant)(const std::string& root, const std::string& entry, const std::string& mine);
  } cases[] = {
      {"the cache a link", "", console::CacheFolderLinked,
       [](const std::string& root, const std::string&, const std::string& mine) { fs::create_symlink(mine, root); }},
      {"the cache writable by all", "", console::CacheFolderShared,
       [](const std::string& root, const std::string&, const std::string&) {
         fs::create_directory(root);
         fs::permissions(root, fs::perms::all);
       }},
      {"the cache writable by the group", "", console::CacheFolderShared,
       [](const std::string& root, const std::string&, const std::string&) {
         fs::create_directory(root);
         fs::permissions(root, fs::perms::owner_all | fs::perms::group_all);
       }},
      {"an entry a link", "/entry", console::CacheFolderLinked,
       [](const std::string& root, const std::string& entry, const std::string& mine) {
         fs::create_directory(root);
         fs::create_symlink(mine, entry);
       }},
      {"an entry writable by others", "/entry", console::CacheFolderShared,
       [](const std::string&, const std::string& entry, const std::string&) {
         fs::create_directories(entry);
         fs::permissions(entry, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec);
       }},
      {"an entry's book a link", "/entry/book", console::CacheFolderLinked,
       [](const std::string&, const std::string& entry, const std::string& mine) {
         fs::create_directories(entry);
         fs::create_symlink(mine, entry + "/book");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryFolder folder;
    const std::string root = folder.path() + "/folio";
    const std::string mine = folder.path() + "/my-books";
    fs::create_directory(mine);
    c.plant(root, root + "/" + entryName, mine);
    CacheEntry entry;
    EXPECT_EQ(console::OpenCacheEntry(root, source, entry), c.failed);
    std::string refused = c.refused;
    if (refused.starts_with("/entry")) refused.replace(0, 6, "/" + entryName);
    refused = root + refused;
    EXPECT_EQ(console::CacheFailureText(c.failed), refused + (c.failed == console::CacheFolderLinked
                                                                  ? " is a symbolic link"
                                                                  : " may be written by other users"));
    EXPECT_EQ(entry.lock, -1);
    EXPECT_TRUE(fs::is_empty(mine)) << "nothing is written through the link";
  }
}

// The folder above the cache, where another user who may rename its names could put a
// link in the cache's place, is the user's or the system's; others may write in it only
// with the sticky bit, as in /tmp.
TEST(BookCache, TheFolderAboveTheCacheKeepsItsNamesToThem) {
  const struct {
    fs::perms above;
    int failed;
  } cases[] = {
      {fs::perms::owner_all, 0},
      {fs::perms::all, console::CacheFolderShared},
      {fs::perms::owner_all | fs::perms::group_all, console::CacheFolderShared},
      {fs::perms::all | fs::perms::sticky_bit, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.above));
    testing_support::TemporaryFolder folder;
    const std::string above = folder.path() + "/cache";
    fs::create_directory(above);
    fs::permissions(above, c.above);
    CacheEntry entry;
    EXPECT_EQ(console::OpenCacheEntry(above + "/folio", Source("novel.txt"), entry), c.failed);
    if (c.failed != 0) {
      EXPECT_EQ(console::CacheFailureText(c.failed), above + " may be written by other users");
    }
    console::CloseCacheEntry(entry);
  }
}

// Folders that another user made are refused however they are made: the cache folder
// itself, or an entry planted in it. Needs a second user: the tests run as root.
TEST(BookCache, FoldersOfAnotherUserAreRefused) {
  const passwd* other = getpwnam("nobody");
  testing_support::TemporaryFolder folder;
  const std::string root = folder.path() + "/folio";
  fs::create_directory(root);
  if (other == nullptr || other->pw_uid == geteuid() || chown(root.c_str(), other->pw_uid, other->pw_gid) != 0)
    GTEST_SKIP() << "no second user to give a folder to";
  const CacheSource source = Source("novel.txt");
  CacheEntry entry;
  EXPECT_EQ(console::OpenCacheEntry(root, source, entry), console::CacheFolderOfOther);
  EXPECT_EQ(console::CacheFailureText(console::CacheFolderOfOther), root + " belongs to another user");
  ASSERT_EQ(chown(root.c_str(), geteuid(), getegid()), 0);
  ASSERT_EQ(chown(folder.path().c_str(), other->pw_uid, other->pw_gid), 0);  // the folder above
  EXPECT_EQ(console::OpenCacheEntry(root, source, entry), console::CacheFolderOfOther);
  EXPECT_EQ(console::CacheFailureText(console::CacheFolderOfOther), folder.path() + " belongs to another user");
  ASSERT_EQ(chown(folder.path().c_str(), geteuid(), getegid()), 0);
  MakeEntry(root, source, 100, 1000);  // a finished book, planted by the other user
  const std::string planted = root + "/" + console::CacheEntryName(source);
  ASSERT_EQ(chown(planted.c_str(), other->pw_uid, other->pw_gid), 0);
  EXPECT_EQ(console::OpenCacheEntry(root, source, entry), console::CacheFolderOfOther);
  EXPECT_EQ(console::CacheFailureText(console::CacheFolderOfOther), planted + " belongs to another user");
  EXPECT_EQ(entry.lock, -1);
}

// An entry removed while another opener waited for its lock is opened afresh, not used
// through a lock file that is no longer the entry's.
TEST(BookCache, AnEntryRemovedUnderItsLockIsOpenedAfresh) {
  testing_support::TemporaryFolder folder;
  const std::string root = folder.path() + "/folio";
  MakeEntry(root, Source("a"), 100, 1000);
  CacheEntry entry;
  ASSERT_EQ(console::OpenCacheEntry(root, Source("a"), entry), 0);
  fs::remove_all(entry.folder);
  EXPECT_EQ(console::LockEntryForMaking(entry), ESTALE);
  ASSERT_EQ(console::OpenCacheEntry(root, Source("a"), entry), 0);
  EXPECT_TRUE(fs::exists(entry.folder + "/lock"));
  EXPECT_FALSE(console::EntryHoldsBook(entry, Source("a")));
  console::CloseCacheEntry(entry);
}

}  // namespace
