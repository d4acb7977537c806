/*
 * Checks keyword counting over Shift-JIS text, for one typed keyword and for a file of keywords,
 * by comparing report lines with expected ones. The helpers countTyped and countFile build fresh
 * readers and a fresh buffer, run one report and pass the buffer to reportOf, which turns its
 * lines into UTF-8. Other tests look at the parts beneath: the splitting of a keyword line into
 * items, the packed tallies, and a report held as tallies set against the same report sent line by
 * line to a sink. Sentence numbers start at 1 and rise after a full-width terminator, not at a
 * line end.
 */
#include "keyword/counting.h"

#include "console/console.h"
#include "output/echo.h"
#include "screen/screenEcho.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testutil::sjis;
using Lines = std::vector<std::string>;

// The report lines, in UTF-8.
Lines reportOf(const output::ReportBuffer& Report) {
  Lines Got;
  // The buffer yields Shift-JIS, so each line is converted here and the tests can spell the
  // expected lines as plain literals.
  for (const std::string& Line : testutil::reportLines(Report))
    Got.push_back(testutil::utf8(Line));
  return Got;
}

// The report of one keyword over a text (both UTF-8 unless already Shift-JIS).
Lines countTyped(const std::string& TextSjis, const std::string& KeywordSjis) {
  output::NoEcho Echo;
  output::ReportBuffer Report;
  host::InputFile Target = testutil::reader(TextSjis);
  keyword::reportTypedKeyword(Echo, Report, Target, KeywordSjis);
  return reportOf(Report);
}

// An occurrence is numbered by the sentence reached once its last character has been read. In
// 晴れ。雨。晴れ。 the first 。 has already moved the number to 2 when the keyword is complete, and the
// third has moved it to 4, hence sentences 2 and 4 for the keyword 晴れ。. Overlaps count too: あああ
// holds ああ at its first and second character.
TEST(CountTypedKeyword, SentencesAndOccurrences) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Keyword;
    Lines Want;
  };
  // Matching goes by characters, not bytes. In 88 82 A0 the lead byte 88 takes 82 as its trail
  // byte, so the bytes 82 A0 are present but begin in the middle of a character and must not
  // count.
  const Case Cases[] = {
      {"overlapping occurrences count", sjis("あああ"), sjis("ああ"),
       {"「ああ」は，", "     1番目の文に 2個ありました．", "    全部で 2個ありました．"}},
      {"a line end splits the keyword", sjis("天\r\n気。天気"), sjis("天気"),
       {"「天気」は，", "     2番目の文に 1個ありました．", "    全部で 1個ありました．"}},
      {"a keyword ending in 。 belongs to the next sentence", sjis("晴れ。雨。晴れ。"),
       sjis("晴れ。"),
       {"「晴れ。」は，", "     2番目の文に 1個ありました．", "     4番目の文に 1個ありました．",
        "    全部で 2個ありました．"}},
      {"no terminator: sentence 1 throughout; half-width stops end nothing",
       sjis("天気｡天気.天気?\r\n天気"), sjis("天気"),
       {"「天気」は，", "     1番目の文に 4個ありました．", "    全部で 4個ありました．"}},
      {"each terminator ends a sentence", sjis("雨！雨？雨．雨。雨"), sjis("雨"),
       {"「雨」は，", "     1番目の文に 1個ありました．", "     2番目の文に 1個ありました．",
        "     3番目の文に 1個ありました．", "     4番目の文に 1個ありました．",
        "     5番目の文に 1個ありました．", "    全部で 5個ありました．"}},
      {"half-width katakana is not full-width", sjis("テンキ。ﾃﾝｷ"), sjis("ﾃﾝｷ"),
       {"「ﾃﾝｷ」は，", "     2番目の文に 1個ありました．", "    全部で 1個ありました．"}},
      {"letter case is kept", "ABC abc", "abc",
       {"「abc」は，", "     1番目の文に 1個ありました．", "    全部で 1個ありました．"}},
      {"no occurrence", sjis("天気。"), sjis("雨"), {"「雨」は，", "    全部で 0個ありました．"}},
      {"an empty keyword finds nothing", sjis("天気。"), "",
       {"「」は，", "    全部で 0個ありました．"}},
      {"a trail byte does not start a match", "\x88\x82\xA0", "\x82\xA0", // 亜 then ｠: no あ
       {"「\xE3\x81\x82」は，", "    全部で 0個ありました．"}},
      {"the text ends at a Ctrl-Z", sjis("雨") + "\x1A" + sjis("雨"), sjis("雨"),
       {"「雨」は，", "     1番目の文に 1個ありました．", "    全部で 1個ありました．"}},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    EXPECT_EQ(countTyped(Row.Text, Row.Keyword), Row.Want);
  }
}

TEST(CountTypedKeyword, ThousandsOfSentencesAreAllListed) {
  std::string Text;
  for (int I = 0; I < 1200; ++I)
    Text += sjis(I % 2 ? "天気。" : "雨。");
  Lines Got = countTyped(Text, sjis("天気"));
  ASSERT_EQ(Got.size(), 602u);
  EXPECT_EQ(Got[1], "     2番目の文に 1個ありました．");
  EXPECT_EQ(Got[600], "     1200番目の文に 1個ありました．");
  EXPECT_EQ(Got[601], "    全部で 600個ありました．");
}

TEST(CountTypedKeyword, SentenceNumbersPastSevenDigitsTakeTheExponentForm) {
  std::string Text;
  const std::string Stop = sjis("。");
  Text.reserve(Stop.size() * 10000001 + 2);
  // These 9,999,998 terminators leave the count at sentence 9,999,999, where the first x goes; one
  // more stop brings the second x to 10,000,000, which is printed as 1E+07.
  for (int I = 0; I < 9999998; ++I) Text += Stop;
  Text += "x" + Stop + "x";  // in sentences 9,999,999 (the last of seven digits) and 10,000,000
  EXPECT_EQ(countTyped(Text, "x"),
            (Lines{"「x」は，", "     9999999番目の文に 1個ありました．",
                   "     1E+07番目の文に 1個ありました．", "    全部で 2個ありました．"}));
}

TEST(CountTypedKeyword, ALongKeywordMatchesWhole) {
  std::string Keyword = sjis("語");
  for (int I = 0; I < 40; ++I)
    Keyword += std::to_string(I) + sjis("、");
  // Cut lacks just the last two-byte 、 of the keyword. In the second sentence it gives a match
  // that fails at the very end, right before a true one, so the search must recover without losing
  // the 語 that starts the real occurrence.
  const std::string Cut = Keyword.substr(0, Keyword.size() - 2);
  Lines Got = countTyped(Keyword + sjis("。") + Cut + Keyword, Keyword);
  EXPECT_EQ(Got, (Lines{testutil::utf8(sjis("「") + Keyword + sjis("」は，")),
                        "     1番目の文に 1個ありました．", "     2番目の文に 1個ありました．",
                        "    全部で 2個ありました．"}));
}

TEST(CountTypedKeyword, ALeadByteThatEndsTheTextIsError62) {
  // The lone 88 has no trail byte to complete it. FAIL covers a normal return, and an exception of
  // another type would leave the test and fail it as well.
  try {
    countTyped(sjis("天気") + "\x88", sjis("天気"));
    FAIL() << "no error";
  } catch (const text::RunTimeError& Error) {
    EXPECT_EQ(Error.Number, 62);
  }
}

TEST(CountTypedKeyword, ShowsEveryOccurrence) {
  auto C = testutil::makeConsole();
  screen::ScreenEcho Echo(*C);
  output::ReportBuffer Report;
  host::InputFile Target = testutil::reader(sjis("雨。雨"));
  keyword::reportTypedKeyword(Echo, Report, Target, sjis("雨"));
  EXPECT_EQ(testutil::row(*C, 1), "雨を検索しています｡");
  EXPECT_EQ(testutil::row(*C, 2), "第 1 文に「雨」がありました．");
  EXPECT_EQ(testutil::row(*C, 3), "第 2 文に「雨」がありました．");
}

// Commas separate items unless they stand inside double quotes, and the full-width ， is ordinary
// text. Blanks of both widths and tabs are trimmed from the ends of an unquoted item but kept
// within it and inside quotes. Text between a closing quote and the next comma is dropped, and an
// unclosed quote runs to the end of the line. An empty line still gives one empty item.
TEST(KeywordItems, TheItemRuleOfAKeywordFileLine) {
  struct Case {
    const char* Line;
    Lines Want;
  };
  const Case Cases[] = {
      {"天気,雨", {"天気", "雨"}},
      {"\"天気,雨\"", {"天気,雨"}},
      {"", {""}},
      {"　 \t天気 　", {"天気"}},
      {"天気 ,\t雨", {"天気", "雨"}},
      {"天気,", {"天気", ""}},
      {"天気，雨", {"天気，雨"}},
      {"\" 晴れ 。\" 後, 雨", {" 晴れ 。", "雨"}},
      {"\"閉じない,まま", {"閉じない,まま"}},
      {"天　気", {"天　気"}},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Line);
    Lines Got;
    for (const std::string& Item : keyword::keywordItems(sjis(Row.Line)))
      Got.push_back(testutil::utf8(Item));
    EXPECT_EQ(Got, Row.Want);
  }
}

// The report of a keyword file over a text, echoed to Echo.
Lines countFile(const std::string& TextSjis, const std::string& KeysSjis, output::Echo& Echo) {
  output::ReportBuffer Report;
  host::InputFile Target = testutil::reader(TextSjis);
  host::InputFile Keys = testutil::reader(KeysSjis);
  keyword::reportKeywordFile(Echo, Report, Target, Keys);
  return reportOf(Report);
}

Lines countFile(const std::string& TextSjis, const std::string& KeysSjis) {
  output::NoEcho Echo;
  return countFile(TextSjis, KeysSjis, Echo);
}

// Items are reported in file order and a repeated keyword is counted again: 2 for 天気, 1 for the
// first 雨 and 1 for the last make 4. The empty line yields the keyword 「」, which finds nothing.
TEST(CountKeywordFile, EveryKeywordInTurnAndTheGrandTotal) {
  Lines Got = countFile(sjis("今日は天気。明日は雨、天気。"),
                        sjis("天気,雨\r\n\"天気,雨\"\r\n\r\n　晴れ \r\n雨"));
  Lines Want = {"「天気」は，",
                "     1番目の文に 1個ありました．",
                "     2番目の文に 1個ありました．",
                "「雨」は，",
                "     2番目の文に 1個ありました．",
                "「天気,雨」は，ありませんでした。",
                "「」は，ありませんでした。",
                "「晴れ」は，ありませんでした。",
                "「雨」は，",
                "     2番目の文に 1個ありました．",
                "全部で 4個ありました．"};
  EXPECT_EQ(Got, Want);
}

// If 天 were carried over from one pass to the next, the 気 that opens the text would complete a
// false 天気.
TEST(CountKeywordFile, EveryPassStartsWithAnEmptyWindow) {
  // The first pass ends with 天 in the window; the second starts with 気.
  EXPECT_EQ(countFile(sjis("気。天"), sjis("天気\r\n天気\r\n")),
            (Lines{"「天気」は，ありませんでした。", "「天気」は，ありませんでした。",
                   "全部で 0個ありました．"}));
}

// A file without lines has no keywords, unlike a file with a blank line, which has one empty
// keyword and gets a line for it.
TEST(CountKeywordFile, AnEmptyFileGivesTheTotalAlone) {
  EXPECT_EQ(countFile(sjis("天気。"), ""), (Lines{"全部で 0個ありました．"}));
}

TEST(CountKeywordFile, SixtyKeywordsOverManySentences) {
  std::string Text, Keys;
  for (int I = 0; I < 150; ++I)
    Text += sjis("あ。");
  for (int I = 0; I < 60; ++I)
    Keys += (I ? "," : "") + sjis("あ");
  Lines Got = countFile(Text, Keys);
  // Each keyword gives a heading and 150 sentence lines, 151 in all; the grand total adds one
  // line, and 60 times 150 occurrences make 9000.
  ASSERT_EQ(Got.size(), 60u * 151 + 1);
  EXPECT_EQ(Got[150], "     150番目の文に 1個ありました．");
  EXPECT_EQ(Got.back(), "全部で 9000個ありました．");
}

TEST(CountKeywordFile, EveryTallyComesBackAsCounted) {
  // Sentence numbers and counts about every edge of the tallies' packing (a
  // step of 63 or a count of 1 in one byte, bytes of seven bits past that),
  // and enough sentences to fill several of its pieces.
  using Sentence = keyword::KeywordTally::Sentence;
  // The steps between these sentence numbers are 1, 63, 64, 1, 1, 8191 and 8256, and the counts
  // include 129 and 130, so values on both sides of a change in packed length are read back.
  std::vector<Sentence> Want = {{1, 1}, {2, 2}, {65, 3}, {129, 1}, {130, 129}, {131, 130},
                                {131 + 8191, 1}, {131 + 8191 + 8256, 2}};
  for (int I = 0; I < 40000; ++I)
    Want.push_back({Want.back().Number + 1, 1 + I % 3});
  Want.push_back({Want.back().Number + (1 << 20), 1});
  std::string Text;
  long long Total = 0, At = 1;
  const std::string Stop = sjis("。");
  for (const Sentence& S : Want) {
    // Stops are added until the text stands in sentence S.Number, then S.Count copies of x. Want
    // must therefore rise strictly by number.
    for (; At < S.Number; ++At) Text += Stop;
    Text.append(static_cast<std::size_t>(S.Count), 'x');
    Total += S.Count;
  }
  host::InputFile Target = testutil::reader(Text);
  // The absent y must give an empty tally, and the repeated x a full tally at both of its places.
  const std::vector<keyword::KeywordTally> Got = keyword::tallyKeywords(Target, {"y", "x", "x"});
  ASSERT_EQ(Got.size(), 3u);
  EXPECT_TRUE(Got[0].Sentences.empty());
  for (int K : {1, 2}) {
    EXPECT_EQ(Got[K].Total, Total);
    ASSERT_EQ(Got[K].Sentences.size(), Want.size());
    for (std::size_t I = 0; I < Want.size(); ++I) {
      // ASSERT stops at the first wrong entry; a slip in the packing could otherwise report tens
      // of thousands of failures.
      ASSERT_EQ(Got[K].Sentences[I].Number, Want[I].Number) << I;
      ASSERT_EQ(Got[K].Sentences[I].Count, Want[I].Count) << I;
    }
  }
}

TEST(CountKeywordFile, ShowsItsProgress) {
  auto C = testutil::makeConsole();
  screen::ScreenEcho Echo(*C);
  countFile(sjis("雨。"), sjis("雨"), Echo);
  const char* Want[] = {" 1 雨を検索中", "第 1 文に「雨」がありました．", " 2",
                        "チェック　 1      1番目の文に 1個ありました．",
                        "チェック　 2 全部で 1個ありました．", " 3"};
  for (int Row = 1; Row <= 6; ++Row)
    EXPECT_EQ(testutil::row(*C, Row), Want[Row - 1]);
}

TEST(CountReports, HeldAsTalliesGiveTheLinesOfTheReportGivenOutLineByLine) {
  std::string Text;
  for (int I = 0; I < 1500; ++I)
    Text += sjis(I % 3 ? "天気。" : "雨と天気、天気。");
  const std::string Keys = sjis("天気\r\n雨\r\n雪\r\n");
  // Within this struct the name Lines is the member, so its type is written out instead of using
  // the alias. The views are copied into strings, to be compared after the call.
  struct Kept final : output::LineSink {
    std::vector<std::string> Lines;
    void putLine(std::string_view Line) override { Lines.emplace_back(Line); }
  };
  output::NoEcho Echo;
  for (bool Typed : {true, false}) {
    SCOPED_TRACE(Typed ? "typed keyword" : "keyword file");
    output::ReportBuffer Report;
    Kept Direct;
    // Each report gets readers of its own, so the second does not depend on where the first left
    // off.
    host::InputFile Target = testutil::reader(Text), Again = testutil::reader(Text);
    host::InputFile KeyFile = testutil::reader(Keys), KeysAgain = testutil::reader(Keys);
    if (Typed) {
      keyword::reportTypedKeyword(Echo, Report, Target, sjis("天気"));
      keyword::reportTypedKeyword(Echo, Direct, Again, sjis("天気"));
    } else {
      keyword::reportKeywordFile(Echo, Report, Target, KeyFile);
      keyword::reportKeywordFile(Echo, Direct, Again, KeysAgain);
    }
    ASSERT_TRUE(Report.Held);
    // The line count has to be right even while the buffer holds tallies and not finished lines.
    ASSERT_EQ(Report.ReportLineCount, static_cast<int>(Direct.Lines.size()));
    EXPECT_EQ(testutil::reportLines(Report), Direct.Lines);
    EXPECT_EQ(testutil::reportLines(Report), Direct.Lines);  // made again, the same
    std::string File;
    for (const std::string& Line : Direct.Lines) File += Line + "\r\n";
    EXPECT_EQ(output::reportFileText(Report), File);
    // The next report written into the buffer takes the place of the held one.
    output::setLine(Report, 0, "next");
    Report.ReportLineCount = 1;
    EXPECT_EQ(testutil::reportLines(Report), std::vector<std::string>{"next"});
  }
}

} // namespace
