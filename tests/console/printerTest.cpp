#include "console/printer.h"

#include "console/console.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Points VERDAX_PRINTER at a command for the life of the object.
struct PrinterSetting : testutil::ScopedEnv {
  explicit PrinterSetting(const std::string& Command) : ScopedEnv("VERDAX_PRINTER", Command) {}
};

// A printer script that keeps what it is sent in the file named by its
// argument.
std::string capturingPrinter(const testutil::TempDir& Dir) {
  std::filesystem::path Script = Dir.Path / "print.sh";
  testutil::writeFile(Script, "#!/bin/sh\ncat > \"$1\"\n");
  std::filesystem::permissions(Script, std::filesystem::perms::owner_all);
  return Script.string() + " " + (Dir.Path / "printed.txt").string();
}

// Prints the lines as one job; the number of the error raised, 0 for none.
int printJob(console::Console& C, const std::vector<std::string>& Lines) {
  try {
    for (const std::string& Line : Lines)
      console::printerLine(C, Line);
    console::endPrintJob(C);
  } catch (const text::RunTimeError& E) {
    return E.Number;
  }
  return 0;
}

TEST(Printer, SendsUtf8LinesWithLineFeedsToTheCommand) {
  testutil::TempDir Dir;
  PrinterSetting Setting("  " + capturingPrinter(Dir) + "  ");  // blanks around the words
  auto C = testutil::makeConsole();
  EXPECT_EQ(printJob(*C, {"", testutil::sjis("文体調べの結果 　"), "abc"}), 0);
  EXPECT_EQ(testutil::readFile(Dir.Path / "printed.txt"), "\n文体調べの結果 　\nabc\n");
  EXPECT_EQ(C->Print.Fd, -1);

  // A second job starts the command again and replaces what it wrote.
  EXPECT_EQ(printJob(*C, {"x"}), 0);
  EXPECT_EQ(testutil::readFile(Dir.Path / "printed.txt"), "x\n");
}

TEST(Printer, EndingAJobWithNoLinesStartsNothing) {
  PrinterSetting Setting("/nonexistent/verdax-printer");
  auto C = testutil::makeConsole();
  EXPECT_NO_THROW(console::endPrintJob(*C));
}

TEST(Printer, ASpoolerThatFailsIsError24) {
  testutil::TempDir Dir;
  std::string Lots(200, 'x');
  std::vector<std::string> Many(2000, Lots);  // more than a pipe holds
  struct Case {
    const char* What;
    std::string Command;
    std::vector<std::string> Lines;
  };
  const Case Cases[] = {
      {"no such command", "/nonexistent/verdax-printer", {"a"}},
      {"no such command on the path", "verdax-no-such-printer", {"a"}},
      {"refuses the job", "false", {"a"}},
      {"stops reading: no SIGPIPE may end the program", "true", Many},
  };
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.What);
    PrinterSetting Setting(T.Command);
    auto C = testutil::makeConsole();
    EXPECT_EQ(printJob(*C, T.Lines), 24);
    EXPECT_EQ(C->Print.Fd, -1);  // the next job starts afresh
    EXPECT_EQ(C->Print.Pid, -1);
  }
  struct sigaction Now{};
  ::sigaction(SIGPIPE, nullptr, &Now);
  EXPECT_EQ(Now.sa_handler, SIG_DFL);  // ignored only while writing
}

TEST(Printer, TheBreakKeyEndsTheWaitForASpoolerThatHangs) {
  std::vector<std::string> Many(2000, std::string(200, 'x'));  // more than a pipe holds
  struct Case {
    const char* What;
    std::vector<std::string> Lines;
  };
  const Case Cases[] = {
      {"never ends", {"a"}},
      {"never reads", Many},
  };
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.What);
    PrinterSetting Setting("sleep 20");
    auto C = testutil::makeConsole();
    testutil::pressKeys(*C, {console::KeyBreak});
    EXPECT_THROW(printJob(*C, T.Lines), host::BreakRequested);
    EXPECT_EQ(C->Print.Fd, -1);  // the job is cancelled
    EXPECT_EQ(C->Print.Pid, -1);
  }
}

// Whether a process is still running (a zombie that nobody has reaped yet
// runs no more).
bool running(pid_t Pid) {
  std::string Stat = testutil::readFile("/proc/" + std::to_string(Pid) + "/stat");
  std::size_t Close = Stat.rfind(')');
  return Close != std::string::npos && Close + 2 < Stat.size() && Stat[Close + 2] != 'Z';
}

TEST(Printer, ACancelledJobEndsTheProcessesTheSpoolerStarted) {
  // A spooler that hands the job on to a process of its own, as a script
  // that runs lp would.
  testutil::TempDir Dir;
  std::filesystem::path Script = Dir.Path / "print.sh";
  testutil::writeFile(Script, "#!/bin/sh\nsleep 30 &\necho $! >\"$1.tmp\"\nmv \"$1.tmp\" \"$1\"\nwait\n");
  std::filesystem::permissions(Script, std::filesystem::perms::owner_all);
  const std::filesystem::path PidFile = Dir.Path / "child";
  PrinterSetting Setting(Script.string() + " " + PidFile.string());
  auto C = testutil::makeConsole();
  console::printerLine(*C, "a");
  for (int I = 0; I < 500 && !std::filesystem::exists(PidFile); ++I)
    ::usleep(10000);
  const pid_t Child = std::atoi(testutil::readFile(PidFile).c_str());
  ASSERT_GT(Child, 0);
  ASSERT_TRUE(running(Child));
  testutil::pressKeys(*C, {console::KeyBreak});
  EXPECT_THROW(console::endPrintJob(*C), host::BreakRequested);
  for (int I = 0; I < 200 && running(Child); ++I)
    ::usleep(10000);
  EXPECT_FALSE(running(Child)) << "the spooler's child was left running";
}

} // namespace
