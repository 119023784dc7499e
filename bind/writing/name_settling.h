#pragma once
// A rebuilt book keeps its chapter files' names. The new chapters are written under names
// the old book did not have (its "02policy.txt" becomes "02polic1.txt"); once the new book
// is committed, and the old files are gone, each such chapter takes its plain name again
// in a second commit of the same kind: the file linked under a passing name, renamed to
// the plain one, and book.cfg renamed into place naming it, the variant then removed.
// Readers' places are kept by file name, so a chapter rebuilt unchanged, or grown, opens
// where it was left. Where a link cannot be made (a file system without them), or the
// plain name is taken, the chapter keeps the name it has.
#include <ostream>
#include <string>
#include <vector>

#include "bind/writing/book_commit.h"
#include "bind/writing/book_config_text.h"

namespace bind {

// book is the book just committed in folder (a descriptor; shown is its path); plainNames
// the names its chapters would have had in an empty folder, in chapter order. Returns false
// when a file could not be removed afterwards (told on errors); a fault before the second
// commit leaves the first book as it is and is not one.
bool SettleChapterNames(int folder, const std::string& shown, BookDescription book,
                        const std::vector<std::string>& plainNames, const KeptFiles& kept, std::ostream& errors);

}  // namespace bind
