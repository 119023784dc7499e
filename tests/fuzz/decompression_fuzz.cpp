// Any bytes as compressed data of the kind the first byte chooses, given in pieces of a
// size the second byte gives: nothing but a BindFault comes out of the decoding, each read
// gives at most a block, and no more bytes are left out than were given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bind/bind_fault.h"
#include "bind/sources/decompression.h"

namespace {

class Pieces final : public bind::RawBytes {
 public:
  Pieces(std::string_view bytes, size_t size) : bytes_(bytes), size_(size) {}
  std::string_view ReadRaw() override {
    const std::string_view piece = bytes_.substr(0, size_);
    bytes_.remove_prefix(piece.size());
    return piece;
  }

 private:
  std::string_view bytes_;
  size_t size_;
};

constexpr const char* Compressions[] = {"gzip", "bzip2", "xz", "zstd"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  Pieces pieces(bytes, data[1] % 128 + 1);
  bind::Decompression decompression(Compressions[data[0] % 4], pieces, "fuzz");
  try {
    for (std::string_view text = decompression.Read(); !text.empty(); text = decompression.Read())
      if (text.size() > 65536) std::abort();
  } catch (const bind::BindFault&) {
    return 0;
  }
  if (decompression.LeftOut() > bytes.size()) std::abort();
  return 0;
}
