#pragma once
// The book folder replaced in one step. The new chapters are written under names no file
// of the old book has, then book.cfg is renamed into place (the commit), then the old
// book's chapter files the new book.cfg does not list are removed. Before the commit the
// old book is whole, after it the new one; a run cut off in between leaves only files
// that no book.cfg lists, named in a note of the folder (".folio-bind-pending"), and the
// next run removes them with any passing files left. Each file is synced to the disk
// before its rename, and the folder before the commit and after it, so that a power cut
// too leaves one book whole.
#include <ostream>
#include <string>
#include <vector>

namespace bind {

// Files never removed nor written over: the inputs of the run, by device and inode.
struct FileIdentity {
  unsigned long long device;
  unsigned long long inode;
};
using KeptFiles = std::vector<FileIdentity>;

// Whether name in folder (a descriptor) is one of kept.
bool IsKept(int folder, const std::string& name, const KeptFiles& kept);

// The book in the folder before this run.
struct OldBook {
  bool hasConfig = false;
  std::vector<std::string> listed;    // every file name its book.cfg gives
  std::vector<std::string> chapters;  // of those, the plain files of the folder itself
};

OldBook ReadOldBook(int folder, const std::string& shown);

// Removes what a run cut off left: the files its note names that no book.cfg lists, and
// passing files.
void RemoveLeftovers(int folder, const std::string& shown, const KeptFiles& kept);

struct CommittedChapter {
  std::string passingName;  // where it was written
  std::string name;         // its name in the book
};

// Puts the new book in place of the old: chapters written, configText the new book.cfg.
// A fault before the commit leaves the old book whole (the caller removes the passing
// files). Returns false when an old chapter file could not be removed afterwards, or
// the folder not synced (told on errors).
bool CommitBook(int folder, const std::string& shown, const std::vector<CommittedChapter>& chapters,
                const std::string& configText, const OldBook& old, const KeptFiles& kept, std::ostream& errors);

}  // namespace bind
