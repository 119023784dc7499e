#pragma once
// Compressed text (gzip, bzip2, xz, zstd) decoded as the compressors' own tools decode it:
// streams one after the other are one text, zeros after a stream are padding, and bytes
// after the last stream that begin no other stream of the kind are left out and counted.
// Each stream's own checks are checked; a compressed file inside is not decoded again.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bind {

// Where the compressed bytes come from; empty at their end.
class RawBytes {
 public:
  virtual std::string_view ReadRaw() = 0;

 protected:
  ~RawBytes() = default;
};

// The compression ("gzip", "bzip2", "xz", "zstd") whose stream the first bytes of a file
// start, or nullptr. Ten bytes are enough to tell, fewer when the file is shorter.
const char* CompressionOf(std::string_view start);
constexpr size_t CompressionMagicLength = 10;

class Decompression {
 public:
  // compression as CompressionOf names it; shown names the file in faults.
  Decompression(const char* compression, RawBytes& raw, const std::string& shown);
  ~Decompression();
  Decompression(const Decompression&) = delete;
  Decompression& operator=(const Decompression&) = delete;

  // The next decoded bytes; empty at the end. Damaged or cut-short data is a BindFault
  // naming the file.
  std::string_view Read();
  // How many bytes after the last stream were left out, once Read has come to the end.
  unsigned long long LeftOut() const { return leftOut_; }

  struct Codec;

 private:
  bool NextStream();
  void Refill();
  void Fill(size_t size);
  [[noreturn]] void Fail(const std::string& reason) const;

  std::string compression_;
  RawBytes& raw_;
  std::string shown_;
  std::unique_ptr<Codec> codec_;
  std::string_view window_;  // raw bytes not yet decoded
  std::string joined_;       // raw bytes joined across reads, to tell a stream's start
  bool rawEnded_ = false;
  bool betweenStreams_ = false;
  bool ended_ = false;
  unsigned long long leftOut_ = 0;
  std::vector<char> text_;
};

}  // namespace bind
