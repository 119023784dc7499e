#include "shell/bound_file.h"

#include <sstream>
#include <string_view>
#include <vector>

#include "bind/bind_arguments.h"
#include "bind/book_making.h"

namespace shell {

namespace {

constexpr std::string_view MakerPrefix = "folio-bind: ";

// The first line the book maker said, without its program's name and without the
// source's name in front (the caller names the file itself).
std::string FirstReason(const std::string& said, const std::string& source) {
  std::string_view line = std::string_view(said).substr(0, said.find('\n'));
  if (line.starts_with(MakerPrefix)) line.remove_prefix(MakerPrefix.size());
  if (line.starts_with(source + ": ")) line.remove_prefix(source.size() + 2);
  return line.empty() ? std::string("the book cannot be made") : std::string(line);
}

}  // namespace

int BindFile(const std::string& source, const std::string& bookFolder, std::string& report, std::string& reason) {
  // Read as folio-bind reads its command line, so that the book gets folio-bind's defaults;
  // a plain text is split at its chapter headings, where it has them (a novel in one file).
  const bind::BindArguments arguments =
      bind::ParseBindArguments({"--force", "--split", "--output", bookFolder, "--", source});
  if (!arguments.error.empty()) {
    reason = arguments.error;
    return 1;
  }
  std::ostringstream said;
  if (bind::MakeBook(arguments, said) != 0) {
    reason = FirstReason(said.str(), source);
    return 1;
  }
  report = said.str();
  return 0;
}

}  // namespace shell
