/*
 * Checks the kanji usage report: the count for each grade, which characters count towards the
 * total, the rate, and what the scan shows on the screen. UsageRun does the whole job in its
 * constructor, from storing the bytes to running the report, and the tests then read lines or
 * screen rows from it. The break test sets up its own console because its key must be waiting
 * before the scan starts. The last test skips the scan and hands counts straight to
 * fillUsageReport.
 */
#include "screen/kanjiMenu.h"
#include "kanji/usageReport.h"

#include "output/report.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// Runs the usage-rate report on a file holding Bytes; the console stays for
// the screen checks.
struct UsageRun {
  testutil::TempDir Dir;
  std::unique_ptr<console::Console> C = testutil::makeConsole();
  kanji::GradeTable Table;
  output::ReportBuffer Report;

  explicit UsageRun(std::string_view Bytes) {
    kanji::buildGradeTable(Table, kanji::GradeListSizes);
    std::string Path = (Dir.Path / "text.txt").string();
    testutil::writeFile(Path, Bytes);
    // An error in the scan leaves through this constructor, so a test that expects one has to
    // build the UsageRun inside its try block.
    screen::kanjiUsageReport(*C, Report, Path, Table);
  }
  // Index starts at 0: line(8) is the line with the totals and line(9) the one with the rate.
  std::string line(int Index) const {
    return testutil::utf8(Report.ReportLines[static_cast<std::size_t>(Index)]);
  }
};

std::string repeated(std::string_view Utf8, int Times) {
  std::string Text;
  for (int I = 0; I < Times; ++I)
    Text += testutil::sjis(Utf8);
  return Text;
}

TEST(KanjiUsageReport, TheTenLines) {
  // Nine characters count, the line end does not: 一 and 右 are grade 1, 漢 3, 論 6, 亜 code 0 and 弌
  // code 7. The seventh line adds codes 0 and 7 (2), the eighth gives code 7 alone (1). The rate
  // is 6 / 9 = 66.666...%, cut to 66.66.
  UsageRun Run(testutil::sjis("一漢亜弌論。\r\n右です"));
  const char* const Want[] = {
      "文章中に 1学年の漢字は 2個ありました。",
      "文章中に 2学年の漢字は 0個ありました。",
      "文章中に 3学年の漢字は 1個ありました。",
      "文章中に 4学年の漢字は 0個ありました。",
      "文章中に 5学年の漢字は 0個ありました。",
      "文章中に 6学年の漢字は 1個ありました。",
      "文章中に小学校で習わない漢字が 2個ありました。",
      " その中でとても難しい漢字は 1個でした。",
      "文字数は全部で 9個で，使われている漢字の数が 6個．",
      "したがって漢字の使用率は 66.66％です．",
  };
  EXPECT_EQ(Run.Report.ReportLineCount, 10);
  for (int I = 0; I < 10; ++I)
    EXPECT_EQ(Run.line(I), Want[I]) << "line " << I;
}

TEST(KanjiUsageReport, RateIsCutToTwoDecimals) {
  struct Case {
    std::string Text;
    const char* Rate;
  };
  // Two of three is 66.666...%, which rounding would turn into 66.67. Whole rates are printed
  // without decimals.
  const Case Cases[] = {
      {repeated("漢", 25) + repeated("あ", 75), "したがって漢字の使用率は 25％です．"},
      {testutil::sjis("漢あい"), "したがって漢字の使用率は 33.33％です．"},
      {testutil::sjis("漢字あ"), "したがって漢字の使用率は 66.66％です．"},
      {testutil::sjis("あ"), "したがって漢字の使用率は 0％です．"},
      {testutil::sjis("漢"), "したがって漢字の使用率は 100％です．"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Rate);
    EXPECT_EQ(UsageRun(C.Text).line(9), C.Rate);
  }
}

TEST(KanjiUsageReport, WhichCharactersCount) {
  struct Case {
    std::string Text;
    int Characters;
    const char* Name;
  };
  // Literals such as "a\x0B" "b" are split because b is a hexadecimal digit and would otherwise
  // join the escape. The text with a zero byte needs its length, or it would end after the a.
  const Case Cases[] = {
      {"ab\r\ncd", 4, "CR LF adds nothing"},
      {"a\tb", 2, "TAB adds nothing"},
      {"a\x0B" "b", 3, "0x0B counts"},
      {std::string("a\0b\x1F", 4), 3, "byte 0 does not count, 0x1F does"},
      {testutil::sjis("あ い　う"), 3, "half-width and full-width spaces do not count"},
      {testutil::sjis("「あ、い。」ｱ"), 7, "punctuation, kana and half-width kana count"},
      {"a\x0C" "b", 2, "a form feed adds nothing"},
      {"ab\x1A" "cd", 2, "the text ends at a Ctrl-Z"},
      {"\xF0\x40\xFA\x40", 2, "user-defined characters and IBM symbols count"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    UsageRun Run(C.Text);
    // None of these texts holds a kanji, so the second number is fixed at 0.
    EXPECT_EQ(Run.line(8), "文字数は全部で " + std::to_string(C.Characters) +
                               "個で，使われている漢字の数が 0個．");
  }
}

TEST(KanjiUsageReport, KanjiOutsideTheGradesAndIbmExtensionKanji) {
  // 亜 is level 1 in no grade; 弌 level 2; 髙 an IBM extension kanji.
  UsageRun Run(testutil::sjis("亜弌") + "\xFB\xFC\xF0\x40");
  EXPECT_EQ(Run.line(6), "文章中に小学校で習わない漢字が 3個ありました。");
  EXPECT_EQ(Run.line(7), " その中でとても難しい漢字は 2個でした。");
  EXPECT_EQ(Run.line(8), "文字数は全部で 4個で，使われている漢字の数が 3個．");
  EXPECT_EQ(testutil::row(*Run.C, 2), "  1行目[亜: 0 年][弌:難しい][髙:難しい]");
}

TEST(KanjiUsageReport, EmptyTextHasNoRate) {
  // Both texts have a total of 0 characters, one with no bytes and one with only uncounted ones;
  // the rate line must then be a message, since there is nothing to divide by.
  for (std::string_view Text : {std::string_view(""), std::string_view(" \r\n\t\x0C")}) {
    UsageRun Run(Text);
    EXPECT_EQ(Run.line(8), "文字数は全部で 0個で，使われている漢字の数が 0個．");
    EXPECT_EQ(Run.line(9), "文字がないので，漢字の使用率は出せません．");
  }
}

TEST(KanjiUsageReport, ScanShowsPagesLinesAndKanji) {
  // The kana is counted but not shown. The form feed brings a new page heading, an empty row and a
  // line number that starts again at 1.
  UsageRun Run(testutil::sjis("漢あ\x0C亜\r\n字"));
  EXPECT_EQ(testutil::row(*Run.C, 1), "【 1 ﾍﾟｰｼﾞ】");
  EXPECT_EQ(testutil::row(*Run.C, 2), "  1行目[漢: 3 年]");
  EXPECT_EQ(testutil::row(*Run.C, 3), "【 2 ﾍﾟｰｼﾞ】");
  EXPECT_EQ(testutil::row(*Run.C, 4), "");
  EXPECT_EQ(testutil::row(*Run.C, 5), " 1 行目 [亜: 0 年]");
  EXPECT_EQ(testutil::row(*Run.C, 6), "  2行目 [字: 1 年]");
  EXPECT_EQ(console::cellColour(*Run.C, 1, 1), 6);
  // In row 6 column 3 is the digit of the line number; 行目 takes columns 4 to 7, a blank and the
  // bracket follow, and column 10 is the kanji.
  EXPECT_EQ(console::cellColour(*Run.C, 6, 3), 2);
  EXPECT_EQ(console::cellColour(*Run.C, 6, 10), 7);
}

TEST(KanjiUsageReport, LineNumbersPastThreeDigits) {
  UsageRun Run(std::string(999, '\r') + testutil::sjis("漢"));
  // The closing empty line has scrolled the last heading up to row 24.
  EXPECT_EQ(testutil::row(*Run.C, 24), "%1000行目 [漢: 3 年]");
  EXPECT_EQ(testutil::row(*Run.C, 23), "999行目");
}

TEST(KanjiUsageReport, MalformedTextEndsWithItsError) {
  struct Case {
    std::string Text;
    int Error;
    const char* Name;
  };
  // A Ctrl-Z ends the text, so a lead byte before it gives 62, as at the real end, and not 5 for
  // an invalid trail byte.
  const Case Cases[] = {
      {testutil::sjis("漢") + "\x88\x0A", 5, "invalid trail byte"},
      {testutil::sjis("漢") + "\x88", 62, "lead byte at the end"},
      {"\x88\x1A" "ab", 62, "lead byte before a Ctrl-Z"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      UsageRun Run(C.Text);
      ADD_FAILURE() << "no error";
    } catch (const text::RunTimeError& Error) {
      EXPECT_EQ(Error.Number, C.Error);
    }
  }
}

TEST(KanjiUsageReport, BreakKeyStopsALongScan) {
  testutil::TempDir Dir;
  std::string Path = (Dir.Path / "long.txt").string();
  testutil::writeFile(Path, repeated("漢", 20000));
  auto C = testutil::makeConsole();
  // The key is queued before the scan, and the 40000 bytes of text give the scan time to notice
  // it.
  testutil::pressKeys(*C, {console::KeyBreak});
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, kanji::GradeListSizes);
  output::ReportBuffer Report;
  EXPECT_THROW(screen::kanjiUsageReport(*C, Report, Path, Table), host::BreakRequested);
  // A scan that was stopped must not leave a partial report.
  EXPECT_EQ(Report.ReportLineCount, 0);
}

TEST(FillUsageReport, ExactCountsOnLongTexts) {
  output::ReportBuffer Report;
  kanji::UsageCounts Counts;
  Counts.GradeTally[3] = 100584;
  // 38.15% of 263654 is 100584.001, so the true rate lies just below 38.15 and must be cut to
  // 38.14. Arithmetic that rounds on the way would show 38.15.
  Counts.Characters = 263654;
  kanji::fillUsageReport(Report, Counts);
  EXPECT_EQ(testutil::utf8(Report.ReportLines[9]), "したがって漢字の使用率は 38.14％です．");

  // Past 2^24 a single-precision counter would stop counting.
  Counts.GradeTally[3] = 16777217;
  Counts.GradeTally[7] = 0;
  // Two characters more than the kanji make about 99.99999%, which must be cut to 99.99 and not
  // rounded up to 100.
  Counts.Characters = 16777219;
  kanji::fillUsageReport(Report, Counts);
  EXPECT_EQ(testutil::utf8(Report.ReportLines[9]), "したがって漢字の使用率は 99.99％です．");
}

} // namespace
