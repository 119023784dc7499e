#pragma once
// Where the tests find the reader and the source tree: the paths of the build they were
// built in, compiled in, so that each test binary runs alone. The environment variables
// FOLIO_BINARY and FOLIO_SOURCE, when set, name others.
#include <string>

namespace testing_support {

// The folio executable.
std::string FolioBinary();
// The source tree, with the sample book in book/ and the manuals in doc/.
std::string SourceFolder();
// An empty text, or one line naming what is missing (the executable not built, a folder
// not there), for a test to fail with at once.
std::string MissingProgramPaths();

}  // namespace testing_support
