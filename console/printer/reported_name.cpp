#include "console/printer/reported_name.h"

#include <cstring>

namespace console {

namespace {

constexpr std::string_view LeftOut = "...";

}  // namespace

ReportedName ShortenedName(std::string_view name) {
  ReportedName shown{};
  if (name.size() <= static_cast<size_t>(ReportedNameLength)) {
    std::memcpy(shown.text, name.data(), name.size());
    return shown;
  }
  // The end of a path names the device or file, so it keeps the larger half.
  constexpr size_t Kept = ReportedNameLength - LeftOut.size();
  constexpr size_t Head = Kept / 2, Tail = Kept - Head;
  char* at = shown.text;
  at = static_cast<char*>(std::memcpy(at, name.data(), Head)) + Head;
  at = static_cast<char*>(std::memcpy(at, LeftOut.data(), LeftOut.size())) + LeftOut.size();
  std::memcpy(at, name.data() + name.size() - Tail, Tail);
  return shown;
}

}  // namespace console
