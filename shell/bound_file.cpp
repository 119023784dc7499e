#include "shell/bound_file.h"

#include <cstring>
#include <string_view>

#include "console/system/companion_program.h"
#include "console/system/shown_names.h"

namespace shell {

namespace {

constexpr std::string_view MakerPrefix = "folio-bind: ";

// The first line the book maker said, without its program's name and without the
// source's name in front (the caller names the file itself).
std::string FirstReason(const std::string& said, const std::string& source) {
  std::string_view line = std::string_view(said).substr(0, said.find('\n'));
  if (line.starts_with(MakerPrefix)) line.remove_prefix(MakerPrefix.size());
  const std::string shown = console::ShownName(source) + ": ";  // as the book maker shows it
  if (line.starts_with(shown)) line.remove_prefix(shown.size());
  return std::string(line);
}

constexpr const char* BookMaker = "folio-bind";

}  // namespace

std::string BookMakerIdentity() { return console::CompanionIdentity(BookMaker); }

int BindFile(const std::string& source, const std::string& bookFolder, std::string& report, std::string& reason) {
  // folio-bind with its defaults; a plain text is split at its chapter headings, where it
  // has them (a novel in one file). The book maker runs as a program of its own, so that
  // the reader never carries the libraries it reads books with.
  const console::CompanionRun run =
      console::RunCompanion(BookMaker, {"--force", "--split", "--output", bookFolder, "--", source});
  if (run.status == 0) {
    report = run.errors;
    return 0;
  }
  if (run.status < 0) {
    reason = "cannot run the book maker " + console::ShownName(run.path) + ": " + std::strerror(run.errorNumber);
  } else {
    reason = FirstReason(run.errors, source);
    if (reason.empty())
      reason = "the book maker " + console::ShownName(run.path) + " ended with status " + std::to_string(run.status);
  }
  return 1;
}

}  // namespace shell
