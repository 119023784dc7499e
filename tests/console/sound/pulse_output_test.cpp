// The PulseAudio output against a server of the test's own: a PulseAudio daemon with a
// null sink whose monitor is recorded. And the quick fall back to silence without one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/sound/sound_outputs.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/cue_recording.h"

namespace {

constexpr double Tolerance = 2;  // milliseconds

long long NowMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void SleepMillis(int milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

std::string TemporaryFolder() {
  char pattern[] = "/tmp/folio-pulse-XXXXXX";
  return mkdtemp(pattern) != nullptr ? pattern : "";
}

// Starts a program with its output to outputPath; it dies with the test if the test dies.
pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& outputPath) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  pid_t parent = getpid();
  pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(output, 1);
    dup2(output, 2);
    execve(argv[0], argv.data(), environment.empty() ? environ : envp.data());
    _exit(127);
  }
  return child;
}

// Ends a program started above: politely, then for certain.
void Stop(pid_t child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    SleepMillis(10);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

bool Answers(const std::string& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

long long FileSize(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// Points this process's PulseAudio clients at server, with their own files in folder.
// A socket listening at path that never takes a call: a server that hangs. -1 when it
// cannot be made.
int ListeningSocket(const std::string& path) {
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 4) != 0) {
    if (listening >= 0) close(listening);
    return -1;
  }
  return listening;
}

// The settings whose server never answers: none at the place named, for either setting
// that may choose the server, and one that hangs.
struct Unanswered {
  const char* setting;
  std::string server;
};
std::vector<Unanswered> UnansweredSettings(const std::string& folder, const std::string& hangingPath) {
  return {{"auto", "unix:" + folder + "/nothing"}, {"pulse", "unix:" + folder + "/nothing"}, {"auto", "unix:" + hangingPath}};
}

void UseServer(const std::string& folder, const std::string& server) {
  setenv("PULSE_SERVER", server.c_str(), 1);
  setenv("PULSE_COOKIE", (folder + "/cookie").c_str(), 1);
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// A PulseAudio daemon of the test's own, with a null sink at the speaker's format
// (so nothing is resampled) and no rewinds (which would lose the start of each cue).
class PulseServer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    std::string socketPath = folder + "/native";
    std::filesystem::create_directories(folder + "/runtime");
    std::filesystem::create_directories(folder + "/config");
    daemon = Start({"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
                    "--use-pid-file=false", "--realtime=false", "--high-priority=false", "--log-target=stderr",
                    "-L", "module-native-protocol-unix socket=" + socketPath + " auth-anonymous=1", "-L",
                    "module-null-sink sink_name=folio_test rate=48000 channels=1 format=s16le norewinds=1"},
                   {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "PULSE_RUNTIME_PATH=" + folder + "/runtime",
                    "XDG_CONFIG_HOME=" + folder + "/config", "PATH=/usr/bin:/bin"},
                   folder + "/daemon.log");
    for (int i = 0; i < 500 && !Answers(socketPath); ++i) SleepMillis(10);
    ASSERT_TRUE(Answers(socketPath)) << "the PulseAudio daemon did not start; see " << folder << "/daemon.log";
  }

  static void TearDownTestSuite() {
    Stop(daemon);
    daemon = 0;
    std::filesystem::remove_all(folder);
  }

  void SetUp() override { UseServer(folder, "unix:" + folder + "/native"); }

  // Records the null sink's monitor while play runs, and gives what it heard.
  template <typename Play>
  testing_support::AudioClip Record(Play play) {
    std::string recording = folder + "/monitor.raw";
    pid_t recorder = Start({"/usr/bin/parec", "--device=folio_test.monitor", "--format=s16le", "--rate=48000",
                            "--channels=1", "--latency-msec=10", "--raw"},
                           {}, recording);
    for (int i = 0; i < 500 && FileSize(recording) < 4800; ++i) SleepMillis(10);
    EXPECT_GE(FileSize(recording), 4800) << "parec recorded nothing";
    play();
    SleepMillis(300);  // what was played reaches the recording
    Stop(recorder);
    return testing_support::ReadRawFile(recording, 48000);
  }

  static std::string folder;
  static pid_t daemon;
};

std::string PulseServer::folder;
pid_t PulseServer::daemon = 0;

TEST_F(PulseServer, SaysItsCuesAreHeard) {
  for (const char* setting : {"pulse", "auto"}) {
    SCOPED_TRACE(setting);
    console::SoundOutput* output = console::OpenSoundOutput(setting);
    SleepMillis(200);  // past the brief wait for an answer
    EXPECT_TRUE(output->Heard());
    output->Close();
  }
}

TEST_F(PulseServer, PlaysEveryCueWithItsLengthsKept) {
  for (const char* setting : {"pulse", "auto"}) {
    SCOPED_TRACE(setting);
    testing_support::ExpectEveryCue(setting, Tolerance, [&] {
      testing_support::CueRun run;
      run.clip = Record([&] { run.stamps = testing_support::PlayEveryCue(console::OpenSoundOutput(setting)); });
      return run;
    });
  }
}

// Without a server, or with one that takes no calls, the output is silent at once:
// opening, playing and closing never hold the reader up.
TEST(PulseWithoutServer, FallsBackToSilenceWithoutDelay) {
  std::string folder = TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  const std::string hangingPath = folder + "/hanging";
  const int hanging = ListeningSocket(hangingPath);
  ASSERT_GE(hanging, 0);

  const std::vector<Unanswered> cases = UnansweredSettings(folder, hangingPath);
  for (const Unanswered& test : cases) {
    SCOPED_TRACE(std::string(test.setting) + " with " + test.server);
    UseServer(folder, test.server);
    long long opened = NowMicros();
    console::SoundOutput* output = console::OpenSoundOutput(test.setting);
    EXPECT_LT(NowMicros() - opened, 50000);
    for (int i = 0; i < 20; ++i) {
      output->Tone(NowMicros(), 1000 + i);
      SleepMillis(10);
    }
    output->Tone(NowMicros(), 0);
    long long closing = NowMicros();
    output->Close();
    EXPECT_LT(NowMicros() - closing, 100000);
    EXPECT_LT(NowMicros() - opened, 500000);
  }
  close(hanging);  // the connection still waiting on it now fails
  std::filesystem::remove_all(folder);
}

// Once the connection has failed, or the brief wait for it is over, the output says its
// cues are unheard, so that they are kept as one pause each and not played tone by tone.
TEST(PulseWithoutServer, SaysItsCuesAreUnheardOnceTheConnectionFailed) {
  std::string folder = TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  const std::string hangingPath = folder + "/hanging";
  const int hanging = ListeningSocket(hangingPath);
  ASSERT_GE(hanging, 0);
  const std::vector<Unanswered> cases = UnansweredSettings(folder, hangingPath);
  for (const Unanswered& test : cases) {
    SCOPED_TRACE(std::string(test.setting) + " with " + test.server);
    UseServer(folder, test.server);
    console::SoundOutput* output = console::OpenSoundOutput(test.setting);
    for (int i = 0; i < 300 && output->Heard(); ++i) SleepMillis(10);
    EXPECT_FALSE(output->Heard());
    output->Close();
  }
  close(hanging);
  std::filesystem::remove_all(folder);
}

}  // namespace
