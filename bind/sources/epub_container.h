#pragma once
// An EPUB's zip container, read by libzip. Everything read from it counts against one
// budget: content that inflates past 64 times the file's size, or past 2 GiB, is refused
// as a zip bomb before it costs more than that, whatever sizes the container declares.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bind/sources/byte_input.h"

namespace bind {

// A name in lower case (ASCII letters), as names are compared when their case differs.
std::string FoldedName(std::string_view name);

class EpubContainer {
 public:
  // Opens the file; a fault (BindFault) names shown and says why it cannot be read.
  EpubContainer(const std::string& path, const std::string& shown);
  ~EpubContainer();
  EpubContainer(const EpubContainer&) = delete;
  EpubContainer& operator=(const EpubContainer&) = delete;

  // Whether the container holds a file of that name (exact, or differing in letter case).
  bool Has(const std::string& name) const;
  // The first file whose name ends so (in any letter case), in the container's order; empty
  // when none does.
  std::string FirstEndingIn(std::string_view ending) const;
  // The file in pieces.
  std::unique_ptr<ByteInput> Open(const std::string& name);
  // The file's size inflated, as the container says; 0 when it says none.
  long long Size(const std::string& name) const;
  const std::string& Shown() const { return shown_; }

 private:
  struct Archive;
  class MemberInput;
  long long Locate(const std::string& name) const;
  void Spend(long long bytes, const std::string& name);

  std::string shown_;
  std::unique_ptr<Archive> archive_;
  mutable std::unordered_map<std::string, long long> folded_;  // each name in lower case, made when first wanted
  long long budget_ = 0;  // bytes that may still be inflated
};

}  // namespace bind
