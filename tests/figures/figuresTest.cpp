#include "figures/figures.h"

#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "kanji/gradeTable.h"
#include "kanji/usageReport.h"
#include "console/echo.h"
#include "console/files.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testutil::sjis;

const kanji::GradeTable& table1989() {
  static const kanji::GradeTable Table = [] {
    kanji::GradeTable Built;
    kanji::buildGradeTable(Built, kanji::GradeTableKind::Year1989);
    return Built;
  }();
  return Table;
}

// The figures of the sample essay and of a small text of our own are those
// that the single reports give.
TEST(TextFigures, AreTheFiguresOfTheReports) {
  const std::string Small =
      sjis("　今日は晴れです。明日も晴れでしょう。\r\n\r\n「はい。」と答えた。亜と弌。\r\n");
  const std::string Essay = testutil::readFile(std::string(testutil::SourceDir) + "/samples/essay.txt");
  for (const std::string& Bytes : {Small, Essay}) {
    console::InputFile Text = testutil::reader(Bytes);
    const figures::TextFigures F = figures::textFigures(Text, {}, table1989());

    console::NoEcho Echo;
    console::InputFile Again = testutil::reader(Bytes);
    const analysis::ParagraphScan Scan = analysis::readParagraphs(Again, Echo);
    EXPECT_EQ(F.Paragraphs, static_cast<long long>(Scan.Paragraphs.size()));
    EXPECT_EQ(F.Unindented, Scan.Unindented);
    long long Sentences = 0, Characters = 0;
    for (const analysis::ParagraphCount& P : Scan.Paragraphs) {
      Sentences += P.Sentences;
      Characters += P.Characters;
    }
    EXPECT_EQ(F.Sentences, Sentences);
    EXPECT_EQ(F.Characters, Characters);
    output::ReportBuffer Lengths;
    analysis::sentenceLengthReport(Scan, Lengths);
    const long long Average = *figures::averageHundredths(F.Characters, F.Sentences);
    EXPECT_EQ(testutil::utf8(Lengths.ReportLines[static_cast<std::size_t>(Lengths.ReportLineCount - 1)]),
              "文章全体の平均は、１文あたり" + testutil::utf8(text::numberText(Average / 100.0)) + "文字");

    console::rewind(Again);
    EXPECT_EQ(F.Endings, analysis::countEndings(Again, Echo));
    std::uint64_t Sum = 0;
    for (std::uint64_t Count : F.Endings)
      Sum += Count;
    EXPECT_EQ(F.Plain + F.Polite + F.Endings[analysis::EndingCategoryCount - 1], Sum);

    console::rewind(Again);
    output::ReportBuffer Direct, FromFigures;
    kanji::fillUsageReport(Direct, kanji::countKanjiUsage(Again, Echo, table1989()));
    kanji::fillUsageReport(FromFigures, F.Kanji);
    EXPECT_EQ(output::reportFileText(FromFigures), output::reportFileText(Direct));
  }
}

TEST(TextFigures, SentencesGradesAndKeywords) {
  // Line 2 holds the longest sentence: 」と答えた。 is six characters from
  // column 5; a closing bracket after a terminator opens the next sentence.
  console::InputFile Text = testutil::reader(sjis("雪です。\r\n「はい。」と答えた。\r\n桜と亜と弌と雪。猫、猫猫。"));
  figures::SummaryOptions Options;
  Options.LongSentence = 4;
  Options.Grade = 5;
  Options.Keywords = {sjis("猫"), sjis("猫猫"), sjis("犬")};
  const figures::TextFigures F = figures::textFigures(Text, Options, table1989());
  EXPECT_EQ(F.Paragraphs, 3);
  EXPECT_EQ(F.Longest.Characters, 8);  // 桜と亜と弌と雪。
  EXPECT_EQ(F.Longest.Line, 3);
  EXPECT_EQ(F.Longest.Column, 1);
  EXPECT_EQ(F.LongSentences, 3);  // 」と答えた。, 桜と亜と弌と雪。 and 猫、猫猫。
  EXPECT_EQ(F.GradeKanji.count(), 4u);  // 桜 (5), 亜 and 猫 (0), 弌 (7); 雪 and 答 are grade 2
  EXPECT_EQ(F.GradeOccurrences, 6u);
  EXPECT_EQ(F.KeywordCounts, (std::vector<long long>{3, 1, 0}));
  EXPECT_EQ(figures::verdictOf(F).Kind, analysis::VerdictKind::Mixed);  // です against た
}

TEST(TextFigures, MalformedTextIsItsError) {
  console::InputFile Cut = testutil::reader("\x82");  // a lead byte that ends the text
  EXPECT_EQ(testutil::errorOf([&] { figures::textFigures(Cut, {}, table1989()); }), 62);
  console::InputFile Bad = testutil::reader("\x88\x20");  // a lead byte and a blank
  EXPECT_EQ(testutil::errorOf([&] { figures::textFigures(Bad, {}, table1989()); }), 5);
}

// One text with a finding of every rule, at known places: a style break
// after half-width and full-width characters, kanji of grades 2, 5, 0 and 7,
// a long indented sentence. Three polite sentences against two plain ones.
const char* const CheckedText = "きょうは、はれです。\r\n"
                                "ab　ｶﾅ雪がふった。\r\n"
                                "ごはんをたべます。\r\n"
                                "桜と亜と弌をみました。\r\n"
                                "　ああああああああああああああああああああああああああ。\r\n"
                                "はい。\r\n";

std::vector<std::string> findings(const figures::CheckOptions& Options) {
  console::InputFile Text = testutil::reader(sjis(CheckedText));
  std::vector<std::string> Lines;
  for (const figures::Finding& F : figures::checkText(Text, Options, table1989()))
    Lines.push_back(std::to_string(F.Line) + ":" + std::to_string(F.Column) + " " +
                    figures::ruleName(F.Rule) + " " + figures::findingMessage(F));
  return Lines;
}

TEST(CheckText, FindsEachRuleAtItsLineAndColumn) {
  figures::CheckOptions All;
  All.MaxLength = 20;
  All.MaxGrade = 1;
  EXPECT_EQ(findings(All), (std::vector<std::string>{
                               "2:6 grade 「雪」は2年の漢字です（上限1年）",
                               "2:10 style 文体が混じっています（「た」は常体、本文は敬体）",
                               "4:1 grade 「桜」は5年の漢字です（上限1年）",
                               "4:3 grade 「亜」は小学校で習わない漢字です（上限1年）",
                               "4:5 grade 「弌」はとても難しい漢字です（上限1年）",
                               "5:2 length 文が長すぎます（27文字、上限20文字）",
                               "6:2 style 文体が混じっています（「い」は常体、本文は敬体）",
                           }));

  figures::CheckOptions Plain;
  Plain.Style = figures::StyleChoice::Plain;
  Plain.MaxLength.reset();
  Plain.MaxGrade = 5;  // grades 0 and 7 stay above it
  EXPECT_EQ(findings(Plain), (std::vector<std::string>{
                                 "1:8 style 文体が混じっています（「です」は敬体、指定は常体）",
                                 "3:7 style 文体が混じっています（「ます」は敬体、指定は常体）",
                                 "4:3 grade 「亜」は小学校で習わない漢字です（上限5年）",
                                 "4:5 grade 「弌」はとても難しい漢字です（上限5年）",
                                 "4:8 style 文体が混じっています（「ました」は敬体、指定は常体）",
                             }));

  figures::CheckOptions None;
  None.MaxLength.reset();
  None.Style.reset();
  EXPECT_EQ(findings(None), std::vector<std::string>{});
  figures::CheckOptions Defaults;  // sentences up to 100 characters, no kanji rule
  EXPECT_EQ(findings(Defaults).size(), 2u);
}

} // namespace
