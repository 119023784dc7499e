#pragma once
// A private folder under $TMPDIR (or /tmp) that is the current directory while each input
// runs, and is removed when the run ends; and the writing and reading of one file in it.
// Between inputs the directory the run started in is current again, so that libFuzzer's
// own paths (the corpus folders, the new inputs it keeps, its artifacts) may be relative.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzzing {

inline std::string fuzzFolder;  // its absolute path, once made
inline int startFolder = -1;    // the directory the run started in

inline void RemoveFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(fuzzFolder, ignored);
}

// While one lives, the current directory is the fuzz folder, made at the first one.
class InFuzzFolder {
 public:
  InFuzzFolder() {
    if (fuzzFolder.empty()) {
      const char* temporary = std::getenv("TMPDIR");
      std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                            "/folio-fuzz-XXXXXX";
      startFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (startFolder < 0 || mkdtemp(pattern.data()) == nullptr) std::abort();
      fuzzFolder = std::filesystem::absolute(pattern).string();
      std::atexit(RemoveFuzzFolder);
    }
    if (chdir(fuzzFolder.c_str()) != 0) std::abort();
  }
  ~InFuzzFolder() {
    if (fchdir(startFolder) != 0) std::abort();
  }
  InFuzzFolder(const InFuzzFolder&) = delete;
  InFuzzFolder& operator=(const InFuzzFolder&) = delete;
};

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

// An input that crashes is written while the fuzz folder is current: unless told where,
// libFuzzer is told to write it into the directory the run started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static std::string prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
  for (char* argument : arguments)
    if (std::strncmp(argument, "-artifact_prefix=", 17) == 0 || std::strncmp(argument, "-exact_artifact_path=", 21) == 0)
      return 0;
  arguments.insert(arguments.begin() + 1, prefix.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}
