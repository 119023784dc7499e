/*
 * Takes each path from the environment, or else from a macro fixed at build time, looking again at
 * every call.
 */
#include "tests/support/program_paths.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace {

std::string Setting(const char* name, const char* builtIn) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset.
  return value != nullptr && value[0] != '\0' ? value : builtIn;
}

}  // namespace

std::string FolioBinary() { return Setting("FOLIO_BINARY", FOLIO_BUILT_BINARY); }

std::string SourceFolder() { return Setting("FOLIO_SOURCE", FOLIO_SOURCE_FOLDER); }

// The error_code overloads turn a failed lookup into false instead of an exception.
std::string MissingProgramPaths() {
  std::error_code failed;
  if (!std::filesystem::is_regular_file(FolioBinary(), failed))
    return "the folio executable " + FolioBinary() + " is missing: build the target folio";
  if (!std::filesystem::is_directory(SourceFolder() + "/book", failed))
    return "the sample book " + SourceFolder() + "/book is missing";
  return "";
}

}  // namespace testing_support
