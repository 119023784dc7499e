#pragma once
// Bytes read in pieces from somewhere (a file, a member of a zip container, a literal in a
// test), for the sources that parse what they read.
#include <string_view>

namespace bind {

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // The next piece; empty at the end. A piece stays valid until the next call. A read
  // that fails throws a BindFault naming the file.
  virtual std::string_view Next() = 0;
};

// The bytes of one string, in pieces of at most pieceSize (tests use small pieces to
// cut characters and tags apart).
class StringInput final : public ByteInput {
 public:
  explicit StringInput(std::string_view bytes, size_t pieceSize = 65536) : bytes_(bytes), pieceSize_(pieceSize) {}
  std::string_view Next() override {
    const std::string_view piece = bytes_.substr(0, pieceSize_);
    bytes_.remove_prefix(piece.size());
    return piece;
  }

 private:
  std::string_view bytes_;
  size_t pieceSize_;
};

}  // namespace bind
