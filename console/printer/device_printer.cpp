#include "console/printer/device_printer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {

namespace {

constexpr int JobBufferSize = 16 * 1024;

// Opened afresh for each job, so a printer plugged in after start-up is found and a file
// is not created until something is printed. Opened without blocking, so a device that
// is not ready or a pipe without a reader fails at once instead of hanging.
class DevicePrinter final : public PrinterOutput {
 public:
  char path[PATH_MAX] = {};
  int stallMillis = 0;

  bool StartJob(PrinterFault& fault) override {
    fill = 0;
    descriptor = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0644);
    return descriptor >= 0 || Fail(fault, "Cannot open", errno);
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
  char buffer[JobBufferSize];

  // Writes the buffer out, waiting for a busy device at most stallMillis at a time.
  bool Flush(PrinterFault& fault) {
    int done = 0;
    while (done < fill) {
      ssize_t wrote = write(descriptor, buffer + done, static_cast<size_t>(fill - done));
      if (wrote >= 0) {
        done += static_cast<int>(wrote);
        continue;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return Fail(fault, "Cannot write to", errno);
      pollfd ready{descriptor, POLLOUT, 0};
      int woke = poll(&ready, 1, stallMillis);
      if (woke == 0) return Fail(fault, "No answer from", ETIMEDOUT);
      if (woke < 0 && errno != EINTR) return Fail(fault, "Cannot write to", errno);
    }
    fill = 0;
    return true;
  }

  bool Fail(PrinterFault& fault, const char* what, int error) {
    char text[PATH_MAX + 128];
    std::snprintf(text, sizeof text, "%s the printer %s: %s.", what, path, std::strerror(error));
    SetText(fault, text);
    return false;
  }
};

DevicePrinter device;

}  // namespace

PrinterOutput* OpenDevicePrinter(const char* path, int stallMillis) {
  std::snprintf(device.path, sizeof device.path, "%s", path);
  device.stallMillis = stallMillis;
  return &device;
}

}  // namespace console
