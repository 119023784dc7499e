#include "console/printer/device_printer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/system/device_wait.h"
#include "console/printer/reported_name.h"
#include "console/files/text_file.h"

namespace console {

namespace {

constexpr int JobBufferSize = 16 * 1024;

bool SameFile(int one, int other) {
  struct stat first, second;
  return one >= 0 && other >= 0 && fstat(one, &first) == 0 && fstat(other, &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Opened afresh for each job, so a printer plugged in after start-up is found and a file
// is not created until something is printed. Opened without blocking, so a device that
// is not ready or a pipe without a reader fails at once instead of hanging.
class DevicePrinter final : public PrinterOutput {
 public:
  char path[PATH_MAX] = {};
  int jobMillis = 0;

  bool StartJob(const TextFile& source, PrinterFault& fault) override {
    fill = 0;
    jobDeadline = DeviceDeadline(jobMillis);
    descriptor = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0644);
    if (descriptor < 0) return Fail(fault, "Cannot open", errno);
    // Opening a file to append to it leaves it as it was, so nothing is lost yet.
    if (SameFile(descriptor, source.descriptor)) {
      AbandonJob();
      char text[128];
      std::snprintf(text, sizeof text, "The printer %s is the chapter itself.", ShortenedName(path).text);
      SetText(fault, text);
      return false;
    }
    return true;
  }

  bool Write(std::string_view bytes, PrinterFault& fault) override {
    while (!bytes.empty()) {
      if (fill == JobBufferSize && !Flush(fault)) return false;
      size_t room = static_cast<size_t>(JobBufferSize - fill);
      size_t taken = bytes.size() < room ? bytes.size() : room;
      std::memcpy(buffer + fill, bytes.data(), taken);
      fill += static_cast<int>(taken);
      bytes.remove_prefix(taken);
    }
    return true;
  }

  bool FinishJob(PrinterFault& fault) override {
    if (!Flush(fault)) return false;
    int closed = close(descriptor);
    descriptor = -1;
    return closed == 0 || Fail(fault, "Cannot finish writing to", errno);
  }

  void AbandonJob() override {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
    fill = 0;
  }

 private:
  int descriptor = -1;
  int fill = 0;
  long long jobDeadline = 0;
  char buffer[JobBufferSize];

  // Writes the buffer out. A device that has not taken the whole job jobMillis after it
  // began fails it; the deadline is on the monotonic clock, so signals do not prolong it.
  bool Flush(PrinterFault& fault) {
    int done = 0;
    while (done < fill) {
      ssize_t wrote = write(descriptor, buffer + done, static_cast<size_t>(fill - done));
      if (wrote > 0) {
        done += static_cast<int>(wrote);
        continue;
      }
      if (wrote < 0 && errno != EINTR && errno != EAGAIN) return Fail(fault, "Cannot write to", errno);
      switch (WaitToWrite(descriptor, jobDeadline)) {
        case DeviceWait::Ready: break;
        case DeviceWait::Broken:
          SetText(fault, "Printing was broken off.");
          return false;
        case DeviceWait::TimedOut: return Fail(fault, "No answer from", ETIMEDOUT);
      }
    }
    fill = 0;
    return true;
  }

  bool Fail(PrinterFault& fault, const char* what, int error) {
    char text[256];
    std::snprintf(text, sizeof text, "%s the printer %s: %s.", what, ShortenedName(path).text, std::strerror(error));
    SetText(fault, text);
    return false;
  }
};

DevicePrinter device;

}  // namespace

PrinterOutput* OpenDevicePrinter(const char* path, int jobMillis) {
  std::snprintf(device.path, sizeof device.path, "%s", path);
  device.jobMillis = jobMillis;
  return &device;
}

}  // namespace console
