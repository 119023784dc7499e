#pragma once
// A text file made into a book folder by folio-bind, the program beside the reader, as
// it makes books with its defaults. Used before the reader starts, so it may allocate.
#include <string>

namespace shell {

// Makes the book of the text file at source in bookFolder, replacing any book there.
// Returns 0, with what the book maker said about the text in report (its lines, each
// ended by a line end); or 1, with why not in reason (one line, without a line end).
int BindFile(const std::string& source, const std::string& bookFolder, std::string& report, std::string& reason);

// What tells the build of the book maker BindFile runs from another (empty when there is
// none), so that a book made by an older one is made anew.
std::string BookMakerIdentity();

}  // namespace shell
