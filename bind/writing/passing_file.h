#pragma once
// A file written into the book folder under a passing name of its own, made new for this
// run (never through a link, never over a file there), with the modes the umask leaves;
// renamed into place by the commit, removed after a fault or a break.
#include <string>
#include <string_view>

#include "bind/conversion/line_wrapping.h"

namespace bind {

class PassingFile final : public LineOutput {
 public:
  // Makes the file in folder (a descriptor open on it); shown names what it becomes in
  // the messages of its faults (e.g. "book/01notes.txt").
  PassingFile(int folder, std::string shown);
  ~PassingFile();
  PassingFile(const PassingFile&) = delete;
  PassingFile& operator=(const PassingFile&) = delete;

  void Write(std::string_view bytes);
  // Writes line and a CR LF.
  void TakeLine(std::string_view line) override;
  // Writes out what is held, syncs it to the disk and closes the file; a failed write is
  // a fault.
  void Close();
  const std::string& Name() const { return name_; }
  bool IsEmpty() const { return empty_; }

 private:
  void Flush();
  void WriteOut(std::string_view bytes);
  int descriptor_ = -1;
  std::string name_;
  std::string shown_;
  std::string buffer_;  // of its full size from the start; held_ bytes of it are in use
  size_t held_ = 0;
  bool empty_ = true;
};

}  // namespace bind
