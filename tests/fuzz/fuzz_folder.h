#pragma once
// A private folder that is the current directory for the whole fuzzing run, and the
// writing of one file in it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void EnterFuzzFolder() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/folio-fuzz-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  entered = true;
}

inline void WriteFile(const char* name, const unsigned char* data, size_t size) {
  FILE* file = std::fopen(name, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace fuzzing
