#include "screen/kanjiMenu.h"

#include "host/runTimeError.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// The menu on a short text, after a report of one line.
struct KanjiRun : testutil::MenuRun {
  KanjiRun() : MenuRun("text.txt", testutil::sjis("漢字です。")) {
    Report.ReportLines[0] = "earlier";
    Report.ReportLineCount = 1;
  }
  // Runs the menu on the keys; true when it returned, false when it was
  // still waiting for a key after the last one.
  bool run(std::initializer_list<console::Key> Keys) {
    testutil::pressKeys(*C, Keys);
    return MenuRun::run([](auto& C, auto& R, auto& T) { screen::kanjiMenu(C, R, T); });
  }
};

TEST(KanjiMenu, DrawsTheMenuAndIgnoresOtherKeys) {
  KanjiRun Run;
  EXPECT_FALSE(Run.run({"9", "x", console::KeyEnter, console::KeyF1}));
  EXPECT_EQ(testutil::row(*Run.C, 11), "                          検 索 メ　ニ　ュ　ー　");
  EXPECT_EQ(testutil::row(*Run.C, 13), "                   各学年の漢字使用率を数える ･･･････1");
  EXPECT_EQ(testutil::row(*Run.C, 14), "                   学年を振った漢字をﾌｧｲﾙに書き出す･･2");
  EXPECT_EQ(testutil::row(*Run.C, 15), "                   学年を振って全文をﾌｧｲﾙ書き出す････3");
  EXPECT_EQ(testutil::row(*Run.C, 17), "                   検 索 作 業 を 終 わ る･･･････････0");
  EXPECT_EQ(console::cellColour(*Run.C, 11, 27), 0);
  EXPECT_EQ(console::cellColour(*Run.C, 13, 20), 5);
  EXPECT_EQ(console::pixel(*Run.C, 200, 200), 6);  // the panel
  EXPECT_EQ(console::pixel(*Run.C, 485, 320), 14);  // its shadow
  EXPECT_EQ(console::pixel(*Run.C, 135, 320), 0);
}

TEST(KanjiMenu, LeavingAtOnceKeepsTheReport) {
  KanjiRun Run;
  EXPECT_TRUE(Run.run({"0"}));
  EXPECT_EQ(Run.Report.ReportLineCount, 1);
  EXPECT_EQ(Run.Report.ReportLines[0], "earlier");
  EXPECT_EQ(testutil::row(*Run.C, 13), "");
}

TEST(KanjiMenu, ItemOneMakesTheReportAndTheMenuComesBack) {
  KanjiRun Run;
  EXPECT_FALSE(Run.run({"1"}));
  EXPECT_EQ(Run.Report.ReportLineCount, 10);
  EXPECT_EQ(testutil::utf8(Run.Report.ReportLines[9]), "したがって漢字の使用率は 40％です．");
  EXPECT_EQ(testutil::row(*Run.C, 17), "                   検 索 作 業 を 終 わ る･･･････････0");
}

// Items 2 and 3 with the target on drive B: and the same directory also on
// drive D:, so that one file has names that differ in more than case.
struct DriveMenuRun : testutil::MenuRun {
  DriveMenuRun() : MenuRun("TEXT.TXT", testutil::sjis("一漢亜弌")) { onDrives(); }
  void run() {
    EXPECT_FALSE(MenuRun::run([](auto& C, auto& R, auto& T) { screen::kanjiMenu(C, R, T); }));
  }
};

TEST(KanjiMenu, ItemTwoRefusesTheTargetInAnyForm) {
  DriveMenuRun Run;
  testutil::pressKeys(*Run.C, {"2"});
  testutil::typeLine(*Run.C, "0");  // asked again
  testutil::typeLine(*Run.C, "3");
  testutil::typeLine(*Run.C, "b:\\text.txt");  // the window shows TEXT.TXT: pick it
  testutil::pressKeys(*Run.C, {console::KeyEnter});
  testutil::typeLine(*Run.C, "d:\\text.txt");  // the same file on another drive
  testutil::pressKeys(*Run.C, {console::KeyEnter});
  testutil::typeLine(*Run.C, "b:\\out.txt");
  Run.run();
  EXPECT_EQ(testutil::readFile(Run.Dir.Path / "TEXT.TXT"), testutil::sjis("一漢亜弌"));
  EXPECT_EQ(testutil::utf8(testutil::readFile(Run.Dir.Path / "out.txt")),
            "［漢配］ 3 学年以上の配当漢字　 対象FILE B:\\TEXT.TXT\r\n"
            " [ ]中の数字が，その漢字の配当学年です。\r\n"
            " 0は小学校で習わないJIS第１水準の漢字．7はJIS第２水準の漢字．\r\n"
            "【 1 ﾍﾟｰｼﾞ】\r\n"
            " 1 行目[漢 3 ][亜 0 ][弌7]");
  EXPECT_EQ(testutil::row(*Run.C, 17), "                   検 索 作 業 を 終 わ る･･･････････0");
  EXPECT_EQ(Run.Report.ReportLineCount, 0);
}

TEST(KanjiMenu, ItemThreeShowsWhereTheResultGoesAndWritesTheText) {
  DriveMenuRun Asking;
  testutil::pressKeys(*Asking.C, {"3"});
  testutil::typeLine(*Asking.C, "7");
  Asking.run();  // the script ends in the file-name input
  EXPECT_EQ(testutil::row(*Asking.C, 23),
            std::string(24, ' ') + "　しばらく時間がかかりますが，その間絶対にディスクを");
  EXPECT_EQ(testutil::row(*Asking.C, 24), std::string(24, ' ') + "ぬかないで下さい．");

  DriveMenuRun Run;
  testutil::pressKeys(*Run.C, {"3"});
  testutil::typeLine(*Run.C, "7");
  testutil::typeLine(*Run.C, "b:out.txt");
  Run.run();
  std::string Written = testutil::utf8(testutil::readFile(Run.Dir.Path / "out.txt"));
  EXPECT_TRUE(Written.starts_with("［漢配］ 7 学年以上の配当漢字チェック　対象FILE B:\\TEXT.TXT\r\n"));
  EXPECT_TRUE(Written.ends_with("\r\r\n一漢【亜 0 】【弌7】"));
}

} // namespace
