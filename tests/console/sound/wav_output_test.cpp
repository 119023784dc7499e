// The WAV output on the real clock: each cue written at its frequencies and lengths,
// every change where it was stamped, several within one sample as they came; the
// settings that give no file; a pipe with a reader gets the file whole; a destination
// that cannot be written (no such folder, a folder, a name too long, a pipe nobody reads
// or that stops taking bytes, the file-size limit) is named on standard error without
// holding up the exit; more changes than it keeps end the file where they stop; and a
// break writes the file as an exit does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/headless/headless_backend.h"
#include "console/sound/sound_outputs.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/cue_recording.h"
#include "tests/support/temporary_folder.h"

namespace {

using testing_support::AudioClip;

constexpr double Tolerance = 1.5;  // milliseconds

class WavOutput : public testing::Test {
 protected:
  testing_support::TemporaryFolder temporary;
  const std::string folder = temporary.path();
  const std::string path = folder + "/speaker.wav";
};

TEST_F(WavOutput, HoldsEveryCueAtItsTonesAndLengths) {
  std::string setting = "wav:" + path;
  testing_support::ExpectEveryCue("wav", Tolerance, [&] {
    testing_support::CueRun run;
    run.stamps = testing_support::PlayEveryCue(console::OpenSoundOutput(setting.c_str()));
    run.clip = testing_support::ReadWavFile(path);
    return run;
  });
}

TEST_F(WavOutput, RendersTheStampsExactlyIncludingTheSilenceBetween) {
  console::SoundOutput* output = console::OpenSoundOutput(("wav:" + path).c_str());
  const long long start = 5000000;  // any clock: the file begins at the first change
  output->Tone(start, 1000);
  output->Tone(start + 10000, 0);
  output->Tone(start + 30000, 4000);
  output->Tone(start + 33000, 0);
  output->Close();
  AudioClip clip = testing_support::ReadWavFile(path);
  ASSERT_EQ(clip.samples.size(), 33u * 48);
  auto spans = testing_support::FindSoundSpans(clip, 1);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].firstSample, 0);
  EXPECT_EQ(spans[0].sampleCount, 480);
  EXPECT_EQ(spans[1].firstSample, 1440);
  EXPECT_EQ(spans[1].sampleCount, 144);
  // Moderate loudness, the same for every tone.
  EXPECT_EQ(clip.samples[0], 6000);
  EXPECT_EQ(clip.samples[24], -6000);
  EXPECT_EQ(clip.samples[1440], 6000);
}

// A tone's frequency as the cue tests measure it, wherever the next change cuts its last
// half-wave: a late pause may shorten the 50 Hz tone of a key click by a fraction of a
// millisecond.
TEST_F(WavOutput, EachToneMeasuresAtItsFrequencyWhereverItIsCut) {
  struct Case {
    int hertz;
    long long lengthMicros;
  };
  const Case cases[] = {{50, 20000}, {50, 19600}, {50, 20400}, {3000, 2900}, {1000, 79800}, {51, 19600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hertz) + " Hz for " + std::to_string(c.lengthMicros) + " us");
    console::SoundOutput* output = console::OpenSoundOutput(("wav:" + path).c_str());
    output->Tone(0, c.hertz);
    output->Tone(c.lengthMicros, 0);
    output->Close();
    AudioClip clip = testing_support::ReadWavFile(path);
    auto spans = testing_support::FindSoundSpans(clip, 1);
    ASSERT_EQ(spans.size(), 1u);
    auto tones = testing_support::FindToneSegments(clip, spans[0]);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].hertz, c.hertz, c.hertz * 0.002);
    EXPECT_NEAR(tones[0].lengthMillis, static_cast<double>(c.lengthMicros) / 1000.0, 0.05);
  }
}

// The wave as a text: '+' high, '-' low, '0' silence.
std::string Shape(const AudioClip& clip) {
  std::string shape;
  for (int16_t sample : clip.samples) shape += sample > 0 ? '+' : sample < 0 ? '-' : '0';
  return shape;
}

// Several changes within one sample (a key click makes ten at once) sound as their last
// tone; when they come back to the tone that was sounding, it still starts afresh.
TEST_F(WavOutput, ChangesWithinOneSampleSoundAsTheyCame) {
  struct Case {
    const char* name;
    std::vector<int> atSampleTwelve;
    std::string shape;
  };
  const std::string high(12, '+'), low(12, '-');
  const Case cases[] = {
      {"the same tone again", {1000}, high + high + low + low},
      {"another tone and back", {2000, 1000}, high + low + low + high},
      {"back and forth twice", {2000, 1000, 4000, 1000}, high + low + low + high},
      {"an inaudible tone and back", {25000, 1000}, high + low + low + high},
      {"silence and back", {0, 1000}, high + low + low + high},
      {"two tones, the last sounds", {4000, 2000}, high + low + high + low},
      {"silence", {0}, high + std::string(36, '0')},
      {"an inaudible tone", {25000}, high + std::string(36, '0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::SoundOutput* output = console::OpenSoundOutput(("wav:" + path).c_str());
    output->Tone(0, 1000);
    for (int hertz : c.atSampleTwelve) output->Tone(250, hertz);  // 12 samples in
    output->Tone(1000, 0);
    output->Close();
    EXPECT_EQ(Shape(testing_support::ReadWavFile(path)), c.shape);
  }
}

TEST_F(WavOutput, NothingPlayedGivesAnEmptyFile) {
  console::OpenSoundOutput(("wav:" + path).c_str())->Close();
  AudioClip clip = testing_support::ReadWavFile(path);
  EXPECT_EQ(clip.sampleRate, 48000);
  EXPECT_TRUE(clip.samples.empty());
}

TEST_F(WavOutput, OnlyTheExactSettingWritesTheFile) {
  for (const std::string& setting : {"WAV:" + path, "wave:" + path, " wav:" + path, std::string("off"), std::string("wav:")}) {
    SCOPED_TRACE(setting);
    console::SoundOutput* output = console::OpenSoundOutput(setting.c_str());
    ASSERT_NE(output, nullptr);
    output->Tone(0, 1000);
    output->Tone(1000, 0);
    output->Close();
    EXPECT_NE(access(path.c_str(), F_OK), 0);
  }
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What the code wrote to standard error while it ran.
std::string StandardErrorOf(const std::function<void()>& code) {
  std::fflush(stderr);
  char name[] = "/tmp/folio-stderr-XXXXXX";
  int capture = mkstemp(name);
  unlink(name);
  int saved = dup(STDERR_FILENO);
  dup2(capture, STDERR_FILENO);
  code();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  char bytes[512];
  lseek(capture, 0, SEEK_SET);
  for (ssize_t got; (got = read(capture, bytes, sizeof bytes)) > 0;) text.append(bytes, static_cast<size_t>(got));
  close(capture);
  return text;
}

// A second of a 1000 Hz tone: more than a pipe holds.
void PlayASecond(console::SoundOutput* output) {
  output->Tone(0, 1000);
  output->Tone(1000000, 0);
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST_F(WavOutput, ADestinationThatCannotBeWrittenIsNamedOnStandardError) {
  std::string pipe = folder + "/speaker.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string destination, reason;
  };
  for (const Case& c : std::vector<Case>{{folder + "/missing/speaker.wav", "No such file or directory"},
                                         {folder, "it is neither a file nor a pipe"},
                                         {pipe, "nothing reads from that pipe"}}) {
    console::SoundOutput* output = console::OpenSoundOutput(("wav:" + c.destination).c_str());
    PlayASecond(output);
    EXPECT_EQ(StandardErrorOf([&] { output->Close(); }),
              "folio: cannot write the sound to " + c.destination + ": " + c.reason + "\n");
  }
  EXPECT_NE(access((folder + "/missing").c_str(), F_OK), 0);
  unlink(pipe.c_str());
}

// A name longer than any path is refused without being cut to one that might exist.
TEST_F(WavOutput, ADestinationNameTooLongForAPathIsRefused) {
  std::string destination = folder + "/" + std::string(PATH_MAX, 'a');
  console::SoundOutput* output = console::OpenSoundOutput(("wav:" + destination).c_str());
  PlayASecond(output);
  EXPECT_EQ(StandardErrorOf([&] { output->Close(); }),
            "folio: cannot write the sound to " + destination.substr(0, PATH_MAX - 1) + "...: File name too long\n");
}

// More changes than the output keeps: the file holds every change up to where they
// stopped being kept, ends there, and standard error says where.
TEST_F(WavOutput, MoreChangesThanItKeepsEndTheFileWhereTheyStop) {
  constexpr long long Changes = 1000000;  // one every 6 samples: two minutes
  console::SoundOutput* output = console::OpenSoundOutput(("wav:" + path).c_str());
  std::string said = StandardErrorOf([&] {
    for (long long i = 0; i < Changes; ++i) output->Tone(i * 125, i % 2 == 0 ? 1000 : 2000);
    output->Tone(Changes * 125, 0);
    output->Close();
  });
  AudioClip clip = testing_support::ReadWavFile(path);
  size_t kept = clip.samples.size() / 6;
  EXPECT_EQ(clip.samples.size() % 6, 0u) << "the file ends at a change";
  EXPECT_GE(kept, 100000u) << "room for hours of cues";
  ASSERT_LT(kept, static_cast<size_t>(Changes));
  char stop[32];
  std::snprintf(stop, sizeof stop, "0:%02zu:%02zu", kept / 8000 / 60, kept / 8000 % 60);
  EXPECT_EQ(said, "folio: the sound written to " + path + " stops after " + stop + ": it holds no more tone changes\n");
  // The last changes kept sound as played: 1000 Hz then 2000 Hz, each 6 samples from a
  // fresh half-wave.
  std::string end = Shape(clip).substr(clip.samples.size() - 24);
  EXPECT_TRUE(end == "------++++++------++++++" || end == "++++++------++++++------") << end;
}

TEST_F(WavOutput, APipeWithAReaderGetsTheWholeFile) {
  console::SoundOutput* output = console::OpenSoundOutput(("wav:" + path).c_str());
  PlayASecond(output);
  output->Close();
  std::string file = FileBytes(path);
  unlink(path.c_str());

  std::string pipe = folder + "/speaker.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string received;
  std::thread reads([&] {
    char bytes[4096];
    for (pollfd data{reader, POLLIN, 0}; poll(&data, 1, 5000) > 0;) {
      ssize_t got = read(reader, bytes, sizeof bytes);
      if (got <= 0 && received.size() > 0) break;
      if (got > 0) received.append(bytes, static_cast<size_t>(got));
    }
  });
  output = console::OpenSoundOutput(("wav:" + pipe).c_str());
  PlayASecond(output);
  EXPECT_EQ(StandardErrorOf([&] { output->Close(); }), "");
  reads.join();
  close(reader);
  unlink(pipe.c_str());
  EXPECT_EQ(received.size(), 44u + 96000u);
  EXPECT_TRUE(received == file) << "the pipe got what a file gets";
}

// A reader that stops taking bytes is given up after a while; a break requested
// meanwhile stops the writing at once, and quietly, so the break ends the program.
TEST_F(WavOutput, APipeThatStopsTakingBytesDoesNotHoldUpTheExit) {
  std::string pipe = folder + "/speaker.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  console::SoundOutput* output = console::OpenSoundOutput(("wav:" + pipe).c_str());
  PlayASecond(output);
  EXPECT_EQ(StandardErrorOf([&] { output->Close(); }),
            "folio: cannot write the sound to " + pipe + ": its reader took nothing for 3 s\n");

  output = console::OpenSoundOutput(("wav:" + pipe).c_str());
  PlayASecond(output);
  std::thread breaks([] {
    std::this_thread::sleep_for(300ms);
    console::breakRequested = 1;
  });
  Clock::time_point start = Clock::now();
  EXPECT_EQ(StandardErrorOf([&] { output->Close(); }), "");
  EXPECT_LT(Clock::now() - start, 2s);
  breaks.join();
  console::breakRequested = 0;
  close(reader);
  unlink(pipe.c_str());
}

// A break ends the program with what was played written out, as an orderly exit has it:
// to a file, and to a pipe whose reader takes it while the break's short time lasts.
TEST_F(WavOutput, ABreakWritesWhatWasPlayed) {
  std::string pipe = folder + "/speaker.pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& destination : {path, pipe}) {
    SCOPED_TRACE(destination);
    int reader = destination == pipe ? open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    std::string received;
    std::thread reads([&] {
      char bytes[4096];
      for (pollfd data{reader, POLLIN, 0}; reader >= 0 && poll(&data, 1, 2000) > 0;) {
        ssize_t got = read(reader, bytes, sizeof bytes);
        if (got <= 0 && received.size() > 0) break;
        if (got > 0) received.append(bytes, static_cast<size_t>(got));
      }
    });
    console::headless::Start();
    console::InstallSoundOutput(console::OpenSoundOutput(("wav:" + destination).c_str()));
    PlayASecond(&console::Sound());
    console::breakRequested = 1;
    int status = -1;
    const std::string said = StandardErrorOf([&] {
      try {
        console::CheckBreak();
      } catch (const console::headless::ProgramEnded& ended) {
        status = ended.status;
      }
    });
    reads.join();
    console::breakRequested = 0;
    console::InstallSoundOutput(nullptr);
    if (reader >= 0) close(reader);
    EXPECT_EQ(status, 255);
    EXPECT_EQ(said, "");
    EXPECT_EQ(destination == pipe ? received.size() : FileBytes(path).size(), 44u + 96000u);
  }
}

// In a process of its own, with SIGXFSZ ignored as the real console has it.
TEST_F(WavOutput, TheFileSizeLimitIsNamedOnStandardError) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10240, 10240};
    setrlimit(RLIMIT_FSIZE, &limit);
    console::SoundOutput* output = console::OpenSoundOutput(("wav:" + path).c_str());
    PlayASecond(output);
    std::string said = StandardErrorOf([&] { output->Close(); });
    _exit(said == "folio: cannot write the sound to " + path + ": File too large\n" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "standard error did not name the limit";
}

}  // namespace
