#include "cli/cli.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// `verdax examples KEYWORD` takes its keyword as the menu's prompt does, so a
// keyword gives the same listing typed at the prompt or on the command line.
TEST(KeywordCommands, AKeywordIsTakenAsTheMenuTakesATypedOne) {
  struct Case {
    const char* Keyword;
    const char* Summary;  // "" for a usage error
  };
  const Case Cases[] = {
      {"　天気 ", "　「天気」は全部で 2 個ありました．"},
      {"\"天気,雨\"", "　「天気,雨」は全部で 1 個ありました．"},
      {"\" 雨 \"", "　「 雨 」は全部で 0 個ありました．"},
      {"天気,雨", ""},  // two items: the prompt would ask again
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Keyword);
    testutil::TempDir Dir;
    testutil::writeFile(Dir.Path / "text.txt", testutil::sjis("天気,雨。天気"));
    cli::Arguments Args;
    Args.Command = "examples";
    Args.Positional = {Row.Keyword, (Dir.Path / "text.txt").string()};
    Args.Output = (Dir.Path / "out.txt").string();
    host::Drives Disk = cli::batchDrives(Args);
    if (*Row.Summary == '\0') {
      EXPECT_THROW(cli::runExamples(Args, Disk), cli::UsageError);
      EXPECT_FALSE(std::filesystem::exists(Dir.Path / "out.txt"));
      continue;
    }
    EXPECT_EQ(cli::runExamples(Args, Disk), 0);
    const std::string Written = testutil::utf8(testutil::readFile(Dir.Path / "out.txt"));
    EXPECT_NE(Written.find(std::string(Row.Summary) + "\r\n"), std::string::npos) << Written;
  }
}

// --sort orders the example lines as a concordancer does, by the context
// before the keyword (nearest character first) or after it, lines alike in
// the text's order; the rest of the file is as it was.
TEST(KeywordCommands, ExamplesSortByTheContextBeforeOrAfter) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "text.txt", testutil::sjis("かの本。あの本。\r\nいの本だ。あの本も。\r\n"));
  testutil::writeFile(Dir.Path / "keys.txt", testutil::sjis("本\r\nの\r\n"));
  // The record and sentence of each line, in the order given.
  const auto order = [&](const std::string& Options) {
    const testutil::Outcome R = testutil::runInDir(Dir, "$V examples " + Options + " text.txt -o out.txt");
    EXPECT_EQ(R.Status, 0) << R.Err;
    const std::string Written = testutil::utf8(testutil::readFile(Dir.Path / "out.txt"));
    std::string Places;
    for (std::size_t At = Written.find("B "); At != std::string::npos; At = Written.find("B ", At + 1))
      Places += Written.substr(At - 9, 9) + "|";
    return Places;
  };
  const std::string InText = "   1R   1|   1R   2|   2R   3|   2R   4|";
  for (const char* Sort : {"", "--sort position "}) EXPECT_EQ(order(std::string(Sort) + "本"), InText);
  // Before, read back from the keyword: の あ 。 だ (2R4) before の あ 。 本
  // (1R2), then の い, の か.
  EXPECT_EQ(order("--sort left 本"), "   2R   4|   1R   2|   2R   3|   1R   1|");
  // After, the keyword first: 本。 and the margin's blank (1R2) before 本。あ.
  EXPECT_EQ(order("--sort right 本"), "   1R   2|   1R   1|   2R   3|   2R   4|");
  // Each section of a keyword file sorted on its own.
  EXPECT_EQ(order("--sort left --keywords keys.txt"),
            "   2R   4|   1R   2|   2R   3|   1R   1|   2R   4|   1R   2|   2R   3|   1R   1|");
  EXPECT_EQ(testutil::runInDir(Dir, "$V examples --sort middle 本 text.txt -o out.txt").Status, 2);
}

// A keyword file's report is known only once the whole text is read: a text
// that fails at its end leaves nothing of it on standard output, however
// long it would be; once read, the whole report comes out.
TEST(KeywordCommands, AKeywordFileReportComesWholeOrNotAtAll) {
  testutil::TempDir Dir;
  std::string Text;
  for (int I = 0; I < 200000; ++I) Text += testutil::sjis("主人。");  // 7 MB of report
  testutil::writeFile(Dir.Path / "text.txt", Text);
  testutil::writeFile(Dir.Path / "cut.txt", Text + "\x88");
  testutil::writeFile(Dir.Path / "keys.txt", testutil::sjis("鼻毛\r\n主人\r\n人\r\n"));
  const testutil::Outcome Cut = testutil::runInDir(Dir, "$V count --keywords keys.txt cut.txt");
  EXPECT_EQ(Cut.Status, 1);
  EXPECT_NE(Cut.Err.find("(ERR=62)"), std::string::npos) << Cut.Err;
  EXPECT_EQ(Cut.Out.size(), 0u);
  const testutil::Outcome Whole = testutil::runInDir(
      Dir, "$V count --keywords keys.txt text.txt | sed -n '1,3p;200002p;$p;$='");
  EXPECT_EQ(Whole.Out,
            "「鼻毛」は，ありませんでした。\n「主人」は，\n     1番目の文に 1個ありました．\n"
            "     200000番目の文に 1個ありました．\n全部で 400000個ありました．\n400004\n");
}

// An empty keyword on the command line is a slip, not a search, for every
// command that takes one; the blank lines of a keyword file find nothing in
// examples as in count (the menus keep their own ways with both).
TEST(KeywordCommands, TheEmptyKeywordAndBlankLinesOfAKeywordFile) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "text.txt", testutil::sjis("天気,雨。天気\r\n雨\r\n"));
  for (const char* Keyword : {"''", "' '", "'　'", "'\"\"'"}) {
    for (const std::string Words : {"count K text.txt", "examples K text.txt -o out.txt",
                                    "summary --keyword K text.txt", "report --keyword K text.txt"}) {
      const std::string Line = "$V " + Words.substr(0, Words.find('K')) + Keyword + Words.substr(Words.find('K') + 1);
      SCOPED_TRACE(Line);
      const testutil::Outcome Got = testutil::runInDir(Dir, Line);
      EXPECT_EQ(Got.Status, 2);
      EXPECT_EQ(Got.Out, "");
      EXPECT_NE(Got.Err.find("a keyword needs a word"), std::string::npos) << Got.Err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Dir.Path / "out.txt"));

  testutil::writeFile(Dir.Path / "keys.txt", testutil::sjis("雨\r\n\r\n  \r\n　\r\n天気\r\n"));
  const testutil::Outcome Count = testutil::runInDir(Dir, "$V count --keywords keys.txt text.txt");
  EXPECT_EQ(Count.Out, "「雨」は，\n     1番目の文に 1個ありました．\n     2番目の文に 1個ありました．\n"
                       "「」は，ありませんでした。\n「」は，ありませんでした。\n「」は，ありませんでした。\n"
                       "「天気」は，\n     1番目の文に 1個ありました．\n     2番目の文に 1個ありました．\n"
                       "全部で 4個ありました．\n");
  for (const char* Sort : {"", " --sort left"}) {
    SCOPED_TRACE(Sort);
    ASSERT_EQ(testutil::runInDir(Dir, std::string("$V examples --keywords keys.txt text.txt -o out.txt") + Sort).Status, 0);
    const std::string Written = testutil::utf8(testutil::readFile(Dir.Path / "out.txt"));
    EXPECT_NE(Written.find("「雨」は全部で 2 個ありました．"), std::string::npos);
    EXPECT_NE(Written.find("「」は全部で 0 個ありました．"), std::string::npos);
    EXPECT_NE(Written.find("「  」は全部で 0 個ありました．"), std::string::npos);
    EXPECT_NE(Written.find("「　」は全部で 0 個ありました．"), std::string::npos);
    EXPECT_NE(Written.find("「天気」は全部で 2 個ありました．"), std::string::npos);
    // The example lines are those of 雨 and 天気 alone.
    std::size_t Lines = 0;
    for (std::size_t At = 0; (At = Written.find("B ", At)) != std::string::npos; ++At) ++Lines;
    EXPECT_EQ(Lines, 4u) << Written;
  }
}

} // namespace
