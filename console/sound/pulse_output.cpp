#include "console/sound/pulse_output.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "console/backend.h"
#include "console/system/monotonic_clock.h"
#include "console/sound/pulse_library.h"
#include "console/sound/square_wave.h"

namespace console {

namespace {

constexpr int RingSize = 4096;               // tone changes waiting for the playback thread
constexpr long long BriefAnswerMicros = 100000;
constexpr long long SettleMicros = 2000;     // a stamp this recent may still be on its way
constexpr long long StepMicros = 5000;       // the playback thread's pace
constexpr long long TailMicros = 40000;      // silence that ends a burst (and fills prebuf)
constexpr long long StaleMicros = 250000;    // changes older than this when a burst starts are dropped
constexpr long long CloseWaitMicros = 1000000;
constexpr long long BreakCloseWaitMicros = 200000;  // after a break, which ends within a second
constexpr int ChunkSamples = 1024;
constexpr int Slots = 4;

constexpr uint32_t BytesOf(int milliseconds) { return static_cast<uint32_t>(SampleRate / 1000 * 2 * milliseconds); }

enum class Link { Connecting, Playing, Silent };

class PulseOutput final : public SoundOutput {
 public:
  // Whether this output can be opened: its thread from an earlier opening has ended.
  bool Free() {
    std::lock_guard<std::mutex> hold(mutex);
    return finished;
  }

  void Open(PulseWait how) {
    {
      std::lock_guard<std::mutex> hold(mutex);
      wait = how;
      openedAt = MonotonicMicros();
      head = 0;
      count = 0;
      closing = false;
      finished = false;
      link = Link::Connecting;
    }
    try {
      std::thread(&PulseOutput::Run, this).detach();
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> hold(mutex);
      finished = true;
      link = Link::Silent;
    }
  }

  void Tone(long long atMicros, int hertz) override {
    if (GaveUp()) return;
    {
      std::lock_guard<std::mutex> hold(mutex);
      if (closing || count == RingSize) return;
      ring[(head + count) % RingSize] = {atMicros, hertz};
      ++count;
    }
    wake.notify_one();
  }

  // Unheard once the connection has failed or a brief wait for it is over: the cues
  // are then kept as pauses, not played tone by tone into nothing.
  bool Heard() const override {
    Link now = link.load();
    if (now == Link::Connecting && wait == PulseWait::Briefly && MonotonicMicros() > openedAt + BriefAnswerMicros)
      return false;
    return now != Link::Silent;
  }

  // Lets the thread play what is queued, waiting a bounded time. A thread that still
  // waits for its server is left to end by itself.
  void Close() override {
    Tone(MonotonicMicros(), 0);
    std::unique_lock<std::mutex> hold(mutex);
    if (finished || closing) return;
    closing = true;
    wake.notify_one();
    long long deadline = MonotonicMicros() + (breakRequested ? BreakCloseWaitMicros : CloseWaitMicros);
    while (!finished && link != Link::Silent) {
      long long until = deadline;
      if (wait == PulseWait::Briefly && link == Link::Connecting && openedAt + BriefAnswerMicros < until)
        until = openedAt + BriefAnswerMicros;
      long long now = MonotonicMicros();
      if (now >= deadline) break;
      if (until > now) done.wait_for(hold, std::chrono::microseconds(until - now));
      hold.unlock();
      GaveUp();
      hold.lock();
    }
  }

 private:
  std::mutex mutex;
  std::condition_variable wake;  // a change queued, or closing
  std::condition_variable done;  // the thread ended
  ToneStamp ring[RingSize];
  int head = 0;
  int count = 0;
  bool closing = false;
  bool finished = true;
  PulseWait wait = PulseWait::Briefly;
  long long openedAt = 0;
  std::atomic<Link> link{Link::Silent};
  int16_t samples[ChunkSamples];  // the playback thread's own

  // A brief wait that is over turns the output silent for good.
  bool GaveUp() {
    Link now = link.load();
    if (now == Link::Connecting && !Heard()) link.compare_exchange_strong(now, Link::Silent);
    return link.load() == Link::Silent;
  }

  static pa_simple* Connect(const PulseLibrary& pulse) {
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16LE;
    format.rate = SampleRate;
    format.channels = 1;
    // A small target length keeps the latency low; prebuf must not be 0, or the stream
    // never starts again after the first gap between cues.
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.tlength = BytesOf(30);
    buffer.prebuf = BytesOf(20);
    buffer.minreq = static_cast<uint32_t>(-1);
    buffer.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    return pulse.simpleNew(nullptr, "FOLIOVANTERIUM", PA_STREAM_PLAYBACK, nullptr, "speaker", &format, nullptr, &buffer,
                           &error);
  }

  void Run() {
    long long began = MonotonicMicros();
    const PulseLibrary* pulse = LoadPulseLibrary();
    pa_simple* stream = pulse != nullptr ? Connect(*pulse) : nullptr;
    Link expected = Link::Connecting;
    bool tooLate = wait == PulseWait::Briefly && MonotonicMicros() - began > BriefAnswerMicros;
    if (stream != nullptr && !tooLate && link.compare_exchange_strong(expected, Link::Playing)) Play(*pulse, stream);
    if (stream != nullptr) pulse->simpleFree(stream);
    link = Link::Silent;
    {
      std::lock_guard<std::mutex> hold(mutex);
      finished = true;
      count = 0;
    }
    done.notify_all();
  }

  // Plays each burst of changes as it comes, until closing; gives up on a write error.
  void Play(const PulseLibrary& pulse, pa_simple* stream) {
    for (;;) {
      long long origin = 0;
      {
        std::unique_lock<std::mutex> hold(mutex);
        wake.wait(hold, [this] { return count > 0 || closing; });
        long long now = MonotonicMicros();
        while (count > 0 && ring[head].atMicros < now - StaleMicros) Drop();
        if (count == 0) {
          if (closing) break;
          continue;
        }
        origin = ring[head].atMicros;
      }
      if (!PlayBurst(pulse, stream, origin)) return;
    }
    int error = 0;
    pulse.simpleDrain(stream, &error);
  }

  void Drop() {
    head = (head + 1) % RingSize;
    --count;
  }

  // Takes the oldest change if it was stamped at or before upTo.
  bool Take(ToneStamp& stamp, long long upTo) {
    std::lock_guard<std::mutex> hold(mutex);
    if (count == 0 || ring[head].atMicros > upTo) return false;
    stamp = ring[head];
    Drop();
    return true;
  }

  bool Closing() {
    std::lock_guard<std::mutex> hold(mutex);
    return closing;
  }

  // Writes the wave up to sample until; a change that came late sounds at once.
  bool RenderUpTo(const PulseLibrary& pulse, pa_simple* stream, SquareWave& wave, long long& written, long long until) {
    while (written < until) {
      int chunk = until - written < ChunkSamples ? static_cast<int>(until - written) : ChunkSamples;
      RenderSquareWave(wave, samples, chunk);
      int error = 0;
      if (pulse.simpleWrite(stream, samples, sizeof samples[0] * static_cast<size_t>(chunk), &error) < 0) return false;
      written += chunk;
    }
    return true;
  }

  // One burst: the changes from origin on, each at its offset from origin, rendered as
  // the time passes so that no later change can come for a sample already written. The
  // burst ends with a tail of silence long enough to start the stream and play it out.
  bool PlayBurst(const PulseLibrary& pulse, pa_simple* stream, long long origin) {
    SquareWave wave;
    long long written = 0;
    long long lastChange = origin;
    for (;;) {
      bool ending = Closing();
      long long now = MonotonicMicros();
      long long settled = ending ? LLONG_MAX : now - SettleMicros;
      ToneStamp stamp{};
      while (Take(stamp, settled)) {
        if (!RenderUpTo(pulse, stream, wave, written, SampleAtOffset(stamp.atMicros - origin))) return false;
        SetTone(wave, stamp.hertz);
        lastChange = stamp.atMicros;
      }
      if (ending) SetTone(wave, 0);
      if (wave.hertz == 0 && (ending || settled >= lastChange + TailMicros))
        return RenderUpTo(pulse, stream, wave, written, SampleAtOffset(lastChange + TailMicros - origin));
      if (!RenderUpTo(pulse, stream, wave, written, SampleAtOffset(settled - origin))) return false;
      std::unique_lock<std::mutex> hold(mutex);
      wake.wait_for(hold, std::chrono::microseconds(StepMicros), [this] { return closing; });
    }
  }
};

// Never destroyed: a thread still waiting for its server may use its output to the end.
alignas(PulseOutput) unsigned char storage[Slots][sizeof(PulseOutput)];
PulseOutput* outputs[Slots];

}  // namespace

SoundOutput* OpenPulseOutput(PulseWait wait) {
  for (PulseOutput*& output : outputs) {
    if (output == nullptr) output = new (&storage[&output - outputs]) PulseOutput();
    if (!output->Free()) continue;
    output->Open(wait);
    return output;
  }
  return nullptr;
}

}  // namespace console
