// The WAV output on the real clock: each cue written at its frequencies and lengths,
// every change where it was stamped; and the settings that give no file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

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

TEST_F(WavOutput, AFileThatCannotBeWrittenIsGivenUpQuietly) {
  std::string setting = "wav:" + folder + "/missing/speaker.wav";
  console::SoundOutput* output = console::OpenSoundOutput(setting.c_str());
  output->Tone(0, 1000);
  output->Tone(1000, 0);
  output->Close();
  EXPECT_NE(access((folder + "/missing").c_str(), F_OK), 0);
}

}  // namespace
