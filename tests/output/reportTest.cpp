/*
 * Checks a report's line buffer and file text, then the bar that offers ways to output the report.
 * The bar tests run on a console fed with scripted keys: a choice that is made lets chooseOutput
 * return, while one still waiting when the keys run out throws ScriptEnded. Either way the screen
 * stays as it was left and can be examined by row, cell or pixel. A script meant to reach the bar
 * starts with a key to be lost, because chooseOutput drops what was typed ahead.
 */
#include "output/report.h"
#include "screen/outputBar.h"

#include "console/console.h"
#include "host/runTimeError.h"
#include "reportFixtures.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using reportFixtures::blanks;
using reportFixtures::reportOf;
using reportFixtures::shown;

TEST(ReportBuffer, HoldsLines0To400AndGrowsPastThem) {
  output::ReportBuffer Report;
  EXPECT_EQ(Report.ReportLines.size(), 401u);
  EXPECT_EQ(Report.ReportLineCount, 0);
  output::setLine(Report, 400, "last fixed");
  EXPECT_EQ(Report.ReportLines.size(), 401u);
  output::setLine(Report, 450, "grown");
  // The buffer grows just far enough for the line asked for, 450 + 1 = 451. The test stops here on
  // a mismatch, since the checks below index up to 450.
  ASSERT_EQ(Report.ReportLines.size(), 451u);
  EXPECT_EQ(Report.ReportLines[400], "last fixed");
  EXPECT_EQ(Report.ReportLines[450], "grown");
  EXPECT_EQ(Report.ReportLines[401], "");
  try {
    output::setLine(Report, -1, "x");
    ADD_FAILURE() << "a negative line number was taken";
  } catch (const text::RunTimeError& E) {
    EXPECT_EQ(E.Number, 9);
  }
}

TEST(ReportBuffer, FileTextIsTheBareLinesEachEndedByCrLf) {
  output::ReportBuffer Report = reportOf(3);
  // Storing a line does not raise ReportLineCount; whoever fills a report sets the count, as
  // reportOf does.
  output::setLine(Report, 3, "not in the report");  // a line past the count is left out
  EXPECT_EQ(output::reportFileText(Report), "line 0\r\nline 1\r\nline 2\r\n");
  EXPECT_EQ(output::reportFileText(output::ReportBuffer{}), "");
}

TEST(DrawOutputBar, LabelsPromptFramesAndTargetBar) {
  auto C = testutil::makeConsole();
  screen::drawOutputBar(*C, "B:\\ESSAY.TXT");
  EXPECT_EQ(shown(*C, 25), "       終了　  印刷　  ﾌｧｲﾙ　  画面   ← 結果の出力方法をえらんでください");
  EXPECT_EQ(shown(*C, 1), "        B:\\ESSAY.TXT");
  EXPECT_EQ(console::cellColour(*C, 25, 8), 5);
  EXPECT_EQ(console::cellColour(*C, 25, 35), 5);
  EXPECT_EQ(console::cellColour(*C, 25, 39), 3);
  EXPECT_EQ(console::cellColour(*C, 1, 9), 0);
  // The bar is drawn in several colours, and the text colour must be back at 7 for whatever is
  // printed next.
  EXPECT_EQ(C->TextColour, 7);
  struct Point {
    int X, Y, Colour;
  };
  // X and Y are pixels, 16 to a row. Row 25 starts at Y 384, so the key caps, which start at 380,
  // reach four pixels into row 24.
  const Point Points[] = {
      {0, 0, 3},     {630, 15, 3},  {631, 0, 0},   {0, 16, 0},    // the bar across row 1
      {50, 380, 7},  {94, 399, 7},  {95, 390, 0},  {242, 399, 7}, // the four key caps
      {286, 380, 7}, {287, 390, 0},                               // the last cap ends at 286
      {300, 380, 7}, {600, 399, 7}, {450, 390, 0}, {601, 390, 0}, // the frame's outline
  };
  for (const Point& P : Points) {
    SCOPED_TRACE(std::to_string(P.X) + "," + std::to_string(P.Y));
    EXPECT_EQ(console::pixel(*C, P.X, P.Y), P.Colour);
  }
}

TEST(ChooseOutput, NoReportReturnsAtOnceWithoutDrawingOrReading) {
  auto C = testutil::makeConsole();
  console::moveCursor(*C, 10, 1);
  console::printText(*C, "menu");
  testutil::pressKeys(*C, {console::KeyF1});
  output::ReportBuffer Report;
  screen::chooseOutput(*C, Report, "B:\\ESSAY.TXT");
  EXPECT_EQ(shown(*C, 10), "menu");
  EXPECT_EQ(shown(*C, 25), "");
  // The F1 is still queued, which proves that no key was read.
  EXPECT_EQ(C->ScriptedKeys.size(), 1u);
}

TEST(ChooseOutput, DropsAKeyTypedAheadAndEveryKeyButF1ToF4) {
  auto C = testutil::makeConsole();
  output::ReportBuffer Report = reportOf(13);
  // The F1 typed ahead is dropped; then nothing acts on a letter, Enter or F5,
  // so the script runs out with the bar still waiting.
  testutil::pressKeys(*C, {console::KeyF1, "a", console::KeyEnter, console::KeyF5, "0"});
  EXPECT_THROW(screen::chooseOutput(*C, Report, "B:\\ESSAY.TXT"), console::ScriptEnded);
  EXPECT_EQ(shown(*C, 1), "        B:\\ESSAY.TXT");
  for (int R = 2; R <= 24; ++R)
    EXPECT_EQ(shown(*C, R), "") << "row " << R;
  EXPECT_NE(shown(*C, 25), "");
}

TEST(ChooseOutput, F4TwiceShowsTheReportTwiceFromItsFirstLine) {
  auto C = testutil::makeConsole();
  output::ReportBuffer Report = reportOf(13);  // one key at the end of each showing
  // The second showing stops at its page prompt when the script runs out.
  testutil::pressKeys(*C, {"x", console::KeyF4, "k", console::KeyF4});
  EXPECT_THROW(screen::chooseOutput(*C, Report, "B:\\ESSAY.TXT"), console::ScriptEnded);
  EXPECT_EQ(shown(*C, 5), "line 0");
  EXPECT_EQ(shown(*C, 17), "line 12");
  EXPECT_EQ(shown(*C, 23), blanks(14) + " 準備ができたら何かキーを押して下さい．");
}

TEST(ChooseOutput, F1EndsWithAClearedScreen) {
  auto C = testutil::makeConsole();
  output::ReportBuffer Report = reportOf(13);
  // The x is dropped, F4 shows the report, k answers the prompt at its end, and F1 leaves.
  testutil::pressKeys(*C, {"x", console::KeyF4, "k", console::KeyF1});
  screen::chooseOutput(*C, Report, "B:\\ESSAY.TXT");
  EXPECT_TRUE(C->ScriptedKeys.empty());
  for (int R = 1; R <= 25; ++R)
    EXPECT_EQ(shown(*C, R), "") << "row " << R;
  // Rows read as text do not reveal graphics, so the target bar and a key cap are checked by
  // pixel.
  EXPECT_EQ(console::pixel(*C, 0, 0), 0);
  EXPECT_EQ(console::pixel(*C, 50, 380), 0);
}

} // namespace
