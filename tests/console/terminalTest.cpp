// The terminal back end on a pseudo-terminal: what it sends, the keys it
// takes, a screen too small, a terminal that hangs up.
#include "console/console.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal of a given size with the console's terminal back end
// open on its far end; the test plays the terminal on the near one.
struct PseudoTerminal {
  int Near = -1, Far = -1;
  std::unique_ptr<console::Console> C = testutil::makeConsole();

  PseudoTerminal(int Width, int Height) {
    winsize Size{};
    Size.ws_col = static_cast<unsigned short>(Width);
    Size.ws_row = static_cast<unsigned short>(Height);
    if (::openpty(&Near, &Far, nullptr, nullptr, &Size) != 0)
      ADD_FAILURE() << "no pseudo-terminal";
    EXPECT_TRUE(console::openTerminal(*C, Far, Far));
  }
  ~PseudoTerminal() {
    // The back end waits for its last bytes to be read before it leaves raw mode.
    std::thread Reader;
    if (Near >= 0)
      Reader = std::thread([this] { received(); });
    console::closeTerminal(*C);
    if (Reader.joinable())
      Reader.join();
    if (Near >= 0)
      ::close(Near);
    ::close(Far);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // What the program sent, read until nothing more comes for a while.
  std::string received() {
    std::string Bytes;
    pollfd In{Near, POLLIN, 0};
    while (::poll(&In, 1, 100) > 0 && (In.revents & POLLIN)) {
      char Buffer[4096];
      ssize_t N = ::read(Near, Buffer, sizeof Buffer);
      if (N <= 0)
        break;
      Bytes.append(Buffer, static_cast<std::size_t>(N));
    }
    return Bytes;
  }
  void type(std::string_view Bytes) {
    ASSERT_EQ(::write(Near, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  }
};

TEST(TerminalBackEnd, DrawsTheScreenAndTakesKeys) {
  PseudoTerminal T(80, 25);
  console::printText(*T.C, testutil::sjis("漢字abc"));
  console::flush(*T.C);
  const std::string Shown = T.received();
  EXPECT_NE(Shown.find("漢字abc"), std::string::npos);
  T.type("x\x1b[B");
  EXPECT_EQ(console::waitKey(*T.C), console::Key("x"));
  EXPECT_EQ(console::waitKey(*T.C), console::KeyDown);
  T.type("\x1b");  // a lone Esc, told from a sequence by its time alone
  EXPECT_EQ(console::waitKey(*T.C), console::KeyEsc);
}

// The time the back end goes by in the test of the frame cap.
console::Millis TestTime{1000};

// Output during a long scan goes out at key polls, at most once a frame
// (16 ms), so that echoing a whole novel costs little.
TEST(TerminalBackEnd, LongOutputIsSentAtMostOnceAFrame) {
  PseudoTerminal T(80, 25);
  T.C->Term.Clock = [] { return TestTime; };
  console::pollBreak(*T.C);  // the first frame: the whole screen
  EXPECT_FALSE(T.received().empty());
  console::printText(*T.C, "scan");
  TestTime += console::Millis(15);
  console::pollBreak(*T.C);
  EXPECT_EQ(T.received(), "");
  TestTime += console::Millis(1);
  console::pollBreak(*T.C);
  EXPECT_NE(T.received().find("scan"), std::string::npos);
}

TEST(TerminalBackEnd, ASmallTerminalGetsANoticeAndNoKeys) {
  PseudoTerminal T(60, 20);
  console::printText(*T.C, "hidden");
  console::flush(*T.C);
  const std::string Shown = T.received();
  EXPECT_NE(Shown.find("端末を 80 x 25 以上に広げてください"), std::string::npos);
  EXPECT_NE(Shown.find("（いまは 60 x 20）"), std::string::npos);
  EXPECT_EQ(Shown.find("hidden"), std::string::npos);
  T.type("y");
  EXPECT_EQ(console::readKey(*T.C), console::Key());  // nobody can see what it would act on
}

TEST(TerminalBackEnd, AHangUpEndsTheWaitForAKey) {
  PseudoTerminal T(80, 25);
  T.received();
  ::close(T.Near);
  T.Near = -1;
  try {
    console::waitKey(*T.C);
    ADD_FAILURE() << "no end";
  } catch (const host::BreakRequested& Break) {
    EXPECT_EQ(Break.Signal, SIGHUP);
  }
}

} // namespace
