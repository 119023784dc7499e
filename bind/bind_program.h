#pragma once
// folio-bind as a whole: the command line read, then the help, the version or the book.
#include <ostream>
#include <string>
#include <vector>

namespace bind {

// Runs folio-bind on the arguments after its name; the help and the version go to
// output (standard output, as the messages name it), faults and counts to errors.
// Returns the exit status: 0; 1 after a fault; the error number of a write to output,
// or of the counts to errors, that failed.
int RunBind(const std::vector<std::string>& arguments, std::ostream& output, std::ostream& errors);

}  // namespace bind
