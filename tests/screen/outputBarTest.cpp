/*
 * Checks the outputs a finished report can have: paged on the screen, sent to a printer command or
 * written to a file, and the choice among them by function key. Keys are queued on the console
 * before the call, so a prompt too many shows up as ScriptEnded and a prompt too few as keys left
 * over. Printing goes to a shell script that saves its input, and files go to a temporary
 * directory mounted as drive B:, so both results can be compared byte for byte.
 */
#include "output/report.h"
#include "screen/outputBar.h"

#include "console/console.h"
#include "host/runTimeError.h"
#include "output/reportFixtures.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using reportFixtures::blanks;
using reportFixtures::reportOf;
using reportFixtures::shown;

namespace fs = std::filesystem;
using testutil::errorOf;
using testutil::ScopedEnv;

// The page prompt at column 30 of a blanked row: it splits the full-width
// blank at columns 29-30, whose other half shows as a half-width blank.
const std::string PromptText = "準備ができたら何かキーを押して下さい．";
// 14 full-width blanks fill columns 1 to 28, the half-width one is column 29, and the prompt
// follows from column 30.
std::string promptRow() { return blanks(14) + " " + PromptText; }

// Shows the report with Keys for the page prompts; true when the viewer was
// still waiting at a prompt when they ran out.
bool showWithKeys(console::Console& C, const output::ReportBuffer& Report, int Keys) {
  // Surplus keys go unnoticed: the result is false whether the prompts used them all or not. A
  // test that counts prompts therefore also needs a run with one key fewer that returns true.
  for (int I = 0; I < Keys; ++I)
    testutil::pressKeys(C, {"k"});
  try {
    screen::showReport(C, Report, "B:\\ESSAY.TXT");
  } catch (const console::ScriptEnded&) {
    return true;
  }
  return false;
}

void expectBlank(const console::Console& C, int First, int Last) {
  for (int R = First; R <= Last; ++R)
    EXPECT_EQ(shown(C, R), "") << "row " << R;
}

TEST(ShowReport, HeaderOverTheBarWhichStays) {
  auto C = testutil::makeConsole();
  screen::drawOutputBar(*C, "B:\\ESSAY.TXT");
  // Kept before the report is shown, to compare row 25 with afterwards.
  std::string Bar = shown(*C, 25);
  EXPECT_FALSE(showWithKeys(*C, reportOf(2), 0));
  const std::string Rule = "＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝";
  EXPECT_EQ(shown(*C, 1), "        B:\\ESSAY.TXT");
  EXPECT_EQ(shown(*C, 2), Rule);
  EXPECT_EQ(shown(*C, 3), "　　文体調べの結果 　対象ファイル B:\\ESSAY.TXT");
  EXPECT_EQ(shown(*C, 4), Rule);
  EXPECT_EQ(shown(*C, 5), "line 0");
  EXPECT_EQ(shown(*C, 6), "line 1");
  expectBlank(*C, 7, 24);
  EXPECT_EQ(shown(*C, 25), Bar);
}

TEST(ShowReport, TwentyTwoLinesBreakAfterLine12Only) {
  // The first page holds 13 lines, 0 to 12, on rows 5 to 17. The other 9 fill rows 5 to 13 of the
  // second page, which is not full and so ends without a prompt.
  auto C = testutil::makeConsole();
  output::ReportBuffer Report = reportOf(22);
  EXPECT_TRUE(showWithKeys(*C, Report, 0));
  EXPECT_EQ(shown(*C, 5), "line 0");
  EXPECT_EQ(shown(*C, 17), "line 12");
  expectBlank(*C, 18, 22);
  EXPECT_EQ(shown(*C, 23), promptRow());
  EXPECT_EQ(console::cellColour(*C, 23, 30), 2);

  // The first viewer was abandoned at its prompt, so the run with a key starts on a new console.
  C = testutil::makeConsole();
  EXPECT_FALSE(showWithKeys(*C, Report, 1));  // no prompt after the last page
  EXPECT_NE(shown(*C, 3), "");                   // the header stays
  EXPECT_EQ(shown(*C, 5), "line 13");
  EXPECT_EQ(shown(*C, 13), "line 21");
  expectBlank(*C, 14, 24);
}

TEST(ShowReport, AFullLastPageStillEndsWithThePrompt) {
  struct Case {
    int Count;
    int PagesBeforeTheLast;
  };
  // 13 lines fill the first page exactly; 32 are 13 and then 19, the size of a full later page.
  for (Case T : {Case{13, 0}, Case{32, 1}}) {
    SCOPED_TRACE(T.Count);
    output::ReportBuffer Report = reportOf(T.Count);
    auto C = testutil::makeConsole();
    EXPECT_TRUE(showWithKeys(*C, Report, T.PagesBeforeTheLast));
    int LastPageLines = T.PagesBeforeTheLast == 0 ? 13 : 19;
    // The number of the last page's first line: 13 - 13 = 0, or 32 - 19 = 13.
    EXPECT_EQ(shown(*C, 5), "line " + std::to_string(T.Count - LastPageLines));
    if (LastPageLines == 19)  // the prompt overwrites the page's 19th line from column 30
      EXPECT_EQ(shown(*C, 23), "line 31 " + blanks(10) + " " + PromptText);
    else
      EXPECT_EQ(shown(*C, 23), promptRow());

    C = testutil::makeConsole();
    EXPECT_FALSE(showWithKeys(*C, Report, T.PagesBeforeTheLast + 1));
    expectBlank(*C, 5, 24);  // the empty page that the bar is drawn over
  }
}

TEST(ShowReport, ALongLineTakesTwoRowsAndPagingStillCountsLines) {
  auto C = testutil::makeConsole();
  output::ReportBuffer Report = reportOf(13);
  output::setLine(Report, 0, std::string(100, 'a'));
  EXPECT_TRUE(showWithKeys(*C, Report, 0));
  EXPECT_EQ(shown(*C, 5), std::string(80, 'a'));
  EXPECT_EQ(shown(*C, 6), std::string(20, 'a'));
  EXPECT_EQ(shown(*C, 7), "line 1");
  EXPECT_EQ(shown(*C, 18), "line 12");
  EXPECT_EQ(shown(*C, 23), promptRow());
}

// A printer script that keeps what it is sent in printed.txt.
struct CapturingPrinter {
  testutil::TempDir Dir;
  // Optional because its value names the script, which the constructor must first write and make
  // executable. Being declared after Dir, it is destroyed before the directory is.
  std::optional<ScopedEnv> Printer;
  CapturingPrinter() {
    fs::path Script = Dir.Path / "print.sh";
    // The file name that follows the script in VERDAX_PRINTER arrives as $1, and the print job as
    // standard input.
    testutil::writeFile(Script, "#!/bin/sh\ncat > \"$1\"\n");
    fs::permissions(Script, fs::perms::owner_all);
    Printer.emplace("VERDAX_PRINTER", Script.string() + " " + printed().string());
  }
  fs::path printed() const { return Dir.Path / "printed.txt"; }
};

TEST(PrintReport, EmptyLinesDatedHeaderAndTheLines) {
  CapturingPrinter Printer;
  // The zone and the epoch together fix the date and time in the printed header, which would
  // otherwise follow the clock and the place of the run.
  ScopedEnv Zone("TZ", "UTC0");
  ScopedEnv Epoch("SOURCE_DATE_EPOCH", "796727130");  // 1995-04-01 09:05:30
  auto C = testutil::makeConsole();
  screen::drawOutputBar(*C, "A:\\ESSAY.TXT");
  // Something for printReport to clear: row 10 must be empty afterwards, while the output bar on
  // rows 1 and 25 stays.
  console::moveCursor(*C, 10, 1);
  console::printText(*C, "old page");
  testutil::pressKeys(*C, {console::KeyEnter});
  screen::printReport(*C, reportOf(3), "A:\\ESSAY.TXT");

  // Printed lines end with LF alone, whereas the report file uses CR LF. The date and time follow
  // the target name without a blank.
  EXPECT_EQ(testutil::readFile(Printer.printed()),
            "\n\n文体調べの結果 　対象ファイル A:\\ESSAY.TXT1995-04-0109:05:30\n"
            "line 0\nline 1\nline 2\n");
  EXPECT_EQ(shown(*C, 5), " ＜確認＞プリンターの準備ができたら，リターンキーを押して下さい．?");
  EXPECT_EQ(shown(*C, 10), "");
  EXPECT_NE(shown(*C, 1), "");
  EXPECT_NE(shown(*C, 25), "");
  EXPECT_EQ(C->Print.Fd, -1);  // the job is over
}

TEST(PrintReport, NoSpoolerIsError24) {
  ScopedEnv Printer("VERDAX_PRINTER", "/nonexistent/verdax-printer");
  auto C = testutil::makeConsole();
  // Answers the confirmation, so that the run ends by the printer's failure and not for want of a
  // key.
  testutil::pressKeys(*C, {console::KeyEnter});
  EXPECT_EQ(errorOf([&] { screen::printReport(*C, reportOf(3), "A:\\ESSAY.TXT"); }), 24);
}

// A data disk on B: holding the target ESSAY.TXT.
struct DataDisk {
  testutil::TempDir Dir;
  std::unique_ptr<console::Console> C = testutil::makeConsole();
  const std::string Essay = testutil::sjis("本文です。\r\n");
  DataDisk() {
    // Index 1 is drive B:. Index 2 is C:, which covers the whole host file system, so that
    // c:\dev\full reaches /dev/full.
    C->Disk.Roots[1] = Dir.Path.string();
    C->Disk.Roots[2] = "/";
    testutil::writeFile(Dir.Path / "ESSAY.TXT", Essay);
  }
};

TEST(WriteReportFile, WritesExactlyTheLinesEachEndedByCrLf) {
  DataDisk Disk;
  testutil::typeLine(*Disk.C, "b:\\report.txt");  // a new file: no window to pick from
  screen::writeReportFile(*Disk.C, reportOf(22), "B:\\ESSAY.TXT");
  std::string Written = testutil::readFile(Disk.Dir.Path / "report.txt");
  // The comparison is with the formatter's own output, so the literal first and last lines below
  // check the format independently.
  EXPECT_EQ(Written, output::reportFileText(reportOf(22)));
  EXPECT_EQ(Written.substr(0, 8), "line 0\r\n");
  EXPECT_EQ(Written.substr(Written.size() - 9), "line 21\r\n");
  expectBlank(*Disk.C, 1, 25);
}

TEST(WriteReportFile, ReplacesAnExistingFile) {
  DataDisk Disk;
  // Far longer than the 16 bytes written over it, so that any old text left behind would show.
  testutil::writeFile(Disk.Dir.Path / "OLD.TXT", std::string(5000, 'z'));
  testutil::typeLine(*Disk.C, "b:\\old.txt");
  testutil::pressKeys(*Disk.C, {console::KeyEnter});  // pick OLD.TXT in the window
  screen::writeReportFile(*Disk.C, reportOf(2), "B:\\ESSAY.TXT");
  EXPECT_EQ(testutil::readFile(Disk.Dir.Path / "OLD.TXT"), "line 0\r\nline 1\r\n");
}

TEST(WriteReportFile, RefusesTheTargetInEveryFormAndAsksAgain) {
  struct Case {
    const char* What;
    std::string Target;  // "" for the host path of ESSAY.TXT
    const char* Typed;   // picked with Enter in the window
  };
  const Case Cases[] = {
      {"the same name", "B:\\ESSAY.TXT", "b:\\ESSAY.TXT"},
      {"another letter case", "B:\\ESSAY.TXT", "b:\\essay.txt"},
      {"no \\ after the colon", "B:ESSAY.TXT", "b:\\essay.txt"},
      {"the target as a host path", "", "b:\\essay.txt"},
      {"a symbolic link", "B:\\ESSAY.TXT", "b:\\link.txt"},
  };
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.What);
    DataDisk Disk;
    // The link is made for every case, though only the last one picks it.
    fs::create_symlink(Disk.Dir.Path / "ESSAY.TXT", Disk.Dir.Path / "LINK.TXT");
    // The host path is known only once this case's disk exists, so the table leaves it empty.
    std::string Target = T.Target.empty() ? (Disk.Dir.Path / "ESSAY.TXT").string() : T.Target;
    testutil::typeLine(*Disk.C, T.Typed);
    testutil::pressKeys(*Disk.C, {console::KeyEnter});
    testutil::typeLine(*Disk.C, "b:\\out.txt");  // the second name is taken
    screen::writeReportFile(*Disk.C, reportOf(2), Target);
    EXPECT_EQ(testutil::readFile(Disk.Dir.Path / "ESSAY.TXT"), Disk.Essay);
    EXPECT_EQ(testutil::readFile(Disk.Dir.Path / "out.txt"), "line 0\r\nline 1\r\n");
    // Proves that the first name was refused: had it been accepted, the keys of the second would
    // still be queued.
    EXPECT_TRUE(Disk.C->ScriptedKeys.empty());
  }
}

TEST(WriteReportFile, HostErrorsEndWithTheirNumber) {
  DataDisk Disk;
  fs::create_directory(Disk.Dir.Path / "RO");
  fs::permissions(Disk.Dir.Path / "RO", fs::perms::owner_read | fs::perms::owner_exec);
  // Asks for the actual right instead of reading the mode, which does not bind root.
  bool CanWriteAnyway = ::access((Disk.Dir.Path / "RO").c_str(), W_OK) == 0;  // root
  struct Case {
    const char* Typed;
    int Number;
  };
  // A missing directory gives 76. /dev/full can be opened, but writing to it fails for lack of
  // space, which gives 61.
  std::vector<Case> Cases = {{"b:\\nodir\\out.txt", 76}, {"c:\\dev\\full", 61}};
  if (!CanWriteAnyway)
    Cases.push_back({"b:\\ro\\out.txt", 70});
  else if (fs::is_directory("/sys"))  // where no mode stops root, sysfs refuses a new file
    Cases.push_back({"c:\\sys\\verdax.txt", 70});
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Typed);
    testutil::typeLine(*Disk.C, T.Typed);
    EXPECT_EQ(errorOf([&] { screen::writeReportFile(*Disk.C, reportOf(2), "B:\\ESSAY.TXT"); }),
              T.Number);
    // Keys that a failed call did not read would otherwise be taken as the start of the next
    // case's name.
    Disk.C->ScriptedKeys.clear();
  }
  fs::permissions(Disk.Dir.Path / "RO", fs::perms::owner_all);
}

TEST(ChooseOutput, F2PrintsAndF3WritesAFile) {
  CapturingPrinter Printer;
  DataDisk Disk;
  // The x is ignored, Enter confirms the printer, and the choice comes back after each output
  // until F1 ends it. Without F1 the call would end in ScriptEnded.
  testutil::pressKeys(*Disk.C, {"x", console::KeyF2, console::KeyEnter, console::KeyF3});
  testutil::typeLine(*Disk.C, "b:\\out.txt");
  testutil::pressKeys(*Disk.C, {console::KeyF1});
  output::ReportBuffer Report = reportOf(401);
  screen::chooseOutput(*Disk.C, Report, "B:\\ESSAY.TXT");
  std::string Printed = testutil::readFile(Printer.printed());
  // The last of the 401 lines is number 400; with its LF it takes 9 bytes.
  EXPECT_EQ(Printed.substr(Printed.size() - 9), "line 400\n");
  EXPECT_EQ(testutil::readFile(Disk.Dir.Path / "out.txt"), output::reportFileText(Report));
}

} // namespace
