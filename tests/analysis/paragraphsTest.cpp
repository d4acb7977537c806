/*
 * Checks how a text is split into paragraphs, one to a line, and how their sentences, characters
 * and indents are counted and reported. The tests build on each other: first a single line is
 * counted, then whole texts are read through the line splitter, and last the scan is handed to the
 * two reports. Texts are given as Shift_JIS bytes, some of them broken on purpose, and report
 * lines are compared in UTF-8. The average is also tested by itself, with its cut decimals and the
 * case of no sentences.
 */
#include "analysis/paragraphs.h"

#include "console/console.h"
#include "output/echo.h"
#include "screen/screenEcho.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using testutil::sjis;

// The report lines in UTF-8.
std::vector<std::string> reportLines(const output::ReportBuffer& Report) {
  std::vector<std::string> Lines;
  // Only the lines counted by ReportLineCount belong to the report. The tests below fill one
  // buffer several times and expect just the latest report from it.
  for (int I = 0; I < Report.ReportLineCount; ++I)
    Lines.push_back(testutil::utf8(Report.ReportLines[static_cast<std::size_t>(I)]));
  return Lines;
}

analysis::ParagraphScan scanOf(const std::string& Bytes) {
  host::InputFile Text = testutil::reader(Bytes);
  output::NoEcho Echo;
  return analysis::readParagraphs(Text, Echo);
}

std::string repeated(std::string_view Piece, int Times) {
  std::string Text;
  for (int I = 0; I < Times; ++I)
    Text += Piece;
  return Text;
}

TEST(CountParagraph, SentencesCharactersAndIndent) {
  struct Case {
    const char* Name;
    std::string Line;
    long long Sentences, Characters;
    bool Indented;
  };
  // Brackets and terminators count as characters, an indent does not: 「はい。」と答えた。 has 10, while the
  // twelve of the next case leave out its leading blank. A TAB is an ordinary character and makes
  // はい。 4 long. A half-width voicing mark joins the kana before it, so the four bytes of ﾃﾞｰﾀ are
  // 3 characters. A lead byte with no trail byte counts for nothing.
  const Case Cases[] = {
      {"brackets", sjis("「はい。」と答えた。"), 2, 10, false},
      {"full-width indent", sjis("　今日は晴れ。明日も晴れ。"), 2, 12, true},
      {"half-width indent", sjis(" はい。"), 1, 3, true},
      {"tab is no indent", sjis("\tはい。"), 1, 4, false},
      {"voicing marks", sjis("ﾃﾞｰﾀ"), 0, 3, false},
      {"semi-voicing mark", sjis("ﾊﾟﾝ"), 0, 2, false},
      {"every terminator", sjis("あ。い．う？え！"), 4, 8, false},
      {"two in a row", sjis("本当？！"), 2, 4, false},
      {"half-width stops", sjis("はい｡そう.でも?ええ!"), 0, 12, false},
      {"empty", "", 0, 0, false},
      {"lead byte at the end", sjis("はい。") + "\x82", 1, 3, false},
      {"lone lead byte only", "\x82", 0, 0, false},
      // A trail byte that looks like a terminator's lead is no terminator.
      {"trail byte 0x81", "\x88\x81\x42", 0, 2, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    analysis::ParagraphCount Count = analysis::countParagraph(C.Line);
    EXPECT_EQ(Count.Sentences, C.Sentences);
    EXPECT_EQ(Count.Characters, C.Characters);
    EXPECT_EQ(Count.Indented, C.Indented);
  }
}

TEST(ReadParagraphs, SplitsLinesAsTheLineReaderDoes) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<std::pair<long long, long long>> Paragraphs; // sentences, characters
  };
  // One sentence of three characters, the unit from which the expected pairs are made up.
  const std::string Hai = sjis("はい。");
  // A line end closes a paragraph but opens none: a final CR LF adds nothing, while a second one
  // adds an empty paragraph. A bare LF is a character of its line, so two はい。 with an LF each make
  // 3 + 1 + 3 + 1 = 8. With the NULs dropped, the four bytes left are あ and 。, and the s suffix is
  // what keeps those NULs in the string.
  const Case Cases[] = {
      {"empty file", "", {}},
      {"only a Ctrl-Z", "\x1a" + Hai, {}},
      {"ends in CR LF", Hai + "\r\n", {{1, 3}}},
      {"ends in CR LF CR LF", Hai + "\r\n\r\n", {{1, 3}, {0, 0}}},
      {"last line without CR LF", Hai + "\r\n" + sjis("ええ"), {{1, 3}, {0, 2}}},
      {"bare LF stays in the line", Hai + "\n" + Hai + "\n", {{2, 8}}},
      {"CR after a bare LF stays too", "a\n\rb\r\nc", {{0, 4}, {0, 1}}},
      {"CR alone ends a line", Hai + "\r" + Hai, {{1, 3}, {1, 3}}},
      {"Ctrl-Z in the middle",
       Hai + "\r\n" + sjis("ええ") + "\x1a" + Hai + "\r\n",
       {{1, 3}, {0, 2}}},
      {"NUL bytes dropped, even inside a character", "\x82\0\xa0\0\x81\x42"s, {{1, 2}}},
      {"lead byte before CR", "\x82\r\n" + Hai, {{0, 0}, {1, 3}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    analysis::ParagraphScan Scan = scanOf(C.Bytes);
    std::vector<std::pair<long long, long long>> Got;
    for (const analysis::ParagraphCount& P : Scan.Paragraphs)
      Got.emplace_back(P.Sentences, P.Characters);
    // Comparing the whole lists also catches a paragraph too many or too few.
    EXPECT_EQ(Got, C.Paragraphs);
  }
}

TEST(ReadParagraphs, CountsIndentsAndStopsAtTheLimit) {
  // Four lines: indented by a full-width blank, empty, indented by a half-width blank, and started
  // with a TAB.
  analysis::ParagraphScan Mixed = scanOf(sjis("　はい。\r\n\r\n はい。\r\n\tはい。\r\n"));
  EXPECT_EQ(Mixed.Paragraphs.size(), 4u);
  EXPECT_EQ(Mixed.Unindented, 2); // the empty line and the one after a TAB

  // 300 lines just fill the limit and 450 go beyond it. Both must give the same result, so the
  // lines past the limit do not raise the count of unindented ones either.
  for (int Lines : {300, 450}) {
    SCOPED_TRACE(Lines);
    analysis::ParagraphScan Scan = scanOf(repeated(sjis("はい。\r\n"), Lines));
    EXPECT_EQ(Scan.Paragraphs.size(), 300u);
    EXPECT_EQ(Scan.Unindented, 300);
  }
}

// A line far longer than the screen, with a character split across the
// pieces in which it is shown, is counted whole and shown as one line is.
TEST(ReadParagraphs, ShowsAHugeLineAsOneLine) {
  // The run of a is one byte short of 64 KiB, so the two bytes of あ fall on either side of that
  // boundary.
  std::string Line = std::string(64 * 1024 - 1, 'a') + sjis("あ。") + repeated(sjis("い"), 70000);
  host::InputFile Text = testutil::reader(Line + "\r\n" + sjis("次。"));
  auto Scanned = testutil::makeConsole();
  screen::ScreenEcho Echo(*Scanned);
  analysis::ParagraphScan Scan = analysis::readParagraphs(Text, Echo);
  ASSERT_EQ(Scan.Paragraphs.size(), 2u);
  EXPECT_EQ(Scan.Paragraphs[0].Sentences, 1);
  // The split あ must count once: 65535 for the a, 2 for あ。 and 70000 for the い after them.
  EXPECT_EQ(Scan.Paragraphs[0].Characters, 64 * 1024 - 1 + 2 + 70000);

  // A second console gets the same two lines printed whole, and its rows serve as the expected
  // screen.
  auto Printed = testutil::makeConsole();
  console::printLine(*Printed, Line);
  console::printLine(*Printed, sjis("次。"));
  for (int Row = 1; Row <= console::Rows; ++Row)
    EXPECT_EQ(console::rowText(*Scanned, Row), console::rowText(*Printed, Row)) << "row " << Row;
}

TEST(ParagraphReport, WorkedExampleAndEmptyText) {
  output::ReportBuffer Report;
  // The empty line is a paragraph with no sentences and no indent, so it makes 2 unindented ones
  // together with the last line.
  analysis::paragraphReport(scanOf(sjis("　今日は晴れ。明日も晴れ。\r\n\r\nはい。")), Report);
  EXPECT_EQ(reportLines(Report), (std::vector<std::string>{
                                     "文章中に段落は 3個ありました。",
                                     "それぞれの段落の文と文字の数は",
                                     " 1段落  2文     12文字",
                                     " 2段落  0文     0文字",
                                     " 3段落  1文     3文字",
                                     "字下げのない段落が  2 段落ありました。",
                                 }));

  // With no paragraphs the heading and the closing line still stand, and nothing of the report
  // before is left in the buffer.
  analysis::paragraphReport(scanOf(""), Report);
  EXPECT_EQ(reportLines(Report), (std::vector<std::string>{
                                     "文章中に段落は 0個ありました。",
                                     "それぞれの段落の文と文字の数は",
                                     "字下げのない段落が  0 段落ありました。",
                                 }));
}

TEST(AverageText, CutToTwoDecimalsInWholeNumbers) {
  struct Case {
    long long Characters, Sentences;
    const char* Want;
  };
  // Digits are cut, not rounded: 20 / 3 gives 6.66. Zeros at the end are dropped, so 5 / 2 is 2.5
  // and 12 / 1 is 12. 57 / 50 is a case where binary fractions can fall just under 1.14 and be cut
  // to 1.13. A nullptr stands for no average, wanted wherever there are no sentences.
  const Case Cases[] = {
      {10, 3, " 3.33"}, {5, 2, " 2.5"},    {20, 3, " 6.66"},
      {21, 5, " 4.2"},  {57, 50, " 1.14"}, {34, 5, " 6.8"},
      {12, 1, " 12"},   {1, 1, " 1"},      {170000, 3, " 56666.66"}, // 100 x characters beyond 2^24
      {0, 0, nullptr},  {7, 0, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Characters) + "/" + std::to_string(C.Sentences));
    std::string Want = C.Want ? C.Want : testutil::utf8(analysis::noAverageText());
    EXPECT_EQ(testutil::utf8(analysis::averageText(C.Characters, C.Sentences)), Want);
  }
  // The loop takes the text for no average from the same function, so its actual characters are
  // fixed here.
  EXPECT_EQ(testutil::utf8(analysis::noAverageText()), " －");
}

TEST(SentenceLengthReport, WorkedExampleTotalsAndMissingAverages) {
  output::ReportBuffer Report;
  analysis::sentenceLengthReport(
      scanOf(sjis(
          "　今日は晴れ。明日も晴れ。\r\n「はい。」と答えた。\r\nありがとうございました。\r\n")),
      Report);
  // The paragraphs hold 12, 10 and 12 characters in 2, 2 and 1 sentences, so the whole text gives
  // 34 / 5 = 6.8.
  EXPECT_EQ(reportLines(Report), (std::vector<std::string>{
                                     "文章中に段落は 3個ありました。",
                                     "それぞれの段落の文の文字数の平均は",
                                     " 1段落  6文字",
                                     " 2段落  5文字",
                                     " 3段落  12文字",
                                     "文章全体の平均は、１文あたり 6.8文字",
                                 }));

  // The whole-text figure comes from the totals (15 / 3), not from the
  // paragraph averages; a paragraph without a sentence has no average.
  analysis::sentenceLengthReport(scanOf(sjis("今日は晴れ。明日も晴れ。\r\n\r\nはい。")), Report);
  // The mean of the two paragraph averages, 6 and 3, would be 4.5, so the 5 tells the two ways of
  // reckoning apart.
  EXPECT_EQ(reportLines(Report), (std::vector<std::string>{
                                     "文章中に段落は 3個ありました。",
                                     "それぞれの段落の文の文字数の平均は",
                                     " 1段落  6文字",
                                     " 2段落  －文字",
                                     " 3段落  3文字",
                                     "文章全体の平均は、１文あたり 5文字",
                                 }));

  // No sentences at all: the closing line shows the dash in place of a figure, with no division by
  // zero.
  analysis::sentenceLengthReport(scanOf(""), Report);
  EXPECT_EQ(reportLines(Report), (std::vector<std::string>{
                                     "文章中に段落は 0個ありました。",
                                     "それぞれの段落の文の文字数の平均は",
                                     "文章全体の平均は、１文あたり －文字",
                                 }));
}

} // namespace
