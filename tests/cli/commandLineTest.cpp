// The three reports from the command line, run as a user runs them.
#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "console/console.h"
#include "output/echo.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testutil::Outcome;
using testutil::runInDir;
using testutil::sjis;

// Runs the program by command string and compares its exit status and both output streams with
// reports made in this process or with fixed text. The first test builds the three reports
// directly and holds them against the --sjis form and the plain form; the others cover the
// 300-paragraph limit and the failures. Status 0 goes with a report, 1 with a text that cannot be
// opened or read to its end, 2 with words the program refuses.
TEST(CommandLine, PrintsTheReportLinesInUtf8OrAsTheReportFile) {
  testutil::TempDir Dir;
  const std::string Text =
      sjis("　今日は晴れ。明日も晴れ。\r\n「はい。」と答えた。\r\nありがとうございました。\r\n");
  testutil::writeFile(Dir.Path / "text.txt", Text);
  const std::string File = (Dir.Path / "text.txt").string();

  output::NoEcho Echo;
  output::ReportBuffer Lengths, Paragraphs, Endings;
  host::InputFile Reading = testutil::reader(Text);
  analysis::ParagraphScan Scan = analysis::readParagraphs(Reading, Echo);
  analysis::sentenceLengthReport(Scan, Lengths);
  analysis::paragraphReport(Scan, Paragraphs);
  // The paragraph scan has already read through the first reader, so counting the endings needs a
  // new one that starts at the top.
  Reading = testutil::reader(Text);
  analysis::sentenceEndingReport(analysis::countEndings(Reading, Echo), Endings);

  struct Case {
    const char* Command;
    const output::ReportBuffer& Report;
  };
  for (const Case& K :
       {Case{"lengths", Lengths}, Case{"paragraphs", Paragraphs}, Case{"endings", Endings}}) {
    SCOPED_TRACE(K.Command);
    Outcome Sjis = runInDir(Dir, std::string("$V ") + K.Command + " --sjis " + File);
    EXPECT_EQ(Sjis.Status, 0);
    EXPECT_EQ(Sjis.Out, output::reportFileText(K.Report));
    EXPECT_EQ(Sjis.Err, "");
    std::string Utf8;
    // The plain form is the same report lines turned into UTF-8, each ended by a bare newline.
    for (int I = 0; I < K.Report.ReportLineCount; ++I)
      Utf8 += testutil::utf8(K.Report.ReportLines[static_cast<std::size_t>(I)]) + "\n";
    EXPECT_EQ(runInDir(Dir, std::string("$V ") + K.Command + " " + File).Out, Utf8);
  }
}

TEST(CommandLine, ParagraphNoticeGoesToStandardErrorWithoutWaiting) {
  testutil::TempDir Dir;
  std::string Text;
  // One short line is one paragraph, so 450 lines overrun the limit of 300 by 150 and the count
  // printed below stays at 300.
  for (int I = 0; I < 450; ++I)
    Text += sjis("はい。\r\n");
  testutil::writeFile(Dir.Path / "long.txt", Text);
  for (const char* Command : {"paragraphs", "lengths"}) {
    SCOPED_TRACE(Command);
    Outcome R = runInDir(Dir, std::string("$V ") + Command + " " + (Dir.Path / "long.txt").string());
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Err, "  ＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝\n"
                     "    段落が多すぎます。処理できる段落数は 300 までです。\n"
                     "    これ以上処理できません。\n"
                     "    ここまでの結果を出力します。\n"
                     "  ＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝\n");
    EXPECT_NE(R.Out.find("文章中に段落は 300個ありました。\n"), std::string::npos);
  }
}

TEST(CommandLine, ErrorsAndUsage) {
  testutil::TempDir Dir;
  // 0x82 is a Shift-JIS lead byte; with no trail byte after it, the file ends inside a character.
  testutil::writeFile(Dir.Path / "cut.txt", sjis("はい。") + "\x82");
  const std::string Cut = (Dir.Path / "cut.txt").string();

  Outcome Malformed = runInDir(Dir, "$V endings " + Cut);
  EXPECT_EQ(Malformed.Status, 1);
  EXPECT_NE(Malformed.Err.find("ファイルの終わりに達しました(ERR=62)"), std::string::npos);
  EXPECT_EQ(Malformed.Out, "");

  Outcome Missing = runInDir(Dir, "$V paragraphs " + (Dir.Path / "none.txt").string());
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_NE(Missing.Err.find("(ERR=53)"), std::string::npos);

  // Both commands name the malformed file, which would give status 1 if it were read; status 2
  // shows the words are refused first.
  for (const std::string& Words :
       {"paragraphs -o out.txt " + Cut, "endings --encoding latin1 " + Cut}) {
    SCOPED_TRACE(Words);
    Outcome Usage = runInDir(Dir, "$V " + Words);
    EXPECT_EQ(Usage.Status, 2);
    EXPECT_EQ(Usage.Out, "");
  }
}

} // namespace
