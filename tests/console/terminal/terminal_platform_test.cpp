// The terminal platform on a pty: drawing, resizes down to the notice and up to 4000 x
// 1000, stop and continue, a terminal that stops reading, and the break signals in each
// of the platform's waits.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/backend.h"
#include "tests/console/terminal/pty_terminal.h"

namespace {

using pty_test::FilledModel;
using pty_test::MillisTaken;
using pty_test::PtyTerminal;
using pty_test::SignalLater;

TEST(TerminalPlatformTest, DrawsTheModelAndRedrawsItAfterAResize) {
  PtyTerminal pty;
  console::ScreenModel model = FilledModel('A', 0x1F);
  pty.backend().Present(model);
  EXPECT_TRUE(pty.WaitForReceived(std::string(80, 'A')));
  pty.ForgetReceived();
  pty.Resize(100, 30);
  pty.backend().Present(model);
  EXPECT_TRUE(pty.WaitForReceived(std::string(80, 'A')));
}


// A resize to a huge terminal makes an update of megabytes where erasing does not take
// the background colour (screen, tmux): it goes out whole to a terminal that reads it.
TEST(TerminalPlatformTest, UpdatesOfAnySizeGoOutWhole) {
  for (auto [columns, rows] : {std::pair{3000, 800}, {4000, 1000}, {80, 25}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    PtyTerminal pty(100, 30, "tmux-256color");
    console::ScreenModel model = FilledModel('B', 0x4E);
    pty.backend().Present(model);
    ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'B')));
    pty.ForgetReceived();
    pty.Resize(columns, rows);
    MillisTaken("an update of a huge terminal", [&] { pty.backend().Present(model); });
    EXPECT_TRUE(pty.WaitForReceived(std::string(80, 'B')));
  }
}

// A terminal that has stopped reading takes nothing of a huge update: a break signal
// still ends the update within a second.
TEST(TerminalPlatformTest, ABreakEndsAnUpdateThatATerminalDoesNotRead) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    PtyTerminal pty(100, 30, "tmux-256color");
    console::ScreenModel model = FilledModel('C', 0x1F);
    pty.backend().Present(model);
    pty.SetReading(false);
    pty.Resize(4000, 1000);
    std::thread later = SignalLater(signal, 100);
    long long took = MillisTaken("an update of a stalled terminal", [&] { pty.backend().Present(model); });
    later.join();
    EXPECT_TRUE(console::breakRequested);
    EXPECT_LT(took, 1000);
  }
}

// Each wait of the platform ends within a second of a break signal: for a key, in a
// pause, in an update of a stalled terminal, and each with the notice up.
TEST(TerminalPlatformTest, ABreakEndsEveryWaitWithinASecond) {
  enum class Wait { Key, Pause, StalledUpdate };
  for (Wait wait : {Wait::Key, Wait::Pause, Wait::StalledUpdate})
    for (bool notice : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(wait)) + (notice ? " with the notice" : ""));
      PtyTerminal pty(80, 25, "tmux-256color");
      console::ScreenModel model = FilledModel('D', 0x1F);
      pty.backend().Present(model);
      if (notice) {
        pty.Resize(79, 24);
        pty.backend().Present(model);
        ASSERT_TRUE(pty.WaitForReceived("too small"));
      }
      std::thread later = SignalLater(SIGTERM, 100);
      long long took = MillisTaken("a wait", [&] {
        switch (wait) {
          case Wait::Key: {
            console::Byte keys[8];
            EXPECT_EQ(pty.backend().ReadKeyBytes(keys, sizeof keys, true), 0);
            break;
          }
          case Wait::Pause: pty.backend().SleepUntil(pty.backend().NowMicros() + 30000000); break;
          case Wait::StalledUpdate:
            pty.SetReading(false);
            pty.Resize(3000, 800);
            pty.backend().Present(model);
            break;
        }
      });
      later.join();
      EXPECT_TRUE(console::breakRequested);
      EXPECT_LT(took, 1000);
    }
}

// Stopped and continued, the platform finds the terminal in the modes a shell left it in,
// sets its own again and sends the whole screen afresh.
TEST(TerminalPlatformTest, AfterAContinueTheModesAreSetAgainAndTheScreenSentAfresh) {
  PtyTerminal pty;
  console::ScreenModel model = FilledModel('E', 0x1F);
  pty.backend().Present(model);
  ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'E')));
  termios shell{};
  ASSERT_EQ(tcgetattr(pty.terminalEnd(), &shell), 0);
  shell.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(pty.terminalEnd(), TCSANOW, &shell), 0);
  pty.ForgetReceived();
  raise(SIGCONT);
  pty.backend().Present(model);
  EXPECT_TRUE(pty.WaitForReceived(std::string(80, 'E')));
  termios now{};
  ASSERT_EQ(tcgetattr(pty.terminalEnd(), &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
}

// Smaller than the screen, the terminal shows the notice and keys are thrown away; large
// again, the screen comes back whole and keys count again.
TEST(TerminalPlatformTest, TheNoticeStandsInForTheScreenWhileTheTerminalIsTooSmall) {
  PtyTerminal pty;
  console::ScreenModel model = FilledModel('F', 0x1F);
  pty.backend().Present(model);
  ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'F')));
  pty.Resize(60, 20);
  pty.backend().Present(model);
  EXPECT_TRUE(pty.WaitForReceived("This window is too small."));
  pty.Type("xy");
  console::Byte keys[8];
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pty.backend().ReadKeyBytes(keys, sizeof keys, false), 0);
  pty.ForgetReceived();
  pty.Resize(80, 25);
  pty.backend().Present(model);
  EXPECT_TRUE(pty.WaitForReceived(std::string(80, 'F')));
  EXPECT_EQ(pty.backend().ReadKeyBytes(keys, sizeof keys, false), 0);
  pty.Type("z");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(pty.backend().ReadKeyBytes(keys, sizeof keys, false), 1);
  EXPECT_EQ(keys[0], 'z');
}

}  // namespace
