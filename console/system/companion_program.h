#pragma once
// Running another program of this installation as a child: the one that stands beside
// the running program (folio-bind beside folio), with its arguments as given and no
// shell between. Used before the reader starts, so it may allocate.
#include <string>
#include <vector>

namespace console {

// The folder the companions are found in; empty means the running program's own.
extern std::string companionFolder;

struct CompanionRun {
  std::string path;      // the program run
  int status = -1;       // its exit status, 128 + n when signal n ended it; -1 when it did not run
  int errorNumber = 0;   // why it did not run
  std::string errors;    // what it wrote on its standard error (the first 64 KiB)
};

// What tells one build of the companion from another: its size and modification time,
// or an empty text when it is missing.
std::string CompanionIdentity(const char* name);

// Runs the companion with the arguments, its standard input and output on /dev/null,
// and waits for it.
CompanionRun RunCompanion(const char* name, const std::vector<std::string>& arguments);

}  // namespace console
