#pragma once
// One FILE of the command line, opened for reading: a path, or "-" for standard input.
// Compressed text (gzip, bzip2, xz, zstd, told by its first bytes) is read decompressed.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace bind {

class InputFile {
 public:
  // Opens path; a fault (BindFault) names the file and says why it cannot be read.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The file as the command line gave it ("-" for standard input).
  const std::string& Path() const;
  // The file as messages name it ("standard input" for "-").
  const std::string& Shown() const;
  bool IsStandardInput() const;
  // The compression the text was read through ("gzip", "bzip2", "xz", "zstd"); empty for none.
  const std::string& Compression();
  // How many bytes after the compressed data, beginning no other stream of it, were left
  // out; known once Read has come to the end.
  unsigned long long LeftOut() const;
  // The file's identity (device and inode), to know it again in the book folder.
  unsigned long long Device() const;
  unsigned long long Inode() const;
  // The first bytes of the text, after decompression: 64 KiB or a little more, fewer only
  // when the text is shorter. Read() then gives them again from the start.
  std::string_view FirstBytes();
  // The next bytes of the text, after decompression; empty at its end. A read that fails
  // (or compressed data damaged or cut short) is a fault naming the file.
  std::string_view Read();

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};

}  // namespace bind
