// The command line's dispatcher, through the real program: help, version,
// usage errors, run-time errors and the two forms of report output.
#include "cli/cli.h"
#include "host/hostCalls.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testutil::Outcome;
using testutil::runInDir;

// Checks how the command line is sorted into help, version, usage errors, run-time errors and
// reports, by the exit status and the words shown. Most tests start the program through a shell
// command, which lets them redirect its streams. The two that need a failing allocation or a
// failing open call cli::runCommandLine in this process instead, because those faults are set up
// in the process's own memory. There the arguments are built by hand and standard error is
// captured around the call.
TEST(Dispatcher, HelpVersionAndUsageErrors) {
  struct Case {
    std::string Arguments;
    int Status;
    std::string Shows;
  };
  // Shows may stand anywhere in the output. Where it ends in a newline, as for endings
  // --max-lenght, it also proves that no suggestion follows the option's name.
  const Case Cases[] = {
      {"--help", 0, "usage: verdax"},
      {"kanji --help", 0, "usage: verdax"},
      {"--version", 0, "verdax "},
      {"--bogus", 2, "unknown option --bogus"},
      {"endings --bogus x.txt", 2, "unknown option --bogus"},
      {"kanji-list x.txt -o", 2, "-o needs a value"},
      {"check x.txt --style odd", 2, "\n                      [--style auto|plain|polite|none] [--max-grade N] [--max-commas N]\n"},
      {"check --style=odd x.txt", 2, "--style takes"},
      {"check --sjis=yes x.txt", 2, "--sjis takes no value"},
      {"check --bogus=1 x.txt", 2, "unknown option --bogus"},
      {"check --max-lenght 80 x.txt", 2, "unknown option --max-lenght (did you mean --max-length?)"},
      {"summary --kewyord x x.txt", 2, "(did you mean --keyword?)"},
      {"endings --max-lenght 80 x.txt", 2, "unknown option --max-lenght\n"},  // not an option endings takes
      {"endings --format=csv x.txt", 2, "--format takes report or json: csv"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Arguments);
    // Help goes to standard output and complaints to standard error; joining the two lets one
    // search serve every case.
    Outcome R = runInDir(".", "$V " + C.Arguments + " 2>&1");
    EXPECT_EQ(R.Status, C.Status);
    EXPECT_NE(R.Out.find(C.Shows), std::string::npos) << R.Out;
  }
}

// Every long option takes its value after "=" too, as GNU programs do.
TEST(Dispatcher, LongOptionsTakeTheirValueAfterAnEqualsSign) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt", "今日は晴れです。国際連合安全保障理事会だ。\n");
  // The last pair also sets --output= against the short -o, and its cat adds the written file to
  // the output compared.
  const std::pair<const char*, const char*> Forms[] = {
      {"check --max-length=10 --rules=length,style,kanji-run --max-kanji-run=4 --kanji-run-allow=国際 --format=json a.txt",
       "check --max-length 10 --rules length,style,kanji-run --max-kanji-run 4 --kanji-run-allow 国際 --format json a.txt"},
      {"summary --format=csv --keyword=晴れ --long=5 --jobs=2 --grade-table=2020 a.txt",
       "summary --format csv --keyword 晴れ --long 5 --jobs 2 --grade-table 2020 a.txt"},
      {"kanji-list --grade=3 a.txt --output=list.txt && cat list.txt",
       "kanji-list --grade 3 a.txt -o list.txt && cat list.txt"},
  };
  for (const auto& [Joined, Spaced] : Forms) {
    SCOPED_TRACE(Joined);
    const Outcome A = runInDir(Dir, std::string("$V ") + Joined), B = runInDir(Dir, std::string("$V ") + Spaced);
    // Two runs that failed alike would still agree with each other, so an empty error stream and
    // some output are asked for first.
    EXPECT_EQ(A.Err, "");
    EXPECT_NE(A.Out, "");
    EXPECT_EQ(A.Status, B.Status);
    EXPECT_EQ(A.Out, B.Out);
  }
}

// The JSON of several files is a line per file, which a reader of one JSON
// value refuses: the help, the man page and the README say what it is.
TEST(Dispatcher, TheJsonOfSeveralFilesIsCalledJsonLines) {
  EXPECT_NE(runInDir(".", "$V --help").Out.find("JSON Lines"), std::string::npos);
  for (const char* Doc : {"docs/verdax.1", "README.md"})
    EXPECT_NE(testutil::readFile(std::string(testutil::SourceDir) + "/" + Doc).find("JSON Lines"),
              std::string::npos) << Doc;
}

TEST(Dispatcher, HelpAndVersionThatCannotBeWrittenFail) {
  for (const char* Arguments : {"--help", "--version"}) {
    SCOPED_TRACE(Arguments);
    // The order of the redirections matters: standard error is first joined to the captured
    // output, and then standard output alone moves to /dev/full, where every write fails for want
    // of space. The other way round, the message would be lost there too.
    Outcome R = runInDir(".", std::string("$V ") + Arguments + " 2>&1 >/dev/full");
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Out.find("standard output"), std::string::npos) << R.Out;
  }
}

TEST(Dispatcher, ARunTimeErrorGivesItsMessageAndStatusOne) {
  // A missing folder gives error 76, not the 53 of a missing file in a folder that exists.
  Outcome R = runInDir(".", "$V endings /nonexistent-verdax-dir/essay.txt 2>&1");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Out.find("パス名が見つかりません(ERR=76)"), std::string::npos) << R.Out;
  testutil::TempDir Dir;
  // Even an empty text gives a report to write, so the run gets as far as the full device and
  // fails there with error 61.
  testutil::writeFile(Dir.Path / "empty.txt", "");
  R = runInDir(".", "$V endings " + (Dir.Path / "empty.txt").string() + " 2>&1 >/dev/full");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Out.find("(ERR=61)"), std::string::npos) << R.Out;
}

TEST(Dispatcher, RunningOutOfMemoryIsRunTimeErrorSevenWithStatusOne) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", testutil::sjis("はい。\r\n"));
  std::string Path = (Dir.Path / "essay.txt").string();
  // Laid out as main receives it: writable strings with a null pointer after the last. Path owns
  // the third one and has to outlive the call.
  char* Argv[] = {const_cast<char*>("verdax"), const_cast<char*>("paragraphs"), Path.data(), nullptr};
  testing::internal::CaptureStderr();
  // Declared outside the braces below, which end the allocation limit before the captured text is
  // fetched and compared.
  std::optional<int> Status;
  {
    testutil::AllocationLimit NoLargeBlocks(64 * 1024);  // the console and the read buffer
    Status = cli::runCommandLine(3, Argv);
  }
  std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Status, 1);
  EXPECT_EQ(Said, "verdax paragraphs: " + Path + ": 回復不可能のエラーです．ERR=7\n");
}

TEST(Dispatcher, AFileRefusedGivesTheHostsReasonAfterErrorSeventy) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", testutil::sjis("はい。\r\n"));
  std::string Path = (Dir.Path / "essay.txt").string();
  char* Argv[] = {const_cast<char*>("verdax"), const_cast<char*>("endings"), Path.data(), nullptr};
  struct Case {
    int Errno;
    const char* Says;
  };
  const Case Cases[] = {
      {EACCES, "ファイル･ディスクが書き込み禁止です(ERR=70): Permission denied\n"},
      {EROFS, "ファイル･ディスクが書き込み禁止です(ERR=70): Read-only file system\n"},
      {ENOSPC, "ディスクに書き込むスペースがありません(ERR=61)\n"},  // its words say it all
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Says);
    // The fault stays set for the process, so it is put back to 0 straight after the run, before
    // it can reach the next case.
    host::failCall(host::Call::Open, C.Errno);
    testing::internal::CaptureStderr();
    std::optional<int> Status = cli::runCommandLine(3, Argv);
    host::failCall(host::Call::Open, 0);
    std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Status, 1);
    // The command and path come before these words. Matching the end also proves that error 61 has
    // no host's reason after it, while both forms of error 70 do.
    EXPECT_TRUE(Said.ends_with(C.Says)) << Said;
  }
}

TEST(Dispatcher, ReportsInUtf8OrAsTheReportFileBytes) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", testutil::sjis("はい。\r\n"));
  const std::string File = (Dir.Path / "essay.txt").string();
  Outcome Utf8 = runInDir(".", "$V endings " + File);
  Outcome Sjis = runInDir(".", "$V endings --sjis " + File);
  EXPECT_EQ(Utf8.Status, 0);
  EXPECT_EQ(Sjis.Status, 0);
  // The +1 keeps the newline in the piece compared, so the line ending is checked too: a bare
  // newline in UTF-8, a carriage return and newline in the report file's form. Without any newline
  // the piece would be empty and the comparison would fail.
  EXPECT_EQ(Utf8.Out.substr(0, Utf8.Out.find('\n') + 1), "文末表現の統計\n");
  EXPECT_EQ(Sjis.Out.substr(0, Sjis.Out.find('\n') + 1), testutil::sjis("文末表現の統計") + "\r\n");
  EXPECT_NE(Utf8.Out.find("い      = 1個\n"), std::string::npos);
}

} // namespace
