#pragma once
// One folio-bind at a time in a book folder: an flock on a lock file in it, held for the
// whole run, which holds the process number of the run that has it.
#include <ostream>
#include <string>

namespace bind {

constexpr char LockFileName[] = ".folio-bind-lock";

class FolderLock {
 public:
  // Takes the lock of folder (a descriptor open on it; shown is its path). When another
  // run holds it, waits (saying so on errors) or, with wait false, fails at once naming
  // that run. Returns false when the lock file is gone by the time the lock is had (the
  // other run removed the folder): the caller opens the folder again and retries.
  bool Take(int folder, const std::string& shown, bool wait, std::ostream& errors);
  // Gives the lock up, its file removed (when it is held).
  void Give();
  ~FolderLock() { Give(); }
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int folder_ = -1;
  int descriptor_ = -1;
};

}  // namespace bind
