// The terminal platform on a pty: drawing, resizes down to the notice and up to 4000 x
// 1000, stop and continue, a terminal that stops reading, and the break signals in each
// of the platform's waits.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "console/backend.h"
#include "console/system/exit_steps.h"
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

// The library's output is passed on through a file that keeps the size of the largest
// update: an update after a huge one sends its own bytes only, none of the earlier tail.
TEST(TerminalPlatformTest, AnUpdateAfterAHugeOneSendsOnlyItsOwnBytes) {
  PtyTerminal pty(100, 30, "tmux-256color");
  console::ScreenModel model = FilledModel('D', 0x4E);
  pty.backend().Present(model);
  ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'D')));
  pty.Resize(3000, 800);
  pty.backend().Present(model);
  ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'D')));
  pty.Resize(100, 30);
  pty.backend().Present(model);
  ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'D')));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  pty.ForgetReceived();
  model.cells[3][7].glyph = 'Z';
  pty.backend().Present(model);
  ASSERT_TRUE(pty.WaitForReceived("Z"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string sent = pty.Received();
  EXPECT_LT(sent.size(), 64u) << sent.size() << " bytes for one cell";
  EXPECT_EQ(sent.find("DD"), std::string::npos);
}

// A terminal that has stopped reading takes nothing of a huge update: a break signal
// still ends the update within a second, and the way out then takes at most half a
// second more and puts the terminal's settings back, though the strings that restore
// its screen cannot go out.
TEST(TerminalPlatformTest, ABreakEndsAnUpdateThatATerminalDoesNotRead) {
  for (auto [signal, columns, rows] : {std::tuple{SIGTERM, 2000, 600}, {SIGINT, 3000, 800}, {SIGHUP, 1000, 300},
                                       {SIGQUIT, 1000, 300}}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    PtyTerminal pty(100, 30, "tmux-256color");
    console::ScreenModel model = FilledModel('C', 0x1F);
    pty.backend().Present(model);
    pty.SetReading(false);
    pty.Resize(columns, rows);
    std::thread later = SignalLater(signal, 100);
    long long took = MillisTaken("an update of a stalled terminal", [&] { pty.backend().Present(model); });
    later.join();
    EXPECT_TRUE(console::breakRequested);
    EXPECT_LT(took, 1000);
    if (signal != SIGTERM) continue;  // the way out waits its half second: once is enough
    EXPECT_LT(MillisTaken("the way out on a stalled terminal", [&] { pty.backend().Restore(); }), 700);
    termios now{};
    ASSERT_EQ(tcgetattr(pty.terminalEnd(), &now), 0);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO}) << "a new pty's line mode and echo";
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

// On the way out the last frame is cleared before the normal screen comes back, so that
// it does not stay above the shell's prompt where the terminal has no screen of the
// program's own (the Linux console) or does not keep to it (GNU screen with altscreen
// off). The clear is made in the terminal's own colours, set back first, so that in a
// light theme no black block stays behind.
TEST(TerminalPlatformTest, TheWayOutClearsTheLastFrameBeforeTheNormalScreen) {
  struct Case {
    const char* term;
    std::string clear;
    std::string normalScreen;
  };
  const Case cases[] = {
      {"linux", "\x1b[H\x1b[J", ""},
      {"screen", "\x1b[H\x1b[J", "\x1b[?1049l"},
      {"xterm-256color", "\x1b[H\x1b[2J", "\x1b[?1049l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    PtyTerminal pty(80, 25, c.term);
    console::ScreenModel model = FilledModel('G', 0x1F);
    pty.backend().Present(model);
    ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'G')));
    pty.ForgetReceived();
    pty.backend().Restore();
    ASSERT_TRUE(pty.WaitForReceived(c.clear))
        << testing::PrintToString(pty.Received());
    // The rest of the frame may still have been on its way; nothing of it after the clear.
    std::string sent = pty.Received();
    EXPECT_EQ(sent.find('G', sent.find(c.clear)), std::string::npos);
    // The last colours set before the clear are the terminal's own.
    const size_t clearAt = sent.find(c.clear);
    const size_t ownAt = sent.rfind("\x1b[39;49m", clearAt);
    ASSERT_NE(ownAt, std::string::npos) << testing::PrintToString(sent);
    for (const char* pcColour : {"\x1b[40m", "\x1b[37m"}) {
      const size_t pcAt = sent.rfind(pcColour, clearAt);
      EXPECT_TRUE(pcAt == std::string::npos || pcAt < ownAt) << testing::PrintToString(sent);
    }
    if (!c.normalScreen.empty()) {
      ASSERT_TRUE(pty.WaitForReceived(c.normalScreen));
      EXPECT_LT(pty.Received().find(c.clear), pty.Received().find(c.normalScreen));
    }
  }
}

// While the notice is up a pause stands still, as the keys do; it goes on once the
// window is large again.
TEST(TerminalPlatformTest, APauseWaitsWhileTheNoticeIsUp) {
  PtyTerminal pty;
  console::ScreenModel model = FilledModel('H', 0x1F);
  pty.backend().Present(model);
  pty.Resize(79, 24);
  pty.backend().Present(model);
  ASSERT_TRUE(pty.WaitForReceived("too small"));
  std::thread enlarge([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pty.Resize(80, 25);
  });
  long long took = MillisTaken("a pause behind the notice",
                               [&] { pty.backend().SleepUntil(pty.backend().NowMicros() + 100000); });
  enlarge.join();
  EXPECT_GE(took, 450);
}

struct LeftTheReader {};

[[noreturn]] void LeaveTheReader() { throw LeftTheReader{}; }

// On the notice, Esc, Q and Ctrl-C end the reader through the program's own quit, from a
// key wait, a look for keys and a pause alike; every other key is thrown away.
TEST(TerminalPlatformTest, EscQAndCtrlCOnTheNoticeEndTheReaderAndOtherKeysAreThrownAway) {
  enum class Wait { Key, Look, Pause };
  struct Case {
    std::string typed;
    bool leaves;
    Wait wait;
  };
  const Case cases[] = {
      {"\x1b", true, Wait::Key},    {"q", true, Wait::Key},       {"Q", true, Wait::Key},
      {"\x03", true, Wait::Key},    {"x", false, Wait::Key},      {"\x1b[A", false, Wait::Key},
      {"\x1bq", false, Wait::Key},  {"\r", false, Wait::Key},     {"\x1b", true, Wait::Look},
      {"x", false, Wait::Look},     {"\x03", true, Wait::Pause},  {"x", false, Wait::Pause},
  };
  for (const Case& c : cases) {
    const Wait wait = c.wait;
    {
      SCOPED_TRACE("typed " + std::to_string(c.typed.size()) + " bytes from " + std::to_string(c.typed[0]) +
                   ", wait " + std::to_string(static_cast<int>(wait)));
      PtyTerminal pty;
      console::SetQuitStep(LeaveTheReader);
      console::ScreenModel model = FilledModel('I', 0x1F);
      pty.backend().Present(model);
      pty.Resize(79, 24);
      pty.backend().Present(model);
      ASSERT_TRUE(pty.WaitForReceived("Esc, Q or Ctrl-C ends the reader."));
      pty.Type(c.typed);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));  // an Esc has settled
      std::thread enlarge([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        pty.Resize(80, 25);
        if (wait != Wait::Key) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pty.Type("z");  // a key after the notice has gone, which counts
      });
      bool left = false;
      console::Byte keys[8];
      int got = 0;
      MillisTaken("a wait on the notice", [&] {
        try {
          switch (wait) {
            case Wait::Key: got = pty.backend().ReadKeyBytes(keys, sizeof keys, true); break;
            case Wait::Look:  // looks one after another, as a long task makes them: an Esc settles
              for (int look = 0; look < 3; ++look) {
                pty.backend().ReadKeyBytes(keys, sizeof keys, false);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
              }
              break;
            case Wait::Pause: pty.backend().SleepUntil(pty.backend().NowMicros() + 1000); break;
          }
        } catch (const LeftTheReader&) {
          left = true;
        }
      });
      enlarge.join();
      EXPECT_EQ(left, c.leaves);
      if (!c.leaves) {
        if (wait != Wait::Key) {
          pty.backend().Present(model);
          pty.Type("z");
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          got = pty.backend().ReadKeyBytes(keys, sizeof keys, false);
        }
        ASSERT_EQ(got, 1) << "only the key typed after the notice";
        EXPECT_EQ(keys[0], 'z');
      }
      console::SetQuitStep(nullptr);
    }
  }
}

}  // namespace

namespace {

// The emulator is asked who it is at the start: where it is known to take direct colour
// the PC's colours go out as such, whatever TERM's entry says; elsewhere (urxvt), and
// with FOLIO_COLOURS=terminal, the theme's colours are drawn. Keys typed along with the
// answers are read as keys.
TEST(TerminalPlatformTest, TheEmulatorsAnswersChooseHowItsColoursAreDrawn) {
  struct Case {
    const char* what;
    const char* term;
    std::string answers;
    const char* folioColours;
    std::string blueBackground;
  };
  const std::string xterm = "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?64;1;2;6c";
  const Case cases[] = {
      {"xterm", "xterm-256color", xterm, nullptr, "48:2::0:0:170m"},
      {"xterm, the theme kept", "xterm-256color", xterm, "terminal", "\x1b[44m"},
      {"urxvt", "rxvt-unicode-256color", "\x1b[>85;95;0c\x1b[?1;2c", nullptr, "\x1b[48;5;4m"},
      {"st, which does not answer", "st-256color", "", nullptr, "48;2;0;0;170m"},
      {"xterm, the palette set", "xterm-256color", xterm, "palette", "\x1b[44m"},
      {"urxvt, the palette set", "rxvt-unicode-256color", "\x1b[>85;95;0c\x1b]4;4;rgb:0000/0000/cdcd\x1b\x1b[?1;2c",
       "palette", "\x1b[48;5;4m"},
  };
  for (const char* variable : {"TMUX", "STY", "KITTY_WINDOW_ID", "ALACRITTY_WINDOW_ID", "VTE_VERSION", "COLORTERM"})
    unsetenv(variable);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folioColours != nullptr)
      setenv("FOLIO_COLOURS", c.folioColours, 1);
    else
      unsetenv("FOLIO_COLOURS");
    PtyTerminal pty(80, 25, c.term, c.answers.empty() ? "" : c.answers + "x");
    ASSERT_TRUE(pty.WaitForReceived("\x1b[>0q\x1b[>c"));
    ASSERT_TRUE(pty.WaitForReceived("\x1b[c"));
    console::ScreenModel model = FilledModel('G', 0x1F);
    pty.backend().Present(model);
    ASSERT_TRUE(pty.WaitForReceived(std::string(80, 'G')));
    std::string sent = pty.Received();
    EXPECT_NE(sent.find(c.blueBackground), std::string::npos) << testing::PrintToString(sent.substr(0, 400));
    if (!c.answers.empty()) {
      console::Byte keys[8];
      EXPECT_EQ(pty.backend().ReadKeyBytes(keys, sizeof keys, true), 1);
      EXPECT_EQ(keys[0], 'x');
    }
    // With FOLIO_COLOURS=palette, the palette's blue is the VGA's while the reader runs,
    // and the palette is reset on the way out, before the normal screen comes back.
    const bool palette = c.folioColours != nullptr && std::string(c.folioColours) == "palette";
    EXPECT_EQ(sent.find("\x1b]4;4;rgb:00/00/aa\x1b\\") != std::string::npos, palette);
    pty.ForgetReceived();
    pty.backend().Restore();
    ASSERT_TRUE(pty.WaitForReceived("\x1b[?1049l"));
    const size_t resetAt = pty.Received().find("\x1b]104\x1b\\");
    EXPECT_EQ(resetAt != std::string::npos, palette);
    if (palette) {
      EXPECT_LT(resetAt, pty.Received().find("\x1b[?1049l"));
      EXPECT_NE(sent.find("\x1b]4;4;?\a"), std::string::npos) << "asked as it was";
    }
    // urxvt, which has no reset, is given back its entries as it told them.
    if (palette && c.answers.find("\x1b]4;4;") != std::string::npos) {
      EXPECT_NE(pty.Received().find("\x1b]4;4;rgb:0000/0000/cdcd\x1b\\", resetAt), std::string::npos);
    }
  }
  unsetenv("FOLIO_COLOURS");
}

}  // namespace
