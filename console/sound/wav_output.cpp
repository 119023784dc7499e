#include "console/sound/wav_output.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/backend.h"
#include "console/system/device_wait.h"
#include "console/system/monotonic_clock.h"
#include "console/sound/square_wave.h"

namespace console {

namespace {

// Room for hours of cues: a key click keeps three changes, a sweep sixty-one. Autoscroll
// at reading speeds clicks for longer than the file can hold before it fills; at its
// fastest, for about half an hour. 768 KB, in memory only as it fills.
constexpr int ChangeCapacity = 1 << 17;
// The file stays below the 4 GiB that a WAV header can describe (about six hours).
constexpr long long MostSamples = 1000000000;
constexpr int ChunkSamples = 4096;
// A pipe's reader that takes nothing for this long is given up, so the exit goes on.
constexpr int StallMillis = 3000;
// After a break the writing goes on for this long at most, so that the break still ends
// the program within a second; a file cut short then says in its header where it ends.
constexpr int BreakWriteMillis = 500;

// The tone changes to render at exit: the sample each falls on, counted from the first
// change, and its audible tone.
uint32_t changeSamples[ChangeCapacity];
uint16_t changeHertz[ChangeCapacity];

void PutLittleEndian(unsigned char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

class WavOutput final : public SoundOutput {
 public:
  bool open = false;
  bool pathTooLong = false;
  char path[PATH_MAX] = {};

  void Start() {
    open = true;
    started = false;
    changeCount = 0;
    runStart = 0;
    hertzBefore = 0;
    endSample = 0;
    stopped = nullptr;
  }

  void Tone(long long atMicros, int hertz) override {
    if (!open || stopped != nullptr) return;
    if (!started) {
      started = true;
      origin = atMicros;
    }
    long long sample = SampleAtOffset(atMicros - origin);
    if (sample > MostSamples) {
      Stop(MostSamples, "a WAV file holds no more");
      return;
    }
    if (sample > endSample) {
      endSample = sample;
      runStart = changeCount;
      hertzBefore = changeCount > 0 ? changeHertz[changeCount - 1] : 0;
    }
    Keep(AudibleHertz(hertz));
  }

  // Called at exit, after the terminal has been given back: a destination that cannot be
  // written is named on standard error in one line, and the exit goes on. So is the time
  // where the file stops when more was played than it holds.
  void Close() override {
    if (!open) return;
    open = false;
    breakDeadline = 0;
    cut = false;
    descriptor = OpenDestination();
    if (descriptor < 0) return;
    Write();
    if (close(descriptor) != 0 && !failed) Refuse(std::strerror(errno));
    descriptor = -1;
    if (stopped != nullptr && !failed) {
      long long seconds = endSample / SampleRate;
      std::fprintf(stderr, "folio: the sound written to %s stops after %lld:%02lld:%02lld: %s\n", path, seconds / 3600,
                   seconds / 60 % 60, seconds % 60, stopped);
    }
  }

 private:
  bool started = false;
  long long origin = 0;  // the stamp of the first change
  int changeCount = 0;
  // The changes kept at endSample begin at runStart; hertzBefore sounds up to it.
  int runStart = 0;
  int hertzBefore = 0;
  long long endSample = 0;  // where the file ends: the latest change
  const char* stopped = nullptr;  // why changes stopped being kept, if they did
  int descriptor = -1;
  bool failed = false;
  bool isFile = false;
  long long breakDeadline = 0;  // once a break is seen: when the writing stops
  bool cut = false;             // the writing stopped there
  unsigned char bytes[ChunkSamples * 2];
  int16_t samples[ChunkSamples];

  // Keeps a change at endSample as the fewest changes that sound the same: none for the
  // tone that sounds already, the tone itself when it differs from the one before the
  // sample, and another tone then that one when the changes come back to it (a change
  // starts a fresh half-wave, so it is not the same as no change).
  void Keep(int hertz) {
    if (hertz != hertzBefore) {
      changeCount = runStart;
      Append(hertz);
    } else if (changeCount - runStart == 1) {
      Append(hertz);
    }
  }

  void Append(int hertz) {
    if (changeCount == ChangeCapacity) {
      Stop(endSample, "it holds no more tone changes");
      return;
    }
    changeSamples[changeCount] = static_cast<uint32_t>(endSample);
    changeHertz[changeCount] = static_cast<uint16_t>(hertz);
    ++changeCount;
  }

  // The file ends at sample: what came before it is kept, what comes after is not.
  void Stop(long long sample, const char* reason) {
    endSample = sample;
    stopped = reason;
  }

  void Refuse(const char* reason) {
    failed = true;
    std::fprintf(stderr, "folio: cannot write the sound to %s%s: %s\n", path, pathTooLong ? "..." : "", reason);
  }

  // A regular file, or a pipe that has a reader; opened without blocking, so a pipe that
  // nobody reads, or a device that is not ready, cannot hold up the exit.
  int OpenDestination() {
    failed = false;
    if (pathTooLong) {
      Refuse(std::strerror(ENAMETOOLONG));
      return -1;
    }
    struct stat found;
    if (stat(path, &found) == 0 && !S_ISREG(found.st_mode) && !S_ISFIFO(found.st_mode)) {
      Refuse("it is neither a file nor a pipe");
      return -1;
    }
    int opened = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (opened < 0) {
      Refuse(errno == ENXIO ? "nothing reads from that pipe" : std::strerror(errno));
      return -1;
    }
    if (fstat(opened, &found) != 0 || (!S_ISREG(found.st_mode) && !S_ISFIFO(found.st_mode))) {
      close(opened);
      Refuse("it is neither a file nor a pipe");
      return -1;
    }
    isFile = S_ISREG(found.st_mode);
    return opened;
  }

  // Whether the writing goes on after a break: only while its short time lasts. The end
  // is quiet, so that the break ends the program as a break does.
  bool GoesOnAfterBreak() {
    if (!breakRequested) return true;
    if (breakDeadline == 0) breakDeadline = DeviceDeadline(BreakWriteMillis);
    if (MonotonicMicros() < breakDeadline) return true;
    cut = true;
    return false;
  }

  // A pipe's wait for room after a break, until the break's time is over.
  bool WaitAfterBreak() {
    if (!GoesOnAfterBreak()) return false;
    pollfd room{descriptor, POLLOUT, 0};
    poll(&room, 1, static_cast<int>((breakDeadline - MonotonicMicros() + 999) / 1000));
    return true;
  }

  // Writes all of data, waiting for a pipe's reader to take it; after a failure nothing
  // more is written. After a break it writes for a short time more, without a report.
  void Put(const unsigned char* data, size_t count) {
    long long deadline = DeviceDeadline(StallMillis);
    while (count > 0 && !failed && !cut) {
      ssize_t wrote = write(descriptor, data, count);
      if (wrote > 0) {
        data += wrote;
        count -= static_cast<size_t>(wrote);
        deadline = DeviceDeadline(StallMillis);
        continue;
      }
      if (wrote < 0 && errno != EINTR && errno != EAGAIN) {
        Refuse(std::strerror(errno));
        return;
      }
      switch (WaitToWrite(descriptor, deadline)) {
        case DeviceWait::Ready: break;
        case DeviceWait::Broken:
          if (!WaitAfterBreak()) return;
          break;
        case DeviceWait::TimedOut: {
          char reason[64];
          std::snprintf(reason, sizeof reason, "its reader took nothing for %d s", StallMillis / 1000);
          Refuse(reason);
          return;
        }
      }
    }
  }

  static constexpr int HeaderSize = 44;

  static void FillHeader(unsigned char (&header)[HeaderSize], long long sampleCount) {
    uint32_t dataBytes = static_cast<uint32_t>(sampleCount * 2);
    const unsigned char start[HeaderSize] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                             16, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0,
                                             'd', 'a', 't', 'a', 0, 0, 0, 0};
    std::memcpy(header, start, HeaderSize);
    PutLittleEndian(header + 4, 36 + dataBytes, 4);
    PutLittleEndian(header + 24, SampleRate, 4);
    PutLittleEndian(header + 28, SampleRate * 2, 4);
    PutLittleEndian(header + 40, dataBytes, 4);
  }

  void WriteHeader(long long sampleCount) {
    unsigned char header[HeaderSize];
    FillHeader(header, sampleCount);
    Put(header, sizeof header);
  }

  // A file cut short by a break: its header names the samples it holds, whole ones.
  void EndCutFile() {
    struct stat found;
    if (!isFile || fstat(descriptor, &found) != 0 || found.st_size < HeaderSize) return;
    const long long held = (found.st_size - HeaderSize) / 2;
    unsigned char header[HeaderSize];
    FillHeader(header, held);
    if (ftruncate(descriptor, HeaderSize + held * 2) != 0 || pwrite(descriptor, header, sizeof header, 0) != HeaderSize)
      failed = true;
  }

  // Renders the wave up to sample until.
  void RenderUpTo(SquareWave& wave, long long& written, long long until) {
    while (written < until && !failed && GoesOnAfterBreak()) {
      int count = until - written < ChunkSamples ? static_cast<int>(until - written) : ChunkSamples;
      RenderSquareWave(wave, samples, count);
      for (int i = 0; i < count; ++i) PutLittleEndian(bytes + 2 * i, static_cast<uint16_t>(samples[i]), 2);
      Put(bytes, 2 * static_cast<size_t>(count));
      written += count;
    }
  }

  // The samples from the first change to the last, each change at its own sample.
  void Write() {
    WriteHeader(endSample);
    SquareWave wave;
    long long written = 0;
    for (int i = 0; i < changeCount; ++i) {
      RenderUpTo(wave, written, changeSamples[i]);
      SetTone(wave, changeHertz[i]);
    }
    RenderUpTo(wave, written, endSample);
    if (cut) EndCutFile();
  }
};

WavOutput wavOutput;

}  // namespace

SoundOutput* OpenWavOutput(const char* path) {
  int length = std::snprintf(wavOutput.path, sizeof wavOutput.path, "%s", path);
  wavOutput.pathTooLong = length >= static_cast<int>(sizeof wavOutput.path);
  wavOutput.Start();
  return &wavOutput;
}

}  // namespace console
