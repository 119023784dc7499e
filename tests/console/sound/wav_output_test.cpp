// The WAV output on the real clock: each cue written at its frequencies and lengths,
// every change where it was stamped; the settings that give no file; a pipe with a
// reader gets the file whole; and a destination that cannot be written (no such folder,
// a folder, a pipe nobody reads or that stops taking bytes, the file-size limit) is
// named on standard error without holding up the exit.
#include <fcntl.h>
#include <gtest/gtest.h>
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
#include "console/sound/sound_outputs.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/cue_recording.h"

namespace {

using testing_support::AudioClip;

constexpr double Tolerance = 1.5;  // milliseconds

class WavOutput : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/folio-wav-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/speaker.wav";
  }
  void TearDown() override {
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
  std::string folder;
  std::string path;
};

TEST_F(WavOutput, HoldsEveryCueAtItsTonesAndLengths) {
  std::string setting = "wav:" + path;
  std::vector<testing_support::Stamp> stamps;
  for (int attempt = 0; attempt < testing_support::Attempts && !testing_support::StampsKeepTheCues(stamps, Tolerance); ++attempt)
    stamps = testing_support::PlayEveryCue(console::OpenSoundOutput(setting.c_str()));
  AudioClip clip = testing_support::ReadWavFile(path);
  ASSERT_EQ(clip.sampleRate, 48000);
  testing_support::PrintMeasured("wav", testing_support::ExpectEveryCue(clip, stamps, Tolerance));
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
