/*
 * Opens a book as a zip through libzip and hands out its members as streams of pieces, while
 * holding the total inflated to one budget. The constructor derives that budget from the file's
 * size. Names go through Locate, exact first and then folded. Open refuses a member whose declared
 * size is already too large, and the stream it returns charges each piece as it is read, so all
 * streams of one container share the budget. A stream refers back to its container and must not
 * outlive it.
 */
#include "bind/sources/epub_container.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "bind/bind_fault.h"

namespace bind {

namespace {

// A book of 10,000 bytes may inflate to 640,000 bytes in all; from 32 MiB upwards the ceiling
// decides.
constexpr long long InflationFactor = 64;
constexpr long long InflationCeiling = 2LL * 1024 * 1024 * 1024;
constexpr size_t PieceSize = 64 * 1024;

std::string ZipMessage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  std::string message = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!message.empty()) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  return message;
}

}  // namespace

struct EpubContainer::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    // Closes without writing anything back. The pointer is still null when zip_open failed and the
    // constructor threw.
    if (zip != nullptr) zip_discard(zip);
  }
};

class EpubContainer::MemberInput final : public ByteInput {
 public:
  MemberInput(EpubContainer& container, zip_file_t* file, std::string name)
      : container_(container), file_(file), name_(std::move(name)), buffer_(PieceSize) {}
  // The stream owns its file handle, hence no copying: a copy would close it twice.
  ~MemberInput() { zip_fclose(file_); }
  MemberInput(const MemberInput&) = delete;
  MemberInput& operator=(const MemberInput&) = delete;

  // The first pieces are small, so that a reader that stops early (at a document's first
  // heading) inflates little; they grow to PieceSize.
  std::string_view Next() override {
    // The sizes asked for run 4096, 8192, 16384, 32768, then stay at 65536. At the member's end
    // the view is empty. A view lasts only until the next call, which reuses the buffer.
    const zip_int64_t count = zip_fread(file_, buffer_.data(), pieceSize_);
    pieceSize_ = std::min(pieceSize_ * 2, buffer_.size());
    if (count < 0)
      throw BindFault{container_.shown_ + ": " + name_ + ": " + zip_error_strerror(zip_file_get_error(file_))};
    // Charged by what was really inflated, so a false declared size gains at most one piece beyond
    // the budget.
    container_.Spend(count, name_);
    return std::string_view(buffer_.data(), static_cast<size_t>(count));
  }

 private:
  EpubContainer& container_;
  zip_file_t* file_;
  std::string name_;
  std::vector<char> buffer_;
  size_t pieceSize_ = 4096;
};

EpubContainer::EpubContainer(const std::string& path, const std::string& shown)
    : shown_(shown), archive_(std::make_unique<Archive>()) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw BindFault{shown + ": " + std::strerror(errno)};
  budget_ = std::min(InflationFactor * static_cast<long long>(status.st_size), InflationCeiling);
  int error = 0;
  archive_->zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive_->zip == nullptr) throw BindFault{shown + ": broken zip container: " + ZipMessage(error)};
}

// Defined here, where Archive is complete, as the unique_ptr needs to delete it.
EpubContainer::~EpubContainer() = default;

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// libzip finds an exact name by a hash, but one in another letter case by going through
// every name: the names are folded once, so that a book of many files naming many that
// are missing costs no more than their number.
long long EpubContainer::Locate(const std::string& name) const {
  const zip_int64_t index = zip_name_locate(archive_->zip, name.c_str(), 0);
  if (index >= 0) return index;
  if (folded_.empty()) {
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t k = 0; k < count; ++k)
      if (const char* entry = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(k), 0); entry != nullptr)
        folded_.emplace(FoldedName(entry), k);
    folded_.emplace("", -1);  // made, even for an empty container
  }
  const auto found = folded_.find(FoldedName(name));
  return found != folded_.end() ? found->second : -1;
}

std::string EpubContainer::FirstEndingIn(std::string_view ending) const {
  const std::string folded = FoldedName(ending);
  const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
  for (zip_int64_t k = 0; k < count; ++k) {
    const char* entry = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(k), 0);
    if (entry != nullptr && FoldedName(entry).ends_with(folded)) return entry;
  }
  return "";
}

bool EpubContainer::Has(const std::string& name) const { return !name.empty() && Locate(name) >= 0; }

void EpubContainer::Spend(long long bytes, const std::string& name) {
  budget_ -= bytes;
  // Spending exactly the whole budget is allowed; one byte more is refused.
  if (budget_ < 0)
    throw BindFault{shown_ + ": " + name + " inflates past 64 times the book's size (or 2 GiB): refused as a zip bomb"};
}

std::unique_ptr<ByteInput> EpubContainer::Open(const std::string& name) {
  const long long index = Locate(name);
  if (index < 0) throw BindFault{shown_ + ": " + name + " is missing from the container"};
  zip_stat_t status;
  zip_stat_init(&status);
  // Only a declared size above what is left is spent here, which makes Spend throw before anything
  // is inflated. One that fits is not charged yet, or Next would charge it again. The cap of one
  // byte over the ceiling keeps the cast in range and still exceeds any budget.
  if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &status) == 0 &&
      (status.valid & ZIP_STAT_SIZE) != 0 && status.size > static_cast<zip_uint64_t>(std::max(budget_, 0LL)))
    Spend(static_cast<long long>(std::min<zip_uint64_t>(status.size, InflationCeiling + 1)), name);
  zip_file_t* file = zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) throw BindFault{shown_ + ": " + name + ": " + zip_strerror(archive_->zip)};
  return std::make_unique<MemberInput>(*this, file, name);
}

long long EpubContainer::Size(const std::string& name) const {
  const long long index = Locate(name);
  zip_stat_t status;
  zip_stat_init(&status);
  if (index < 0 || zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &status) != 0 ||
      (status.valid & ZIP_STAT_SIZE) == 0)
    return 0;
  return static_cast<long long>(std::min<zip_uint64_t>(status.size, InflationCeiling));
}

}  // namespace bind
