/*
 * Runs the menu's text analyses on small files and checks what they echo on the screen while
 * reading and what they leave in the report. ItemRun holds the console, the target file and the
 * report for one run, so each case starts afresh. Keys are scripted beforehand, either to answer a
 * prompt or to break off a reading. The later tests hold the items to one rule: a run stopped by
 * the break key or an error leaves the report as it was.
 */
#include "screen/analyses.h"
#include "analysis/paragraphs.h"

#include "console/console.h"
#include "host/runTimeError.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testutil::row;
using testutil::sjis;

using Analysis = void (*)(console::Console&, output::ReportBuffer&, std::string&);

// A menu item on a text of these bytes.
struct ItemRun : testutil::MenuRun {
  explicit ItemRun(const std::string& Bytes) : MenuRun("text.txt", Bytes) {}
};

// Rows are searched one at a time, so a text that wraps onto the next row is not found.
bool screenHolds(const console::Console& C, const std::string& Text) {
  for (int R = 1; R <= console::Rows; ++R)
    if (row(C, R).find(Text) != std::string::npos) return true;
  return false;
}

TEST(MenuItems, ShowTheLinesWhileReadingAndFillTheReport) {
  const std::string Text = sjis("　今日は晴れ。明日も晴れ。\r\n\r\nはい。\r\n");
  for (Analysis Item : {screen::paragraphStatistics, screen::sentenceLengthStatistics}) {
    ItemRun Run(Text);
    // Row 1 must show the text's first line afterwards, so the item has to clear the menu's
    // remains before it echoes.
    console::printLine(*Run.C, "left over from the menu");
    EXPECT_TRUE(Run.run(Item));
    EXPECT_EQ(row(*Run.C, 1), "　今日は晴れ。明日も晴れ。");
    EXPECT_EQ(row(*Run.C, 2), "");
    EXPECT_EQ(row(*Run.C, 3), "はい。");
    EXPECT_EQ(Run.Report.ReportLineCount, 6);
    // The empty line counts as a paragraph too.
    EXPECT_EQ(Run.line(0), "文章中に段落は 3個ありました。");
    EXPECT_TRUE(Run.C->ScriptedKeys.empty());
  }

  ItemRun Endings(Text);
  EXPECT_TRUE(Endings.run(screen::sentenceEndingStatistics));
  // The last window holds the CR LF of the empty line and moves the echo
  // down a row.
  EXPECT_EQ(row(*Endings.C, 1), "日は晴れ   日も晴れ");
  EXPECT_EQ(row(*Endings.C, 2), "はい");
  EXPECT_EQ(Endings.Report.ReportLineCount, 22);
  EXPECT_EQ(Endings.line(1), "い      = 1個");
  // Both 晴れ sentences end in れ, which is counted among the others; with the one い that makes all
  // three sentences.
  EXPECT_EQ(Endings.line(21), "その他  = 2個");
}

TEST(MenuItems, TooManyParagraphsShowsTheNoticeAndWaitsForAKey) {
  // The notice comes as soon as the 300th paragraph is reached, even if the text ends there, and
  // 450 lines give the same report as 300.
  for (int Lines : {300, 450}) {
    SCOPED_TRACE(Lines);
    std::string Text;
    for (int I = 0; I < Lines; ++I)
      Text += sjis("はい。\r\n");
    ItemRun Run(Text);
    testutil::pressKeys(*Run.C, {"x"});
    EXPECT_TRUE(Run.run(screen::paragraphStatistics));
    EXPECT_TRUE(Run.C->ScriptedKeys.empty());
    EXPECT_TRUE(screenHolds(*Run.C, "    段落が多すぎます。処理できる段落数は 300 までです。"));
    EXPECT_TRUE(screenHolds(*Run.C, "  ＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝"));
    EXPECT_TRUE(screenHolds(*Run.C, "    これ以上処理できません。"));
    EXPECT_EQ(Run.Report.ReportLineCount, 303);
    EXPECT_EQ(Run.line(0), "文章中に段落は 300個ありました。");
    EXPECT_EQ(Run.line(301), " 300段落  1文     3文字");
    EXPECT_EQ(Run.line(302), "字下げのない段落が  300 段落ありました。");
  }
}

TEST(MenuItems, TheKeyPromptLeavesTheNoticeWhole) {
  // After a long text the notice fills rows 20-24 and the prompt goes below it.
  std::string Text;
  for (int I = 0; I < 300; ++I)
    Text += sjis("はい。\r\n");
  ItemRun Run(Text);
  testutil::pressKeys(*Run.C, {"x"});
  EXPECT_TRUE(Run.run(screen::paragraphStatistics));
  const char* const Notice[] = {"  ＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝",
                                "    段落が多すぎます。処理できる段落数は 300 までです。",
                                "    これ以上処理できません。", "    ここまでの結果を出力します。",
                                "  ＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝"};
  for (int I = 0; I < 5; ++I)
    EXPECT_EQ(row(*Run.C, 20 + I), Notice[I]);
  EXPECT_EQ(row(*Run.C, 25), std::string(29, ' ') + "準備ができたら何かキーを押して下さい．");

  // Higher up, the prompt keeps row 23.
  auto C = testutil::makeConsole();
  testutil::pressKeys(*C, {"x"});
  // On a fresh console the notice starts at row 1, so its fourth line is on row 4 and the prompt
  // has no need to move down.
  screen::tooManyParagraphsNotice(*C, 300, 300);
  EXPECT_EQ(row(*C, 4), Notice[3]);
  EXPECT_EQ(row(*C, 23), std::string(29, ' ') + "準備ができたら何かキーを押して下さい．");
}

// The break key stops a long reading wherever it stands, a run of NUL
// bytes (dropped from the line) included, and no report is made.
TEST(MenuItems, BreakKeyStopsALongReading) {
  // Neither text has a line end, so the break key must be noticed within a line and not just
  // between lines.
  const std::string Long(100000, 'a');
  const std::string Nuls(100000, '\0');
  struct Case {
    const char* Name;
    Analysis Item;
    std::string Bytes;
  };
  const Case Cases[] = {
      {"paragraphs, a long line", screen::paragraphStatistics, Long},
      {"paragraphs, NUL bytes", screen::paragraphStatistics, Nuls},
      {"lengths, NUL bytes", screen::sentenceLengthStatistics, Nuls},
      {"endings, a long text", screen::sentenceEndingStatistics, Long},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    ItemRun Run(K.Bytes);
    testutil::pressKeys(*Run.C, {console::KeyBreak});
    EXPECT_THROW(Run.run(K.Item), host::BreakRequested);
    EXPECT_EQ(Run.Report.ReportLineCount, 0);
  }
}

TEST(MenuItems, AnErrorLeavesThePreviousReport) {
  // The text ends in a lead byte without its trail byte, after a sentence that is complete. The
  // error therefore comes when there is already something to report, and the old report must still
  // be untouched.
  ItemRun Run(sjis("はい。") + "\x82");
  output::setLine(Run.Report, 0, "previous");
  // The count is set by hand, since setLine does not change it.
  Run.Report.ReportLineCount = 1;
  try {
    Run.run(screen::sentenceEndingStatistics);
    ADD_FAILURE() << "no error";
  } catch (const text::RunTimeError& E) {
    EXPECT_EQ(E.Number, 62);
  }
  EXPECT_EQ(Run.Report.ReportLineCount, 1);
  EXPECT_EQ(Run.line(0), "previous");

  ItemRun Missing("");
  // The changed name matches no file, so opening it fails with error 53, file not found.
  Missing.Target += ".missing";
  try {
    Missing.run(screen::paragraphStatistics);
    ADD_FAILURE() << "no error";
  } catch (const text::RunTimeError& E) {
    EXPECT_EQ(E.Number, 53);
  }
}

} // namespace
