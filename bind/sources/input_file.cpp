#include "bind/sources/input_file.h"
#include "console/system/shown_names.h"

#include <archive.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define ZLIB_CONST  // the input to inflate as const bytes
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bind/bind_fault.h"

namespace bind {

namespace {

constexpr size_t BlockSize = 65536;
constexpr size_t FirstBytesSize = 65536;
constexpr size_t LongestMagic = 10;

struct Compressor {
  std::string_view magic;
  const char* name;
};

constexpr Compressor compressors[] = {
    {"\x1F\x8B", "gzip"},
    {"BZh?1AY&SY", "bzip2"},  // '?' the block size, a digit
    {std::string_view("\xFD" "7zXZ\0", 6), "xz"},
    {"\x28\xB5\x2F\xFD", "zstd"},
};

// Whether bytes start with magic, where '?' stands for a digit 1 to 9.
bool Starts(std::string_view bytes, std::string_view magic) {
  if (bytes.size() < magic.size()) return false;
  for (size_t k = 0; k < magic.size(); ++k)
    if (magic[k] == '?' ? bytes[k] < '1' || bytes[k] > '9' : bytes[k] != magic[k]) return false;
  return true;
}

}  // namespace

struct InputFile::Reading {
  std::string path, shown;
  int descriptor = -1;
  struct stat status {};
  bool opened = false;                  // the compression decided, the first bytes read
  std::string compression;
  std::string rawStart;                 // the file's first bytes, read to tell its compression
  bool rawStartGiven = false;
  archive* decompressor = nullptr;      // bzip2, xz and zstd
  bool decompressedEmpty = false;
  // gzip goes through zlib, which checks each member's CRC-32 and length; libarchive's
  // gzip filter checks neither, so damaged text would be taken as it came out.
  z_stream inflating{};
  bool inflatingStarted = false;
  bool memberEnded = false;             // at the end of one gzip member, another may follow
  bool rawEnded = false;
  std::vector<char> rawBlock = std::vector<char>(BlockSize);   // the file's bytes as read
  std::vector<char> textBlock;                                // decompressed, when compressed
  std::string first;                    // the first bytes of the text
  bool firstGiven = false;
  bool firstRead = false;

  Reading() = default;
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  // Here rather than in InputFile's destructor, so that a constructor that throws
  // closes what it opened too.
  ~Reading() {
    if (decompressor != nullptr) archive_read_free(decompressor);
    if (inflatingStarted) inflateEnd(&inflating);
    if (descriptor > STDIN_FILENO) close(descriptor);
  }

  [[noreturn]] void Fail(int errorNumber) const {
    throw BindFault{"cannot read " + shown + ": " + std::strerror(errorNumber)};
  }

  // The next bytes of the file itself; empty at its end.
  std::string_view RawRead() {
    if (!rawStartGiven) {
      rawStartGiven = true;
      if (!rawStart.empty()) return rawStart;
    }
    return ReadDescriptor();
  }

  std::string_view ReadDescriptor() {
    for (;;) {
      const ssize_t got = read(descriptor, rawBlock.data(), rawBlock.size());
      if (got >= 0) return {rawBlock.data(), static_cast<size_t>(got)};
      if (errno != EINTR) Fail(errno);
    }
  }

  static la_ssize_t ArchiveRead(archive* decompressing, void* data, const void** buffer) {
    Reading& reading = *static_cast<Reading*>(data);
    try {
      const std::string_view bytes = reading.RawRead();
      *buffer = bytes.data();
      return static_cast<la_ssize_t>(bytes.size());
    } catch (const BindFault& fault) {
      archive_set_error(decompressing, EIO, "%s", fault.message.c_str());
      return -1;
    }
  }

  [[noreturn]] void FailDecompressing() const {
    const char* reason = archive_error_string(decompressor);
    if (archive_errno(decompressor) == EIO && reason != nullptr) throw BindFault{reason};
    if (archive_errno(decompressor) == ENOMEM) throw std::bad_alloc();  // the decoder's own tables
    std::string said = reason != nullptr ? reason : "it is damaged or cut short";
    for (size_t at = said.find("  "); at != std::string::npos; at = said.find("  ", at)) said.erase(at, 1);
    throw BindFault{shown + ": the " + compression + " data cannot be read: " + said};
  }

  [[noreturn]] void FailInflating(std::string_view reason) const {
    throw BindFault{shown + ": the gzip data cannot be read: " + std::string(reason)};
  }

  // What zlib's message for damaged data says, in this program's words.
  static std::string Damage(const char* zlibMessage) {
    if (zlibMessage == nullptr) return "it is damaged";
    const std::string_view message = zlibMessage;
    if (message == "incorrect data check") return "its check sum does not match: the data is damaged";
    if (message == "incorrect length check") return "its length does not match: the data is damaged";
    return "it is damaged (" + std::string(message) + ")";
  }

  void StartInflating() {
    // 16 + the largest window: the gzip wrapper only, its header and trailer checked. With
    // the zlib it was built against, starting fails only for want of memory.
    if (inflateInit2(&inflating, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
    inflatingStarted = true;
  }

  // The next bytes of the gzip text, its members one after the other; empty at its end.
  std::string_view Inflate() {
    inflating.next_out = reinterpret_cast<Bytef*>(textBlock.data());
    inflating.avail_out = static_cast<uInt>(textBlock.size());
    while (inflating.avail_out == textBlock.size()) {
      if (inflating.avail_in == 0 && !rawEnded) {
        const std::string_view bytes = RawRead();
        rawEnded = bytes.empty();
        inflating.next_in = reinterpret_cast<const Bytef*>(bytes.data());
        inflating.avail_in = static_cast<uInt>(bytes.size());
      }
      if (memberEnded) {
        // Zeros after a member are padding, as blocked writes leave it; anything else
        // must be the next member.
        while (inflating.avail_in > 0 && *inflating.next_in == 0) {
          ++inflating.next_in;
          --inflating.avail_in;
        }
        if (inflating.avail_in == 0) {
          if (rawEnded) break;
          continue;
        }
        inflateReset(&inflating);  // bytes after a member: they must be the next member
        memberEnded = false;
      }
      const int result = inflate(&inflating, Z_NO_FLUSH);
      if (result == Z_STREAM_END) memberEnded = true;
      else if (result == Z_MEM_ERROR) throw std::bad_alloc();
      else if (result == Z_BUF_ERROR && rawEnded) FailInflating("truncated gzip input");
      else if (result != Z_OK && result != Z_BUF_ERROR) FailInflating(Damage(inflating.msg));
    }
    return {textBlock.data(), textBlock.size() - inflating.avail_out};
  }

  void Open() {
    if (opened) return;
    opened = true;
    while (rawStart.size() < LongestMagic) {
      const std::string_view bytes = ReadDescriptor();
      if (bytes.empty()) break;
      rawStart.append(bytes);
    }
    for (const Compressor& compressor : compressors)
      if (Starts(rawStart, compressor.magic)) compression = compressor.name;
    if (compression.empty()) return;
    textBlock.resize(BlockSize);
    if (compression == "gzip") {
      StartInflating();
      return;
    }
    decompressor = archive_read_new();
    if (decompressor == nullptr) throw std::bad_alloc();
    archive_read_support_filter_bzip2(decompressor);
    archive_read_support_filter_xz(decompressor);
    archive_read_support_filter_zstd(decompressor);
    archive_read_support_format_raw(decompressor);
    archive_read_support_format_empty(decompressor);  // the raw format takes no empty text
    archive_entry* entry = nullptr;
    if (archive_read_open(decompressor, this, nullptr, ArchiveRead, nullptr) != ARCHIVE_OK) FailDecompressing();
    const int header = archive_read_next_header(decompressor, &entry);
    if (header == ARCHIVE_EOF) decompressedEmpty = true;
    else if (header != ARCHIVE_OK) FailDecompressing();
  }

  // The next bytes of the text; empty at its end.
  std::string_view TextRead() {
    Open();
    if (inflatingStarted) return Inflate();
    if (decompressor == nullptr) return RawRead();
    if (decompressedEmpty) return {};
    for (;;) {
      const la_ssize_t got = archive_read_data(decompressor, textBlock.data(), textBlock.size());
      if (got >= 0) return {textBlock.data(), static_cast<size_t>(got)};
      if (got != ARCHIVE_RETRY) FailDecompressing();
    }
  }
};

InputFile::InputFile(const std::string& path) : reading_(std::make_unique<Reading>()) {
  Reading& reading = *reading_;
  reading.path = path;
  reading.shown = path == "-" ? "standard input" : console::ShownName(path);
  reading.descriptor = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reading.descriptor < 0) reading.Fail(errno);
  if (fstat(reading.descriptor, &reading.status) != 0) reading.Fail(errno);
  if (S_ISDIR(reading.status.st_mode)) reading.Fail(EISDIR);
}

InputFile::~InputFile() = default;

const std::string& InputFile::Path() const { return reading_->path; }
const std::string& InputFile::Shown() const { return reading_->shown; }
bool InputFile::IsStandardInput() const { return reading_->path == "-"; }
unsigned long long InputFile::Device() const { return reading_->status.st_dev; }
unsigned long long InputFile::Inode() const { return reading_->status.st_ino; }

const std::string& InputFile::Compression() {
  reading_->Open();
  return reading_->compression;
}

std::string_view InputFile::FirstBytes() {
  Reading& reading = *reading_;
  if (!reading.firstRead) {
    reading.firstRead = true;
    while (reading.first.size() < FirstBytesSize) {
      const std::string_view bytes = reading.TextRead();
      if (bytes.empty()) break;
      reading.first.append(bytes);
    }
  }
  return reading.first;
}

std::string_view InputFile::Read() {
  Reading& reading = *reading_;
  if (reading.firstRead && !reading.firstGiven) {
    reading.firstGiven = true;
    if (!reading.first.empty()) return reading.first;
  }
  return reading.TextRead();
}

}  // namespace bind
