/*
 * Gives chapters that were committed under a variant name their plain one, in a single second
 * commit. The loop gathers three things in step: the links to rename, the variant names to remove,
 * and the new names in book, which is this function's own copy.
 */
#include "bind/writing/name_settling.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "bind/bind_fault.h"
#include "bind/writing/break_cleanup.h"

namespace bind {

namespace {

// A symbolic link is not followed, so one that leads nowhere still counts as a name taken.
bool Exists(int folder, const std::string& name) {
  struct stat status {};
  return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

bool SettleChapterNames(int folder, const std::string& shown, BookDescription book,
                        const std::vector<std::string>& plainNames, const KeptFiles& kept, std::ostream& errors) {
  std::vector<CommittedChapter> links;
  OldBook first;  // the book committed first, whose variant names go
  first.hasConfig = true;
  first.listed = book.fileNames;
  for (size_t k = 0; k < book.fileNames.size() && k < plainNames.size(); ++k) {
    const std::string& name = book.fileNames[k];
    const std::string& plain = plainNames[k];
    if (name == plain || Exists(folder, plain) || std::ranges::count(book.fileNames, plain) > 0) continue;
    // A passing name a run cut off leaves for the next one to remove.
    const std::string passing = std::string(PassingPrefix) + plain + ".tmp";
    unlinkat(folder, passing.c_str(), 0);
    if (linkat(folder, name.c_str(), folder, passing.c_str(), 0) != 0) continue;
    // For "02polic1.txt" the link is ".folio-bind-02policy.txt.tmp", to be renamed "02policy.txt";
    // until then both names lead to the same file.
    links.push_back({passing, plain});
    first.chapters.push_back(name);
    book.fileNames[k] = plain;
  }
  if (links.empty()) return true;
  try {
    return CommitBook(folder, shown, links, BookConfigText(book), first, kept, errors);
  } catch (const BindFault&) {
    // A passing name already gone only makes its unlinkat fail, which is not looked at.
    for (const CommittedChapter& link : links) unlinkat(folder, link.passingName.c_str(), 0);
    return true;
  }
}

}  // namespace bind
