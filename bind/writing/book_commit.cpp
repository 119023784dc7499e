#include "bind/writing/book_commit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bind/bind_fault.h"
#include "bind/writing/book_config_text.h"
#include "bind/writing/break_cleanup.h"
#include "bind/writing/chapter_names.h"
#include "bind/writing/passing_file.h"

namespace bind {

namespace {

constexpr char ConfigFileName[] = "book.cfg";
constexpr char NoteFileName[] = ".folio-bind-pending";
constexpr std::string_view PassingEnd = ".tmp";
constexpr std::string_view NotInPlainNames("/\\\0", 3);  // the folder separators, and NUL
constexpr size_t LongestNote = 1 << 16;

std::string Reason(int errorNumber) { return std::strerror(errorNumber); }

// A name a book.cfg gives that may be removed as a chapter file: one file of the folder
// itself, as the reader could name it.
bool IsPlainChapterName(const std::string& name) {
  return !name.empty() && name.size() <= FileNameLength && name != "." && name != ".." &&
         name.find_first_of(NotInPlainNames) == std::string::npos;
}

bool IsRegularFile(int folder, const std::string& name) {
  struct stat status {};
  return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// The bytes of a small file of the folder (never through a link); empty when it is not there.
std::string SmallFile(int folder, const char* name, const std::string& shown) {
  const int descriptor = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    if (errno == ENOENT) return {};
    throw BindFault{"cannot read " + shown + ": " + Reason(errno)};
  }
  std::string bytes;
  char block[4096];
  int failed = 0;
  while (bytes.size() < LongestNote) {
    const ssize_t got = read(descriptor, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = errno;
    if (got <= 0) break;
    bytes.append(block, static_cast<size_t>(got));
  }
  close(descriptor);
  if (failed != 0) throw BindFault{"cannot read " + shown + ": " + Reason(failed)};
  return bytes;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// The folder's names on the disk: the renames before it are kept through a power cut.
void SyncFolder(int folder, const std::string& shown) {
  if (fsync(folder) != 0) throw BindFault{"cannot write " + shown + ": " + Reason(errno)};
}

// Whether name is one of the new book's files, book.cfg included, under any case of its
// letters: an old chapter file of that name is never removed.
bool InNewBook(const std::string& name, const std::vector<std::string>& newNames) {
  if (NamesAlike(name, ConfigFileName)) return true;
  return std::ranges::any_of(newNames, [&name](const std::string& other) { return NamesAlike(name, other); });
}

void Rename(int folder, const std::string& from, const std::string& to, const std::string& shown) {
  if (renameat(folder, from.c_str(), folder, to.c_str()) != 0)
    throw BindFault{"cannot write " + shown + "/" + to + ": " + Reason(errno)};
}

}  // namespace

bool IsKept(int folder, const std::string& name, const KeptFiles& kept) {
  struct stat status {};
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return std::ranges::any_of(kept, [&status](const FileIdentity& file) {
    return file.device == status.st_dev && file.inode == status.st_ino;
  });
}

OldBook ReadOldBook(int folder, const std::string& shown) {
  OldBook old;
  struct stat status {};
  if (fstatat(folder, ConfigFileName, &status, AT_SYMLINK_NOFOLLOW) != 0) return old;
  old.hasConfig = true;
  if (!S_ISREG(status.st_mode)) return old;
  old.listed = ChapterFileNamesIn(SmallFile(folder, ConfigFileName, shown + "/" + ConfigFileName));
  for (const std::string& name : old.listed)
    if (IsPlainChapterName(name) && std::ranges::count(old.chapters, name) == 0 && IsRegularFile(folder, name))
      old.chapters.push_back(name);
  return old;
}

void RemoveLeftovers(int folder, const std::string& shown, const KeptFiles& kept) {
  if (IsRegularFile(folder, NoteFileName)) {
    const OldBook current = ReadOldBook(folder, shown);
    for (const std::string& name : Lines(SmallFile(folder, NoteFileName, shown + "/" + NoteFileName)))
      if (IsPlainChapterName(name) && !InNewBook(name, current.listed) && IsRegularFile(folder, name) &&
          !IsKept(folder, name, kept))
        unlinkat(folder, name.c_str(), 0);
    unlinkat(folder, NoteFileName, 0);
  }
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listing < 0 ? nullptr : fdopendir(listing);
  if (entries == nullptr) {
    if (listing >= 0) close(listing);
    return;
  }
  std::vector<std::string> passing;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(PassingPrefix) && name.ends_with(PassingEnd)) passing.emplace_back(name);
  }
  closedir(entries);
  for (const std::string& name : passing)
    if (!IsKept(folder, name, kept)) unlinkat(folder, name.c_str(), 0);
}

bool CommitBook(int folder, const std::string& shown, const std::vector<CommittedChapter>& chapters,
                const std::string& configText, const OldBook& old, const KeptFiles& kept, std::ostream& errors) {
  PassingFile config(folder, shown + "/" + ConfigFileName);
  config.Write(configText);
  config.Close();
  // The note: what a run cut off from here on leaves that the next run may remove.
  std::string note;
  for (const CommittedChapter& chapter : chapters) note += chapter.name + "\n";
  for (const std::string& name : old.chapters) note += name + "\n";
  PassingFile noteFile(folder, shown + "/" + NoteFileName);
  noteFile.Write(note);
  noteFile.Close();
  Rename(folder, noteFile.Name(), NoteFileName, shown);
  RemoveOnBreak(NoteFileName);
  KeepOnBreak(noteFile.Name());
  for (const CommittedChapter& chapter : chapters) {
    Rename(folder, chapter.passingName, chapter.name, shown);
    RemoveOnBreak(chapter.name);
    KeepOnBreak(chapter.passingName);
  }
  SyncFolder(folder, shown);
  // A break from here on either comes before the commit, which it then undoes, or after
  // it, when the run finishes the clean-up and ends as the new book's maker.
  HoldBreaks();
  try {
    Rename(folder, config.Name(), ConfigFileName, shown);  // the commit
  } catch (...) {
    ReleaseBreaks();
    throw;
  }
  KeepOnBreak(config.Name());
  KeepOnBreak(NoteFileName);
  for (const CommittedChapter& chapter : chapters) KeepOnBreak(chapter.name);
  IgnoreBreaks();

  std::vector<std::string> newNames;
  for (const CommittedChapter& chapter : chapters) newNames.push_back(chapter.name);
  bool removed = true;
  for (const std::string& name : old.chapters) {
    if (InNewBook(name, newNames) || IsKept(folder, name, kept) || !IsRegularFile(folder, name)) continue;
    if (unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) continue;
    errors << "folio-bind: cannot remove the old chapter file " << shown << "/" << name << ": " << Reason(errno)
           << "\n";
    removed = false;
  }
  if (removed) unlinkat(folder, NoteFileName, 0);
  if (fsync(folder) != 0) {  // the commit itself and the removals on the disk
    errors << "folio-bind: cannot write " << shown << ": " << Reason(errno) << "\n";
    return false;
  }
  return removed;
}

}  // namespace bind
