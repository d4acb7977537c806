#include "screen/keywordMenu.h"

#include "host/runTimeError.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testutil::sjis;

// The menu with the target B:\TEXT.TXT, its directory also being drive D:,
// and a keyword file beside it.
struct KeywordRun : testutil::MenuRun {
  KeywordRun() : MenuRun("TEXT.TXT", sjis("今日は天気。a.天気\r\n")) {
    onDrives();
    testutil::writeFile(Dir.Path / "KEYS.TXT", sjis("天気,雨\r\n"));
    Report.ReportLines[0] = "earlier";
    Report.ReportLineCount = 1;
  }
  // Types a name at the file-name input and picks it in the drive window.
  void pick(std::string_view Name) {
    testutil::typeLine(*C, Name);
    testutil::pressKeys(*C, {console::KeyEnter});
  }
  // The output choice: a key typed ahead is dropped, F1 ends it.
  void endOutputChoice() { testutil::pressKeys(*C, {"x", console::KeyF1}); }
  // Runs the menu on the keys scripted; true when it returned through its
  // item 0, false when it was still waiting for a key.
  bool run() { return MenuRun::run(screen::keywordMenu); }
  std::string written(const char* Name) const {
    return testutil::utf8(testutil::readFile(Dir.Path / Name));
  }
};

TEST(KeywordMenu, DrawsTheMenuAndIgnoresOtherKeys) {
  KeywordRun Run;
  testutil::pressKeys(*Run.C, {"9", "x", console::KeyEnter, console::KeyF1});
  EXPECT_FALSE(Run.run());
  const std::string Indent(19, ' ');
  EXPECT_EQ(testutil::row(*Run.C, 11), Indent + "       検 索 メ　ニ　ュ　ー　");
  EXPECT_EQ(testutil::row(*Run.C, 13), Indent + "検索語を入力して語数を数える ･････ 1");
  EXPECT_EQ(testutil::row(*Run.C, 14), Indent + "検索語ﾌｧｲﾙ使って語数を数える ･････ 2");
  EXPECT_EQ(testutil::row(*Run.C, 15), Indent + "検索語を入力して用例を出力する ･･･ 3");
  EXPECT_EQ(testutil::row(*Run.C, 16), Indent + "検索語ﾌｧｲﾙを使って用例を出力する ･ 4");
  EXPECT_EQ(testutil::row(*Run.C, 17), Indent + "検 索 作 業 を 終 わ る･･･････････ 0");
  EXPECT_EQ(console::cellColour(*Run.C, 11, 27), 0);
  EXPECT_EQ(console::cellColour(*Run.C, 13, 20), 5);
  EXPECT_EQ(console::pixel(*Run.C, 300, 200), 6);  // the panel
  EXPECT_EQ(console::pixel(*Run.C, 485, 320), 14); // its bright edge
  EXPECT_EQ(console::pixel(*Run.C, 125, 320), 0);
}

TEST(KeywordMenu, LeavingAtOnceKeepsTheReport) {
  KeywordRun Run;
  testutil::pressKeys(*Run.C, {"0"});
  EXPECT_TRUE(Run.run());
  EXPECT_EQ(Run.report(), std::vector<std::string>{"earlier"});
  EXPECT_EQ(testutil::row(*Run.C, 13), "");
}

TEST(KeywordMenu, ItemOneCountsATypedKeywordWithoutItsBlanks) {
  KeywordRun Run;
  testutil::pressKeys(*Run.C, {"1"});
  testutil::typeLine(*Run.C, "　天気 ");
  Run.endOutputChoice();
  testutil::pressKeys(*Run.C, {"0"});
  EXPECT_TRUE(Run.run());
  EXPECT_EQ(Run.report(), (std::vector<std::string>{"「天気」は，", "     1番目の文に 1個ありました．",
                                                    "     2番目の文に 1個ありました．",
                                                    "    全部で 2個ありました．"}));
}

TEST(KeywordMenu, ItemTwoRefusesTheTargetAsKeywordFile) {
  KeywordRun Run;
  testutil::pressKeys(*Run.C, {"2"});
  Run.pick("d:\\text.txt"); // the target by another name: asked again
  Run.pick("b:\\keys.txt");
  Run.endOutputChoice();
  EXPECT_FALSE(Run.run());
  EXPECT_EQ(Run.report(), (std::vector<std::string>{"「天気」は，", "     1番目の文に 1個ありました．",
                                                    "     2番目の文に 1個ありました．",
                                                    "「雨」は，ありませんでした。",
                                                    "全部で 2個ありました．"}));
  EXPECT_EQ(testutil::row(*Run.C, 17), std::string(19, ' ') + "検 索 作 業 を 終 わ る･･･････････ 0");
}

TEST(KeywordMenu, ItemThreeAsksWhetherHalfWidthStopsEndSentences) {
  struct Case {
    const char* Answer;
    const char* Sentence; // of the second occurrence
  };
  const Case Cases[] = {{"y", "   3"}, {" Y ", "   3"}, {"ﾝ", "   3"},
                        {"yes", "   2"}, {"N", "   2"},   {"", "   2"}};
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Answer);
    KeywordRun Run;
    testutil::pressKeys(*Run.C, {"3"});
    testutil::typeLine(*Run.C, Row.Answer);
    testutil::typeLine(*Run.C, "天気");
    testutil::typeLine(*Run.C, "b:out.txt");
    EXPECT_FALSE(Run.run());
    const std::string Written = Run.written("out.txt");
    EXPECT_NE(Written.find(std::string("   1R") + Row.Sentence + "B "), std::string::npos);
    EXPECT_NE(Written.find("　「天気」は全部で 2 個ありました．\r\n"), std::string::npos);
    EXPECT_EQ(Run.report(), std::vector<std::string>{"earlier"});
  }
}

TEST(KeywordMenu, EachQuestionStandsWhereItBelongs) {
  struct Case {
    const char* Item;
    std::vector<const char*> Picked; // names picked in the drive window first
    std::vector<const char*> Typed;  // then the lines typed
    int Row;
    int Column;
    const char* Want; // what the row shows from that column when the keys run out
  };
  const Case Cases[] = {
      {"1", {}, {}, 1, 1, "検索する語を入力して下さい．?"},
      {"2", {}, {}, 12, 20, "　キーワードの書き込まれたファイルを指定して下さい．"},
      {"2", {}, {}, 23, 25, "　しばらく時間がかかりますが，その間絶対にディスクを"},
      {"2", {}, {}, 24, 25, "ぬかないで下さい．"},
      {"3", {}, {}, 10, 10, "半角句読点も文の区切りとしますか?"},
      {"3", {}, {"n"}, 10, 10, "検索する語を入力して下さい．?"},
      {"3", {}, {"n", "天気"}, 23, 25, "　しばらく時間がかかりますが，その間絶対にディスクを"},
      {"3", {}, {"n", "天気"}, 24, 25, "ぬかないで下さい．"},
      {"4", {}, {}, 10, 20, "　キーワードの書き込まれたファイル名を指定して下さい．"},
      {"4", {"b:\\keys.txt"}, {}, 10, 10, "半角句読点も文の区切りとしますか[Y or N]?"},
      // The output prompts' instruction stays while the name is typed.
      {"3", {}, {"n", "天気"}, 13, 20, "　結果を書き出すファイルを指定して下さい．"},
      {"4", {"b:\\keys.txt"}, {"n"}, 13, 20, "　結果を書き出すファイルを指定して下さい．"},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Want);
    KeywordRun Run;
    testutil::pressKeys(*Run.C, {Row.Item});
    for (const char* Name : Row.Picked)
      Run.pick(Name);
    for (const char* Line : Row.Typed)
      testutil::typeLine(*Run.C, Line);
    EXPECT_FALSE(Run.run());
    EXPECT_EQ(testutil::row(*Run.C, Row.Row), std::string(Row.Column - 1, ' ') + Row.Want);
  }
}

TEST(KeywordMenu, ItemFourRefusesTheKeywordFileAndTheTargetAsOutput) {
  KeywordRun Run;
  const testutil::ScopedEnv Epoch("SOURCE_DATE_EPOCH", "0");
  testutil::pressKeys(*Run.C, {"4"});
  Run.pick("b:\\keys.txt");
  testutil::typeLine(*Run.C, "n");
  Run.pick("b:\\keys.txt"); // the keyword file being read: asked again
  Run.pick("d:\\TEXT.TXT"); // the target by another name: asked again
  testutil::typeLine(*Run.C, "b:out.txt");
  EXPECT_FALSE(Run.run());
  EXPECT_EQ(Run.written("KEYS.TXT"), "天気,雨\r\n");
  EXPECT_EQ(Run.written("TEXT.TXT"), "今日は天気。a.天気\r\n");
  const std::string Written = Run.written("out.txt");
  EXPECT_NE(Written.find("  B:\\TEXT.TXT の検索  / "), std::string::npos);
  EXPECT_NE(Written.find("/天気,雨/を検索しています｡\r\n"), std::string::npos);
  EXPECT_NE(Written.find("　「天気,雨」は全部で 0 個ありました．\r\n"), std::string::npos);
}

} // namespace
