/*
 * Turns a name from the book into a path relative to the current folder, with no heap allocation.
 * ResolveBookPath has RefusalOf judge the name's text, then walks the path from left to right and
 * corrects in place the letter case of a part that stat cannot find. Each part is settled before
 * the next, so a later part is looked for in the folder as it is really spelled. A part that no
 * entry matches stays as written and the result is still 0: success does not mean that the file
 * exists.
 */
#include "console/files/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {

namespace {

// Folds A to Z alone; any other byte, such as one of a UTF-8 letter, has to match exactly.
bool SameIgnoringCase(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Looks in folder (a NUL-terminated path, "." for the current one) for an entry whose
// name differs from part only in letter case, and copies its name over part.
// Reads the folder with getdents64 into a buffer on the stack: nothing is allocated.
bool FindEntryIgnoringCase(const char* folder, char* part, size_t length) {
  int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  alignas(8) char entries[8192];
  bool found = false;
  long got;
  while (!found && (got = syscall(SYS_getdents64, descriptor, entries, sizeof entries)) > 0) {
    for (long offset = 0; offset < got;) {
      auto* entry = reinterpret_cast<struct dirent64*>(entries + offset);
      // Equal lengths let the found name overwrite the part in place, without moving the rest of
      // the path.
      if (std::strlen(entry->d_name) == length && SameIgnoringCase(entry->d_name, part, length)) {
        std::memcpy(part, entry->d_name, length);
        found = true;
        break;
      }
      offset += entry->d_reclen;
    }
  }
  close(descriptor);
  return found;
}

}  // namespace

NameRefusal RefusalOf(std::string_view name) {
  if (name.empty()) return NameRefusal::Empty;
  if (name.find('\0') != std::string_view::npos) return NameRefusal::NulByte;
  if (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) return NameRefusal::Absolute;
  // Whole parts are compared, so "a..b" passes while "a\..\b" is refused.
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return NameRefusal::ParentPart;
    start = end + 1;
  }
  return NameRefusal::None;
}

int ResolveBookPath(std::string_view name, char* path) {
  if (name.empty()) return ENOENT;
  // The longest name accepted is 1023 bytes, which leaves room for the NUL.
  if (name.size() >= BookPathCapacity) return ENAMETOOLONG;
  switch (RefusalOf(name)) {
    case NameRefusal::None: break;
    case NameRefusal::Empty:
    case NameRefusal::NulByte: return ENOENT;
    case NameRefusal::Absolute:
    case NameRefusal::ParentPart: return EACCES;
  }
  size_t length = 0;
  for (char c : name) path[length++] = c == '\\' ? '/' : c;
  path[length] = '\0';

  // Check each part; a part that is missing as written is looked for in other cases.
  size_t start = 0;
  while (start <= length) {
    char* slash = static_cast<char*>(std::memchr(path + start, '/', length - start));
    size_t end = slash ? static_cast<size_t>(slash - path) : length;
    size_t partLength = end - start;
    if (partLength > 0) {
      char saved = path[end];
      // Cuts the path after this part, so that stat sees only what has been settled so far and
      // this part; the saved byte is put back below.
      path[end] = '\0';
      struct stat info{};
      if (stat(path, &info) != 0) {
        char folder[BookPathCapacity];
        if (start == 0) {
          std::strcpy(folder, ".");
        } else {
          // For "Data/ONE.TXT" with start 5, the folder is the first 4 bytes, "Data". Absolute
          // names were refused above, so start - 1 is at least 1 here.
          std::memcpy(folder, path, start - 1);
          folder[start - 1] = '\0';
        }
        FindEntryIgnoringCase(folder, path + start, partLength);
      }
      path[end] = saved;
    }
    if (!slash) break;
    start = end + 1;
  }
  return 0;
}

}  // namespace console
