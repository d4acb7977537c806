// The command-line forms, run as the real program, against the same
// operations run in-process.
#include "screen/kanjiMenu.h"
#include "kanji/gradedFiles.h"
#include "kanji/usageReport.h"

#include "output/report.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>


namespace {

// Runs the kanji commands on a text in a temporary folder and compares what they print or write
// with what the screen functions make of the same file in this process. CommandRun holds one such
// folder: its constructor writes the input, run() starts the program and keeps both streams, and
// table() supplies the grade table for the in-process side. Several tests rely on the output file
// not existing until a command makes it. The long-text test has no in-process side and takes the
// one-thread run as its standard.
struct CommandRun {
  testutil::TempDir Dir;
  // Members are initialised in the order they are declared, so Dir has to stay above the two paths
  // built from it.
  std::string Target = (Dir.Path / "text.txt").string();
  std::string Output = (Dir.Path / "out.txt").string();
  std::string Stdout, Stderr;

  explicit CommandRun(std::string_view Text) { testutil::writeFile(Target, Text); }
  // The exit status of verdax with these words (no word needs quoting), with
  // VERDAX_GRADE_TABLE set to Setting, or unset when Setting is null.
  int run(const std::string& Words, const char* Setting = nullptr) {
    // An empty Setting leaves the variable set but empty, which is a different case from unset.
    // The env -u form also keeps out a value inherited from the shell that runs the tests.
    const std::string Env = Setting ? "VERDAX_GRADE_TABLE=" + std::string(Setting) + " "
                                    : "env -u VERDAX_GRADE_TABLE ";
    const testutil::Outcome R = testutil::runInDir(Dir, Env + "$V " + Words);
    // Each run replaces both streams, so a caller that wants to compare two runs has to copy the
    // first.
    Stdout = R.Out;
    Stderr = R.Err;
    return R.Status;
  }
  kanji::GradeTable table(kanji::GradeTableKind Kind = kanji::GradeTableKind::Year1989) const {
    kanji::GradeTable Table;
    kanji::buildGradeTable(Table, Kind);
    return Table;
  }
};

// 一 and 右 are the two first-grade kanji that the usage report counts. The form feed stands at the
// start of the second line, ahead of a kanji.
const char* const SampleText = "一漢亜弌、です。\r\n\x0C右\r\n";

TEST(KanjiCommand, PrintsTheReportOfTheMenuItem) {
  CommandRun Run(testutil::sjis(SampleText));
  auto C = testutil::makeConsole();
  output::ReportBuffer Report;
  screen::kanjiUsageReport(*C, Report, Run.Target, Run.table());

  // The --sjis form is compared byte for byte with the in-process report; the UTF-8 form below is
  // checked by its first line and its count of ten lines.
  ASSERT_EQ(Run.run("kanji --sjis " + Run.Target), 0);
  EXPECT_EQ(Run.Stdout, output::reportFileText(Report));
  ASSERT_EQ(Run.run("kanji " + Run.Target), 0);
  EXPECT_EQ(Run.Stdout.substr(0, Run.Stdout.find('\n')), "文章中に 1学年の漢字は 2個ありました。");
  EXPECT_EQ(std::count(Run.Stdout.begin(), Run.Stdout.end(), '\n'), 10);
}

TEST(KanjiFileCommands, WriteTheFilesOfTheMenuItems) {
  CommandRun Run(testutil::sjis(SampleText));
  auto C = testutil::makeConsole();
  std::string Want = (Run.Dir.Path / "want.txt").string();

  screen::writeKanjiListFile(*C, Run.Target, Run.table(), 3, Want);
  ASSERT_EQ(Run.run("kanji-list --grade 3 " + Run.Target + " -o " + Run.Output), 0);
  EXPECT_EQ(testutil::readFile(Run.Output), testutil::readFile(Want));

  // Want and Output are both written over here. The grade shows that kanji-text takes fractions
  // and values below zero, though kanji-list refuses 0, and that a value starting with a dash is
  // not taken for an option.
  screen::writeFullTextFile(*C, Run.Target, Run.table(), -0.5, Want);
  ASSERT_EQ(Run.run("kanji-text --grade -0.5 " + Run.Target + " -o " + Run.Output), 0);
  EXPECT_EQ(testutil::readFile(Run.Output), testutil::readFile(Want));
}

TEST(KanjiFileCommands, UsageErrors) {
  CommandRun Run("text");
  const std::string Dir = Run.Dir.Path.string();
  // The paths with /./ and /../ name the input file in another spelling, so comparing the two
  // strings would not show that the output would replace the input.
  const std::string Words[] = {
      "kanji-list --grade 0 " + Run.Target + " -o " + Run.Output,
      "kanji-list --grade 8 " + Run.Target + " -o " + Run.Output,
      "kanji-text --grade 7.01 " + Run.Target + " -o " + Run.Output,
      "kanji-text --grade three " + Run.Target + " -o " + Run.Output,
      "kanji-text " + Run.Target + " -o " + Run.Output,
      "kanji-text --grade 3 " + Run.Target,
      "kanji-list --grade 3 " + Run.Target + " " + Run.Target + " -o " + Run.Output,
      "kanji-list --grade 3 " + Run.Target + " -o " + Dir + "/./text.txt",
      "kanji-text --grade 3 " + Run.Target + " -o " + Dir + "/../" +
          Run.Dir.Path.filename().string() + "/text.txt",
      "kanji-text --grade 3 " + Run.Target + " -o -",
      // --half-width is for the usage examples only.
      "kanji --half-width " + Run.Target,
      "kanji-list --grade 3 --half-width " + Run.Target + " -o " + Run.Output,
      "kanji-text --grade 3 -j 0 " + Run.Target + " -o " + Run.Output,
      "kanji-list --grade 3 -j 0 " + Run.Target + " -o " + Run.Output,
  };
  for (const std::string& Each : Words) {
    SCOPED_TRACE(Each);
    EXPECT_EQ(Run.run(Each), 2);
    EXPECT_FALSE(std::filesystem::exists(Run.Output));
  }
  // Where the output names the input itself, the absence of out.txt proves nothing; the unchanged
  // text does.
  EXPECT_EQ(testutil::readFile(Run.Target), "text");
}

TEST(KanjiCommands, TakeTheGradeTableFromTheOptionElseTheSetting) {
  CommandRun Run(testutil::sjis("茨城の囲い。\r\n"));
  auto C = testutil::makeConsole();
  output::ReportBuffer Report;
  std::string Want[2];
  const kanji::GradeTableKind Kinds[] = {kanji::GradeTableKind::Year1989,
                                         kanji::GradeTableKind::Year2020};
  // Want follows the order of Kinds, so a Table of 0 in the cases below means 1989 and 1 means
  // 2020.
  for (int K = 0; K < 2; ++K) {
    screen::kanjiUsageReport(*C, Report, Run.Target, Run.table(Kinds[K]));
    Want[K] = output::reportFileText(Report);
  }
  // If both tables gave the same report, no case below could tell which one had been used.
  ASSERT_NE(Want[0], Want[1]);
  struct Case {
    std::string Options;
    const char* Setting;
    int Table;
  };
  // An empty setting counts as none and gives 1989. The option wins over the setting, so that even
  // a setting of nonsense does no harm beside it.
  const Case Cases[] = {
      {"", nullptr, 0},
      {"", "", 0},
      {"", "1989", 0},
      {"", "2020", 1},
      {"--grade-table 2020", nullptr, 1},
      {"--grade-table 1989", "2020", 0},
      {"--grade-table 2020", "1989", 1},
      {"--grade-table 2020", "nonsense", 1},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Options + " / " + (Each.Setting ? Each.Setting : "unset"));
    ASSERT_EQ(Run.run("kanji --sjis " + Each.Options + " " + Run.Target, Each.Setting), 0);
    EXPECT_EQ(Run.Stdout, Want[Each.Table]);
  }

  std::string WantList = (Run.Dir.Path / "want.txt").string();
  screen::writeKanjiListFile(*C, Run.Target, Run.table(kanji::GradeTableKind::Year2020), 5, WantList);
  // Here the 2020 table comes from the setting; the kanji-text run below gets it from the option
  // with the setting unset.
  ASSERT_EQ(Run.run("kanji-list --grade 5 " + Run.Target + " -o " + Run.Output, "2020"), 0);
  EXPECT_EQ(testutil::readFile(Run.Output), testutil::readFile(WantList));
  ASSERT_EQ(Run.run("kanji-text --grade-table 2020 --grade 5 " + Run.Target + " -o " + Run.Output), 0);
  // At grade 5 the 2020 table marks 囲 with its own grade, 5, and leaves 茨 and 城 before it plain.
  EXPECT_NE(testutil::readFile(Run.Output).find(testutil::sjis("茨城の【囲 5 】い")), std::string::npos);
}

TEST(KanjiCommands, GradeTableUsageErrors) {
  CommandRun Run("text");
  struct Case {
    std::string Words;
    const char* Setting;
    const char* Message;
  };
  // The whole value has to match: neither 2020x nor the short 89 is taken for a year. Commands
  // that use no grade table refuse the option in their own words.
  const Case Cases[] = {
      {"kanji --grade-table 2021 " + Run.Target, nullptr, "--grade-table takes 1989 or 2020, not 2021"},
      {"kanji " + Run.Target + " --grade-table", nullptr, "--grade-table needs a value"},
      {"kanji " + Run.Target, "2020x", "VERDAX_GRADE_TABLE takes 1989 or 2020, not 2020x"},
      {"kanji-list --grade 3 " + Run.Target + " -o " + Run.Output, "89", "not 89"},
      {"paragraphs --grade-table 2020 " + Run.Target, nullptr, "takes no option but --sjis"},
      {"count --grade-table 2020 text " + Run.Target, nullptr, "--grade-table"},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Words);
    EXPECT_EQ(Run.run(Each.Words, Each.Setting), 2);
    EXPECT_NE(Run.Stderr.find(Each.Message), std::string::npos)
        << Run.Stderr;
    EXPECT_FALSE(std::filesystem::exists(Run.Output));
  }
  // The other commands leave the setting alone.
  EXPECT_EQ(Run.run("paragraphs " + Run.Target, "nonsense"), 0);
}

TEST(KanjiFileCommands, MalformedTextEndsWithStatusOne) {
  // 0x88 is a Shift-JIS lead byte with nothing after it, so the fault comes after two good kanji
  // have been read.
  CommandRun Run(testutil::sjis("漢字") + "\x88");
  EXPECT_EQ(Run.run("kanji-text --grade 3 " + Run.Target + " -o " + Run.Output), 1);
  EXPECT_FALSE(std::filesystem::exists(Run.Output));  // no half-written file
  EXPECT_NE(Run.Stderr.find("ERR=62"), std::string::npos);
  EXPECT_EQ(Run.run("kanji " + Run.Target), 1);
}

// A text long enough to be made in pieces (of about half a MiB) gives
// the file, the status and the message of one thread however many make it,
// with a fault or a form feed just before or after a place where a piece
// may begin.
TEST(KanjiFileCommands, ALongTextOnSeveralThreadsGivesTheFileOfOne) {
  const std::string Line = testutil::sjis("吾輩は猫である。名前はまだ無い。漢字の学年を調べる文です。") + "\r\n";
  // The text grows past 9 MiB, about 18 pieces. A line is 60 bytes and a blank one adds 2, so the
  // size goes 0, 62, 122, 182; it divides by 7 at 0 and 182, and one line in three is followed by
  // a blank one.
  std::string Clean;
  while (Clean.size() < (9u << 20)) Clean += Line + (Clean.size() % 7 == 0 ? "\r\n" : "");
  // Just after the line end nearest the third MiB.
  const std::size_t Seam = Clean.find("\r\n", 3u << 20) + 2;
  // Seam is the first byte of a line and Seam - 2 the carriage return before it, so text put in at
  // one or the other falls just after or just before a line end. The NUL is built as a
  // one-character string because the literal "\0" would add nothing.
  struct Case {
    const char* Name;
    std::string Text;
  } const Cases[] = {
      {"clean", Clean},
      {"lead byte before a line end", Clean.substr(0, Seam - 2) + "\x88" + Clean.substr(Seam - 2)},
      {"bad trail byte starting a piece", Clean.substr(0, Seam) + "\x88 " + Clean.substr(Seam)},
      {"Ctrl-Z starting a piece", Clean.substr(0, Seam) + "\x1A" + Clean.substr(Seam)},
      {"Ctrl-Z before a line end", Clean.substr(0, Seam - 2) + "\x1A" + Clean.substr(Seam - 2)},
      {"NUL before a line end", Clean.substr(0, Seam - 2) + std::string(1, '\0') + Clean.substr(Seam - 2)},
      {"lead byte at the end", Clean + "\x88"},
      {"form feeds", Clean.substr(0, Seam) + "\x0C" + Clean.substr(Seam, 1000) + "\x0C\x0C\r\n" + Clean.substr(Seam + 1000)},
      {"a low lead byte taking a line end", Clean.substr(0, Seam - 2) + "\x81" + Clean.substr(Seam - 2)},
  };
  for (const Case& Each : Cases)
    for (const std::string Command : {"kanji-text", "kanji-list"}) {
    SCOPED_TRACE(Command + ", " + Each.Name);
    // A new folder for each case and command, so no output is left over from the one before.
    CommandRun Run(Each.Text);
    const int One = Run.run(Command + " --grade 3 -j 1 " + Run.Target + " -o " + Run.Output);
    const std::string Stderr = Run.Stderr;
    const bool Made = std::filesystem::exists(Run.Output);
    const std::string File = Made ? testutil::readFile(Run.Output) : "";
    // Removed after every run, so that finding the file later says something about the latest run
    // alone.
    std::filesystem::remove(Run.Output);
    // With about 18 pieces, 2 and 6 threads have to share them out, while 64 is more threads than
    // there are pieces.
    for (const char* Threads : {"2", "6", "64"}) {
      SCOPED_TRACE(Threads);
      EXPECT_EQ(Run.run(Command + " --grade 3 -j " + std::string(Threads) + " " + Run.Target + " -o " + Run.Output),
                One);
      EXPECT_EQ(Run.Stderr, Stderr);
      // Stops here on a mismatch, since the next line reads the file. That line compares inside
      // EXPECT_TRUE, so a difference does not print megabytes of text.
      ASSERT_EQ(std::filesystem::exists(Run.Output), Made);
      if (Made) EXPECT_TRUE(testutil::readFile(Run.Output) == File);
      std::filesystem::remove(Run.Output);
    }
  }
}

} // namespace
