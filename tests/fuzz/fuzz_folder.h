#pragma once
// A private folder that is the current directory for the whole fuzzing run, and the
// writing and reading of one file in it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

inline void EnterFuzzFolder() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/folio-fuzz-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  entered = true;
}

// A new file each time: one cut short where it stands is written out to the disk at its
// close, which would slow every run down.
inline void WriteFile(const char* name, const unsigned char* data, size_t size) {
  unlink(name);
  FILE* file = std::fopen(name, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// The whole file, or nothing when there is none.
inline std::string ReadFile(const char* name) {
  std::string bytes;
  FILE* file = std::fopen(name, "rb");
  if (!file) return bytes;
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

}  // namespace fuzzing
