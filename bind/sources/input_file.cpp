/*
 * Reads a file or standard input as a stream of text bytes, undoing compression on the way. The
 * constructor opens and checks the descriptor but reads nothing; the first call of Compression,
 * FirstBytes or Read makes Open look at the leading bytes and choose between a Decompression and
 * the bytes as they are. What was taken early for such a look is kept and handed out again once:
 * rawStart for the raw bytes, first for the text. FirstBytes has to come before the first Read,
 * since it collects from wherever the text then stands.
 */
#include "bind/sources/input_file.h"
#include "console/system/shown_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bind/bind_fault.h"
#include "bind/sources/decompression.h"

namespace bind {

namespace {

constexpr size_t BlockSize = 65536;
constexpr size_t FirstBytesSize = 65536;

}  // namespace

struct InputFile::Reading final : RawBytes {
  std::string path, shown;
  int descriptor = -1;
  struct stat status {};
  bool opened = false;                  // the compression decided, the first bytes read
  std::string compression;
  std::string rawStart;                 // the file's first bytes, read to tell its compression
  bool rawStartGiven = false;
  std::unique_ptr<Decompression> decompression;
  std::vector<char> rawBlock = std::vector<char>(BlockSize);   // the file's bytes as read
  std::string first;                    // the first bytes of the text
  bool firstGiven = false;
  bool firstRead = false;

  Reading() = default;
  // A copy would close the same descriptor a second time.
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  // Here rather than in InputFile's destructor, so that a constructor that throws
  // closes what it opened too.
  ~Reading() {
    // Leaves standard input open, and passes over the -1 of an open that failed.
    if (descriptor > STDIN_FILENO) close(descriptor);
  }

  [[noreturn]] void Fail(int errorNumber) const {
    throw BindFault{"cannot read " + shown + ": " + std::strerror(errorNumber)};
  }

  // The next bytes of the file itself; empty at its end.
  std::string_view ReadRaw() override {
    if (!rawStartGiven) {
      rawStartGiven = true;
      // An empty view means the end to whoever reads, so an empty start is passed over and the
      // descriptor asked instead.
      if (!rawStart.empty()) return rawStart;
    }
    return ReadDescriptor();
  }

  std::string_view ReadDescriptor() {
    for (;;) {
      // The view given back points into rawBlock and holds until the next read overwrites it. A
      // read broken off by a signal (EINTR) is tried again.
      const ssize_t got = read(descriptor, rawBlock.data(), rawBlock.size());
      if (got >= 0) return {rawBlock.data(), static_cast<size_t>(got)};
      if (errno != EINTR) Fail(errno);
    }
  }

  void Open() {
    if (opened) return;
    opened = true;
    // A pipe may give fewer bytes than the magic needs, so reading goes on until there are enough
    // or the input ends. A whole block may land in rawStart; ReadRaw gives all of it again.
    while (rawStart.size() < CompressionMagicLength) {
      const std::string_view bytes = ReadDescriptor();
      if (bytes.empty()) break;
      rawStart.append(bytes);
    }
    const char* found = CompressionOf(rawStart);
    if (found == nullptr) return;
    compression = found;
    decompression = std::make_unique<Decompression>(found, *this, shown);
  }

  // The next bytes of the text; empty at its end.
  std::string_view TextRead() {
    Open();
    return decompression != nullptr ? decompression->Read() : ReadRaw();
  }
};

InputFile::InputFile(const std::string& path) : reading_(std::make_unique<Reading>()) {
  Reading& reading = *reading_;
  reading.path = path;
  reading.shown = path == "-" ? "standard input" : console::ShownName(path);
  reading.descriptor = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reading.descriptor < 0) reading.Fail(errno);
  if (fstat(reading.descriptor, &reading.status) != 0) reading.Fail(errno);
  // Opening a directory for reading succeeds, so it is refused here rather than at the first read.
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

unsigned long long InputFile::LeftOut() const {
  return reading_->decompression != nullptr ? reading_->decompression->LeftOut() : 0;
}

std::string_view InputFile::FirstBytes() {
  Reading& reading = *reading_;
  if (!reading.firstRead) {
    reading.firstRead = true;
    // Whole blocks are appended, so the result may pass 64 KiB: with 65,000 bytes held, one more
    // block is still taken.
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
