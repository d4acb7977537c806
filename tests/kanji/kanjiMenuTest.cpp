/*
 * Drives the kanji menu with scripted keys and checks its drawing, its way out and its first item.
 * MenuRun puts a short text and a one-line report in place, and run() tells from the ScriptEnded
 * exception whether the menu was still waiting when the keys ran out. The tests then read the
 * screen and the report through the same MenuRun.
 */
#include "kanji/kanjiMenu.h"

#include "console/runTimeError.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

struct MenuRun {
  testutil::TempDir Dir;
  std::unique_ptr<console::Console> C = testutil::makeConsole();
  output::ReportBuffer Report;
  std::string Target = (Dir.Path / "text.txt").string();

  MenuRun() {
    testutil::writeFile(Target, testutil::sjis("漢字です。"));
    // A recognisable old line shows whether the menu left the report alone or replaced it.
    Report.ReportLines[0] = "earlier";
    Report.ReportLineCount = 1;
  }
  // Runs the menu on the keys; true when it returned, false when it was
  // still waiting for a key after the last one.
  bool run(std::initializer_list<console::Key> Keys) {
    testutil::pressKeys(*C, Keys);
    try {
      kanji::kanjiMenu(*C, Report, Target);
      return true;
    } catch (const console::ScriptEnded&) {
      return false;
    }
  }
};

TEST(KanjiMenu, DrawsTheMenuAndIgnoresOtherKeys) {
  MenuRun Run;
  EXPECT_FALSE(Run.run({"9", "x", console::KeyEnter, console::KeyF1}));
  EXPECT_EQ(testutil::row(*Run.C, 11), "                          検 索 メ　ニ　ュ　ー　");
  EXPECT_EQ(testutil::row(*Run.C, 13), "                   各学年の漢字使用率を数える ･･･････1");
  EXPECT_EQ(testutil::row(*Run.C, 14), "                   学年を振った漢字をﾌｧｲﾙに書き出す･･2");
  EXPECT_EQ(testutil::row(*Run.C, 15), "                   学年を振って全文をﾌｧｲﾙ書き出す････3");
  EXPECT_EQ(testutil::row(*Run.C, 17), "                   検 索 作 業 を 終 わ る･･･････････0");
  // Row 11, column 27 is the first character of the title; row 13, column 20 the first of item 1.
  EXPECT_EQ(console::cellColour(*Run.C, 11, 27), 0);
  EXPECT_EQ(console::cellColour(*Run.C, 13, 20), 5);
  EXPECT_EQ(console::pixel(*Run.C, 200, 200), 6);  // the panel
  EXPECT_EQ(console::pixel(*Run.C, 485, 320), 14);  // its shadow
  EXPECT_EQ(console::pixel(*Run.C, 135, 320), 0);
}

TEST(KanjiMenu, LeavingAtOnceKeepsTheReport) {
  MenuRun Run;
  EXPECT_TRUE(Run.run({"0"}));
  EXPECT_EQ(Run.Report.ReportLineCount, 1);
  EXPECT_EQ(Run.Report.ReportLines[0], "earlier");
  // Leaving must also take the menu off the screen.
  EXPECT_EQ(testutil::row(*Run.C, 13), "");
}

TEST(KanjiMenu, ItemOneMakesTheReportAndTheMenuComesBack) {
  MenuRun Run;
  // The one key is used up by item 1, so false means that the menu came back and waited again.
  EXPECT_FALSE(Run.run({"1"}));
  // Ten lines, not eleven: the new report replaces the earlier line. Its rate is 2 kanji of 5
  // characters, 40%.
  EXPECT_EQ(Run.Report.ReportLineCount, 10);
  EXPECT_EQ(testutil::utf8(Run.Report.ReportLines[9]), "したがって漢字の使用率は 40％です．");
  EXPECT_EQ(testutil::row(*Run.C, 17), "                   検 索 作 業 を 終 わ る･･･････････0");
}

} // namespace
