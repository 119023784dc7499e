#pragma once
// The books that folio FILE makes, kept in the cache folder $XDG_CACHE_HOME/folio/
// (~/.cache/folio/ when XDG_CACHE_HOME is unset or not an absolute path), one entry
// folder for each source, named after the source's real path, size and modification
// time and the build of the book maker, so that an unchanged file finds the book made
// from it before, until another book maker is installed. An entry holds:
//   book/   the book folder
//   source  what the book was made from; written last, so an entry without it is unfinished
//   report  what the book maker said about the text
//   lock    locked shared while the book is read, exclusive while it is made or removed
// All of this runs before the reader starts, so it may allocate.
#include <string>
#include <string_view>

namespace console {

// Sets path to the cache folder. Returns 0, or ENOENT when neither XDG_CACHE_HOME nor
// HOME names a folder.
int CacheFolderPath(std::string& path);

// The cache folder and its entries' folders must be the user's own, as ssh and git want
// their folders: owned by the user, written by no other, not a symbolic link. A folder
// that is not is refused with one of these, besides the error numbers.
constexpr int CacheFolderOfOther = -1;  // another user owns it
constexpr int CacheFolderShared = -2;   // the group or others may write in it
constexpr int CacheFolderLinked = -3;   // it is a symbolic link
// What a failure of the functions below means, in words: the refused folder's path and
// why, or the error number's text.
std::string CacheFailureText(int failed);

// Makes the cache folder root when it is missing. The folder above it must be the
// user's or the system's, and one others may write in must have the sticky bit (as /tmp
// has). Returns 0 or an error number.
int MakeCacheFolder(const std::string& root);

// What a book of the cache is made from.
struct CacheSource {
  std::string name;     // the file's real path; "-" for standard input
  long long size = 0;
  long long stamp = 0;  // the modification time in nanoseconds; for standard input, a hash of its bytes
  std::string maker;    // the build of the book maker that makes it: a new one makes the book anew
};

// Learns the source facts of the regular file at path. Returns 0 or an error number
// (EINVAL when it is not a regular file).
int LearnSourceFile(const char* path, CacheSource& source);

// The entry folder's name: up to 24 letters, digits, '.', '-' and '_' of the file's
// name, then '-' and 16 hexadecimal digits of a hash of the whole source.
std::string CacheEntryName(const CacheSource& source);

struct CacheEntry {
  std::string folder;  // the entry's folder
  int lock = -1;       // the descriptor of its lock file
};

// Opens the entry of source under root, making both as needed, and locks it shared;
// an entry, or its book folder, that is not the user's own is refused. Returns 0 or an
// error number.
int OpenCacheEntry(const std::string& root, const CacheSource& source, CacheEntry& entry);
// The book folder of the entry.
std::string EntryBookFolder(const CacheEntry& entry);
// Whether the entry holds a finished book made from exactly this source.
bool EntryHoldsBook(const CacheEntry& entry, const CacheSource& source);
// Makes the lock exclusive, to make the book, or shared again, to read it; waits for the
// other holders. Returns 0, ESTALE when the entry was removed meanwhile (open it again),
// or an error number.
int LockEntryForMaking(CacheEntry& entry);
int LockEntryForReading(CacheEntry& entry);
// Writes the report and then the source into the entry, whose book is finished.
// Returns 0 or an error number.
int FinishEntry(const CacheEntry& entry, const CacheSource& source, std::string_view report);
// The report FinishEntry wrote; empty when there is none.
std::string EntryReport(const CacheEntry& entry);
// The entry becomes the one used most recently.
void MarkEntryUsed(const CacheEntry& entry);
// Removes the entry whose book could not be made (its lock is held exclusive).
void RemoveCacheEntry(CacheEntry& entry);
// Unlocks and closes the entry. A book being read keeps its entry open until the end.
void CloseCacheEntry(CacheEntry& entry);

}  // namespace console
