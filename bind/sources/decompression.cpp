#include "bind/sources/decompression.h"

#include <bzlib.h>
#include <lzma.h>
#define ZLIB_CONST  // the input to inflate as const bytes
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <cstdint>
#include <new>

#include "bind/bind_fault.h"

namespace bind {

namespace {

constexpr size_t TextBlockSize = 65536;
constexpr uint64_t XzMemoryLimit = uint64_t{256} << 20;  // xz -9 needs 65 MiB

struct Magic {
  std::string_view bytes;  // '?' stands for a digit 1 to 9
  const char* compression;
};

// How a file starts. bzip2 is told by its first block, or by the end of an empty stream,
// so that a text starting "BZh" is not taken for it.
constexpr Magic FileMagics[] = {
    {"\x1F\x8B", "gzip"},
    {"BZh?1AY&SY", "bzip2"},
    {"BZh?\x17rE8P\x90", "bzip2"},
    {std::string_view("\xFD" "7zXZ\0", 6), "xz"},
    {"\x28\xB5\x2F\xFD", "zstd"},
};

// How a further stream starts, after the first: as its tool tells it.
constexpr Magic StreamMagics[] = {
    {"\x1F\x8B", "gzip"},
    {"BZh?", "bzip2"},
    {std::string_view("\xFD" "7zXZ\0", 6), "xz"},
    {"\x28\xB5\x2F\xFD", "zstd"},
    {"\x2A\x4D\x18", "zstd"},  // a skippable frame, after its first byte 0x50..0x5F
};
constexpr size_t LongestStreamMagic = 6;

bool Starts(std::string_view bytes, std::string_view magic) {
  if (bytes.size() < magic.size()) return false;
  for (size_t k = 0; k < magic.size(); ++k)
    if (magic[k] == '?' ? bytes[k] < '1' || bytes[k] > '9' : bytes[k] != magic[k]) return false;
  return true;
}

bool StartsStream(std::string_view bytes, std::string_view compression) {
  for (const Magic& magic : StreamMagics) {
    if (magic.compression != compression) continue;
    if (Starts(bytes, magic.bytes)) return true;
    const bool skippable = magic.bytes.size() == 3;
    if (skippable && !bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 0xF0) == 0x50 &&
        Starts(bytes.substr(1), magic.bytes))
      return true;
  }
  return false;
}

}  // namespace

const char* CompressionOf(std::string_view start) {
  for (const Magic& magic : FileMagics)
    if (Starts(start, magic.bytes)) return magic.compression;
  return nullptr;
}

// One compression's decoder: bytes from in to out, both moved on as far as it went.
struct Decompression::Codec {
  enum class Step { Going, StreamEnd, Damaged };
  virtual ~Codec() = default;
  virtual void Start() = 0;  // a new stream
  virtual Step Decode(std::string_view& in, char*& out, size_t& room, bool inputEnded) = 0;
  std::string damage;  // why, after Damaged
};

namespace {

using Step = Decompression::Codec::Step;

// gzip through zlib, which checks each member's CRC-32 and length.
class GzipCodec final : public Decompression::Codec {
 public:
  // 16 + the largest window: the gzip wrapper only, its header and trailer checked. With
  // the zlib it was built against, starting fails only for want of memory.
  GzipCodec() {
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~GzipCodec() override { inflateEnd(&stream_); }
  void Start() override { inflateReset(&stream_); }
  Step Decode(std::string_view& in, char*& out, size_t& room, bool) override {
    stream_.next_in = reinterpret_cast<const Bytef*>(in.data());
    stream_.avail_in = static_cast<uInt>(in.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(room);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    in.remove_prefix(in.size() - stream_.avail_in);
    out += room - stream_.avail_out;
    room = stream_.avail_out;
    if (result == Z_STREAM_END) return Step::StreamEnd;
    if (result == Z_OK || result == Z_BUF_ERROR) return Step::Going;
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    const std::string_view message = stream_.msg != nullptr ? stream_.msg : "";
    damage = message == "incorrect data check"     ? "its check sum does not match: the data is damaged"
             : message == "incorrect length check" ? "its length does not match: the data is damaged"
             : message.empty()                     ? "it is damaged"
                                                   : "it is damaged (" + std::string(message) + ")";
    return Step::Damaged;
  }

 private:
  z_stream stream_{};
};

class Bzip2Codec final : public Decompression::Codec {
 public:
  Bzip2Codec() { Start(); }
  ~Bzip2Codec() override { BZ2_bzDecompressEnd(&stream_); }
  void Start() override {
    if (started_) BZ2_bzDecompressEnd(&stream_);
    stream_ = {};
    started_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
    if (!started_) throw std::bad_alloc();
  }
  Step Decode(std::string_view& in, char*& out, size_t& room, bool) override {
    stream_.next_in = const_cast<char*>(in.data());  // the library's type; it only reads
    stream_.avail_in = static_cast<unsigned>(in.size());
    stream_.next_out = out;
    stream_.avail_out = static_cast<unsigned>(room);
    const int result = BZ2_bzDecompress(&stream_);
    in.remove_prefix(in.size() - stream_.avail_in);
    out += room - stream_.avail_out;
    room = stream_.avail_out;
    if (result == BZ_STREAM_END) return Step::StreamEnd;
    if (result == BZ_OK) return Step::Going;
    if (result == BZ_MEM_ERROR) throw std::bad_alloc();
    damage = result == BZ_DATA_ERROR ? "its check sum does not match: the data is damaged" : "it is damaged";
    return Step::Damaged;
  }

 private:
  bz_stream stream_{};
  bool started_ = false;
};

class XzCodec final : public Decompression::Codec {
 public:
  XzCodec() { Start(); }
  ~XzCodec() override { lzma_end(&stream_); }
  void Start() override {
    if (lzma_stream_decoder(&stream_, XzMemoryLimit, 0) != LZMA_OK) throw std::bad_alloc();
  }
  Step Decode(std::string_view& in, char*& out, size_t& room, bool inputEnded) override {
    stream_.next_in = reinterpret_cast<const uint8_t*>(in.data());
    stream_.avail_in = in.size();
    stream_.next_out = reinterpret_cast<uint8_t*>(out);
    stream_.avail_out = room;
    const lzma_ret result = lzma_code(&stream_, inputEnded ? LZMA_FINISH : LZMA_RUN);
    in.remove_prefix(in.size() - stream_.avail_in);
    out += room - stream_.avail_out;
    room = stream_.avail_out;
    switch (result) {
      case LZMA_STREAM_END:
        return Step::StreamEnd;
      case LZMA_OK:
      case LZMA_BUF_ERROR:
        return Step::Going;
      case LZMA_MEM_ERROR:
        throw std::bad_alloc();
      case LZMA_MEMLIMIT_ERROR:
        damage = "it needs more than " + std::to_string(XzMemoryLimit >> 20) + " MiB of memory to decode";
        return Step::Damaged;
      case LZMA_OPTIONS_ERROR:
        damage = "it uses options this decoder does not know";
        return Step::Damaged;
      default:
        damage = "it is damaged";
        return Step::Damaged;
    }
  }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
};

class ZstdCodec final : public Decompression::Codec {
 public:
  ZstdCodec() : stream_(ZSTD_createDStream()) {
    if (stream_ == nullptr) throw std::bad_alloc();
  }
  ~ZstdCodec() override { ZSTD_freeDStream(stream_); }
  void Start() override { ZSTD_DCtx_reset(stream_, ZSTD_reset_session_only); }
  Step Decode(std::string_view& in, char*& out, size_t& room, bool) override {
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out, room, 0};
    const size_t result = ZSTD_decompressStream(stream_, &output, &input);
    in.remove_prefix(input.pos);
    out += output.pos;
    room -= output.pos;
    if (ZSTD_isError(result)) {
      if (ZSTD_getErrorCode(result) == ZSTD_error_memory_allocation) throw std::bad_alloc();
      damage = "it is damaged (" + std::string(ZSTD_getErrorName(result)) + ")";
      return Step::Damaged;
    }
    return result == 0 ? Step::StreamEnd : Step::Going;
  }

 private:
  ZSTD_DStream* stream_;
};

std::unique_ptr<Decompression::Codec> CodecFor(std::string_view compression) {
  if (compression == "gzip") return std::make_unique<GzipCodec>();
  if (compression == "bzip2") return std::make_unique<Bzip2Codec>();
  if (compression == "xz") return std::make_unique<XzCodec>();
  return std::make_unique<ZstdCodec>();
}

}  // namespace

Decompression::Decompression(const char* compression, RawBytes& raw, const std::string& shown)
    : compression_(compression), raw_(raw), shown_(shown), codec_(CodecFor(compression)), text_(TextBlockSize) {}

Decompression::~Decompression() = default;

void Decompression::Fail(const std::string& reason) const {
  throw BindFault{shown_ + ": the " + compression_ + " data cannot be read: " + reason};
}

void Decompression::Refill() {
  window_ = raw_.ReadRaw();
  rawEnded_ = window_.empty();
}

// At least size bytes in the window, or all that is left.
void Decompression::Fill(size_t size) {
  while (window_.size() < size && !rawEnded_) {
    std::string joined(window_);
    const std::string_view more = raw_.ReadRaw();
    rawEnded_ = more.empty();
    joined.append(more);
    joined_.swap(joined);
    window_ = joined_;
  }
}

// After a stream: zeros are padding; what follows must start another stream, or it is
// left out, counted to the end of the file. False when there is no other stream.
bool Decompression::NextStream() {
  for (;;) {
    while (!window_.empty() && window_.front() == '\0') window_.remove_prefix(1);
    if (!window_.empty() || rawEnded_) break;
    Refill();
  }
  if (window_.empty()) return false;
  Fill(LongestStreamMagic);
  if (!StartsStream(window_, compression_)) {
    for (leftOut_ = window_.size(); !rawEnded_; leftOut_ += window_.size()) Refill();
    window_ = {};
    return false;
  }
  codec_->Start();
  betweenStreams_ = false;
  return true;
}

std::string_view Decompression::Read() {
  char* out = text_.data();
  size_t room = text_.size();
  while (!ended_ && room == text_.size()) {
    if (betweenStreams_ && !NextStream()) {
      ended_ = true;
      break;
    }
    if (window_.empty() && !rawEnded_) Refill();
    const size_t before = window_.size(), roomBefore = room;
    const Codec::Step step = codec_->Decode(window_, out, room, rawEnded_);
    if (step == Codec::Step::Damaged) Fail(codec_->damage);
    if (step == Codec::Step::StreamEnd) {
      betweenStreams_ = true;
    } else if (window_.size() == before && room == roomBefore && window_.empty() && rawEnded_) {
      Fail("truncated " + compression_ + " input");  // it waits for bytes that never come
    }
  }
  return {text_.data(), text_.size() - room};
}

}  // namespace bind
