// The command-line forms, run as the real program, against the same
// operations run in-process.
#include "kanji/gradedFiles.h"
#include "kanji/usageReport.h"

#include "output/report.h"
#include "console/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

// Runs the built program through the shell on a text in its own temporary directory. The captured
// output files lie there too, next to the results.
struct CommandRun {
  testutil::TempDir Dir;
  std::string Target = (Dir.Path / "text.txt").string();
  std::string Output = (Dir.Path / "out.txt").string();
  // Replaced by each run(), so compare it before the next one.
  std::string Stdout;

  // The bytes are stored as given; a test that needs Shift_JIS converts the text first.
  explicit CommandRun(std::string_view Text) { testutil::writeFile(Target, Text); }
  // The exit status of verdax with these words (no word needs quoting).
  int run(const std::string& Words) {
    std::string Out = (Dir.Path / "stdout").string();
    // Input from /dev/null gives the program end of file at once instead of letting a test hang on
    // a question. The error output goes to a file that a test can open afterwards.
    std::string Command = std::string(testutil::BinaryPath) + " " + Words + " >" + Out +
                          " 2>" + (Dir.Path / "stderr").string() + " </dev/null";
    int Status = std::system(Command.c_str());
    Stdout = testutil::readFile(Out);
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one when the command did not
    // end normally.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  kanji::GradeTable table() const {
    kanji::GradeTable Table;
    kanji::buildGradeTable(Table, kanji::GradeListSizes);
    return Table;
  }
};

// Holds grades 1 (一 and 右), 3, 0 and 7, plus kana, punctuation, a line end and a form feed.
const char* const SampleText = "一漢亜弌、です。\r\n\x0C右\r\n";

TEST(KanjiCommand, PrintsTheReportOfTheMenuItem) {
  CommandRun Run(testutil::sjis(SampleText));
  auto C = testutil::makeConsole();
  output::ReportBuffer Report;
  kanji::kanjiUsageReport(*C, Report, Run.Target, Run.table());

  ASSERT_EQ(Run.run("kanji --sjis " + Run.Target), 0);
  EXPECT_EQ(Run.Stdout, output::reportFileText(Report));
  // Without --sjis the output is compared as UTF-8. The count of 2 comes from 一 and 右, and the ten
  // newlines stand for the ten report lines.
  ASSERT_EQ(Run.run("kanji " + Run.Target), 0);
  EXPECT_EQ(Run.Stdout.substr(0, Run.Stdout.find('\n')), "文章中に 1学年の漢字は 2個ありました。");
  EXPECT_EQ(std::count(Run.Stdout.begin(), Run.Stdout.end(), '\n'), 10);
}

TEST(KanjiFileCommands, WriteTheFilesOfTheMenuItems) {
  CommandRun Run(testutil::sjis(SampleText));
  auto C = testutil::makeConsole();
  std::string Want = (Run.Dir.Path / "want.txt").string();

  // Both sides read the same Run.Target, because the header of the file contains its path.
  kanji::writeKanjiListFile(*C, Run.Target, Run.table(), 3, Want);
  ASSERT_EQ(Run.run("kanji-list --grade 3 " + Run.Target + " -o " + Run.Output), 0);
  EXPECT_EQ(testutil::readFile(Run.Output), testutil::readFile(Want));

  // Minimum -0.5 shows that a negative fraction is accepted on the command line.
  kanji::writeFullTextFile(*C, Run.Target, Run.table(), -0.5, Want);
  ASSERT_EQ(Run.run("kanji-text --grade -0.5 " + Run.Target + " -o " + Run.Output), 0);
  EXPECT_EQ(testutil::readFile(Run.Output), testutil::readFile(Want));
}

TEST(KanjiFileCommands, UsageErrors) {
  CommandRun Run("text");
  const std::string Dir = Run.Dir.Path.string();
  // Two entries give the input as the output under another spelling, one through "/./" and
  // different letter case, one through the parent directory; they must be refused like a bad grade
  // or a missing word.
  const std::string Words[] = {
      "kanji-list --grade 0 " + Run.Target + " -o " + Run.Output,
      "kanji-list --grade 8 " + Run.Target + " -o " + Run.Output,
      "kanji-text --grade 7.01 " + Run.Target + " -o " + Run.Output,
      "kanji-text --grade three " + Run.Target + " -o " + Run.Output,
      "kanji-text " + Run.Target + " -o " + Run.Output,
      "kanji-text --grade 3 " + Run.Target,
      "kanji-list --grade 3 -o " + Run.Output,
      "kanji-list --grade 3 " + Run.Target + " -o " + Dir + "/./TEXT.TXT",
      "kanji-text --grade 3 " + Run.Target + " -o " + Dir + "/../" +
          Run.Dir.Path.filename().string() + "/text.txt",
      "kanji " + Run.Target + " " + Run.Target,
      // --half-width is for the usage examples only.
      "kanji --half-width " + Run.Target,
      "kanji-list --grade 3 --half-width " + Run.Target + " -o " + Run.Output,
  };
  for (const std::string& Each : Words) {
    SCOPED_TRACE(Each);
    EXPECT_EQ(Run.run(Each), 2);
    // The entries share one directory, so an output made by one of them would fail the later ones
    // too.
    EXPECT_FALSE(std::filesystem::exists(Run.Output));
  }
  EXPECT_EQ(testutil::readFile(Run.Target), "text");
}

TEST(KanjiFileCommands, MalformedTextEndsWithStatusOne) {
  CommandRun Run(testutil::sjis("漢字") + "\x88");
  // A malformed text ends with status 1, a usage error with 2. The part written before the error
  // stays in the output here.
  EXPECT_EQ(Run.run("kanji-text --grade 3 " + Run.Target + " -o " + Run.Output), 1);
  // The header's closing line, then the text up to the lone lead byte.
  EXPECT_TRUE(testutil::readFile(Run.Output).ends_with(testutil::sjis("\r\r\n【漢 3 】字")));
  // Read this before the next run, which overwrites the stderr file.
  EXPECT_NE(testutil::readFile(Run.Dir.Path / "stderr").find("ERR=62"), std::string::npos);
  EXPECT_EQ(Run.run("kanji " + Run.Target), 1);
}

} // namespace
