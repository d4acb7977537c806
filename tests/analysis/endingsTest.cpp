/*
 * Checks how sentences are sorted by their endings, from the bytes before a terminator to the
 * printed report. Texts are written in UTF-8 here, turned into Shift_JIS for the code under test,
 * and results are turned back so that a failure can be read. The window cases test one
 * classification at a time; the counting cases then run whole texts, where line breaks, earlier
 * terminators and a Ctrl-Z come into the window's way. The last tests go from the counts to the
 * report, and from a category to its style and a verdict on the text.
 */
#include "analysis/endings.h"

#include "console/console.h"
#include "output/echo.h"
#include "screen/screenEcho.h"
#include "host/runTimeError.h"
#include "output/report.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testutil::sjis;

// The counts of a text, by category name, leaving out the zeros.
std::map<std::string, std::uint64_t> countsOf(const std::string& Bytes, output::Echo& Echo) {
  host::InputFile Text = testutil::reader(Bytes);
  analysis::EndingCounts Counts = analysis::countEndings(Text, Echo);
  std::map<std::string, std::uint64_t> Named;
  // The category number is both the index into the counts and the key to the name. With zeros left
  // out, a category counted by mistake shows up as an extra entry and fails the comparison.
  for (int I = 0; I < analysis::EndingCategoryCount; ++I)
    if (Counts[static_cast<std::size_t>(I)] != 0)
      Named[testutil::utf8(analysis::endingName(I))] = Counts[static_cast<std::size_t>(I)];
  return Named;
}

std::map<std::string, std::uint64_t> countsOf(const std::string& Bytes) {
  // For the tests that look at the counts alone and need no console.
  output::NoEcho Echo;
  return countsOf(Bytes, Echo);
}

TEST(ClassifyEnding, EveryCategoryAndTheWindowsAtItsEdges) {
  struct Case {
    std::string Window;
    const char* Want;
  };
  // clang-format off
  const Case Cases[] = {
      {sjis("高い"), "い"},         {sjis("しない"), "ない"},       {sjis("ください"), "さい"},
      {sjis("思う"), "う"},         {sjis("でしょう"), "でしょう"}, {sjis("ましょう"), "ましょう"},
      {sjis("見よう"), "よう"},     {sjis("だろう"), "ろう"},       {sjis("話す"), "す"},
      {sjis("そうです"), "です"},   {sjis("行きます"), "ます"},     {sjis("行った"), "た"},
      {sjis("でした"), "でした"},   {sjis("きました"), "ました"},   {sjis("そうだ"), "だ"},
      {sjis("見る"), "る"},         {sjis("である"), "である"},     {sjis("勉強する"), "する"},
      {sjis("読まん"), "ん"},       {sjis("りません"), "ません"},   {sjis("ですか"), "その他"},
      {"", "その他"},                     // a terminator that opens the text
      {sjis("しょう"), "う"},             // too short for でしょう
      {sjis("ﾃﾞｽ"), "その他"},            // half-width katakana
      {sjis("abです"), "です"},           // half-width characters before the ending
      {sjis("ええ\r\nは"), "その他"},
      {sjis("\r\nはい"), "い"},           // a sentence that starts a line
      {sjis("はい。"), "その他"},         // two terminators in a row
      {sjis("い。\r\n"), "その他"},       // a line that starts with a terminator
      {"\x88\x82\xA2", "い"},             // compared as bytes: trail 0x82 then ｢ end like い
  };
  // clang-format on
  for (const Case& C : Cases) {
    SCOPED_TRACE(testutil::utf8(C.Window));
    EXPECT_EQ(testutil::utf8(analysis::endingName(analysis::classifyEnding(C.Window))), C.Want);
  }
}

TEST(CountEndings, TheWindowSlidesOverTheWholeText) {
  using Counts = std::map<std::string, std::uint64_t>;
  // The second window is と言った, the four characters before the last 。, so the closing bracket after
  // はい。 plays no part.
  EXPECT_EQ(countsOf(sjis("「はい。」と言った。")), (Counts{{"い", 1}, {"た", 1}}));
  // The first 。 has nothing before it and the second ！ has only a terminator, so both fall to その他;
  // the first ！ sees はい.
  EXPECT_EQ(countsOf(sjis("。はい！！")), (Counts{{"その他", 2}, {"い", 1}}));
  // The line break stays in the window: the last 。 sees CR LF before it and finds no ending.
  EXPECT_EQ(countsOf(sjis("ええ\r\nはい。\r\n。")), (Counts{{"い", 1}, {"その他", 1}}));
  // The break parts ま from した, so ました is not recognised and the shorter た is.
  EXPECT_EQ(countsOf(sjis("ありがとうございま\r\nした。")), (Counts{{"た", 1}}));
  EXPECT_EQ(countsOf(sjis("そうです．本当？") + "\x1a" + sjis("です。")),
            (Counts{{"です", 1}, {"その他", 1}})); // nothing after a Ctrl-Z is read
  // No terminator means no count at all, not one of その他.
  EXPECT_EQ(countsOf(""), Counts{});
}

TEST(CountEndings, ShowsEachWindowAndThreeBlanks) {
  auto C = testutil::makeConsole();
  screen::ScreenEcho Echo(*C);
  countsOf(sjis("そうです。はい。"), Echo);
  // The window is not emptied at a terminator: the second one holds the last eight bytes before
  // its 。 and so reaches back over the first 。 to す.
  EXPECT_EQ(testutil::row(*C, 1), "そうです   す。はい");
}

TEST(CountEndings, LeadByteThatEndsTheTextIsError62) {
  // The first text ends right after a lead byte. In the second a Ctrl-Z ends it there, and the あ
  // that follows must not be taken for the missing half.
  for (const std::string& Bytes :
       {sjis("はい。") + "\x82", sjis("はい。") + "\x82\x1a" + sjis("あ")}) {
    try {
      countsOf(Bytes);
      // Reached only when nothing was thrown; an exception of another type passes the catch and
      // fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const text::RunTimeError& E) {
      EXPECT_EQ(E.Number, 62);
    }
  }
}

TEST(SentenceEndingReport, TwentyTwoLinesWithTheirLabels) {
  std::string Text;
  for (int I = 0; I < 12; ++I)
    Text += sjis("行きます。");
  // The extra 。 follows another 。 and gives the single その他. The twelve before it show a count of
  // two digits.
  host::InputFile Reading = testutil::reader(Text + sjis("。"));
  output::NoEcho Echo;
  output::ReportBuffer Report;
  analysis::sentenceEndingReport(analysis::countEndings(Reading, Echo), Report);
  // A heading and 21 categories make 22 lines. Names are padded to eight columns, so い takes six
  // blanks and でしょう none.
  const std::vector<std::string> Want = {
      "文末表現の統計", "い      = 0個",  "ない    = 0個", "さい    = 0個", "う      = 0個",
      "でしょう= 0個",  "ましょう= 0個",  "よう    = 0個", "ろう    = 0個", "す      = 0個",
      "です    = 0個",  "ます    = 12個", "た      = 0個", "でした  = 0個", "ました  = 0個",
      "だ      = 0個",  "る      = 0個",  "である  = 0個", "する    = 0個", "ん      = 0個",
      "ません  = 0個",  "その他  = 1個"};
  // An assertion that ends the test, so that the loop does not compare lines the report never
  // wrote.
  ASSERT_EQ(Report.ReportLineCount, 22);
  for (int I = 0; I < 22; ++I)
    EXPECT_EQ(testutil::utf8(Report.ReportLines[static_cast<std::size_t>(I)]), Want[I]);
}

} // namespace

namespace {

TEST(EndingStyles, EveryCategoryHasItsStyle) {
  const std::map<std::string, analysis::Style> Want = {
      {"い", analysis::Style::Plain},       {"ない", analysis::Style::Plain},
      {"さい", analysis::Style::Polite},    {"う", analysis::Style::Plain},
      {"でしょう", analysis::Style::Polite}, {"ましょう", analysis::Style::Polite},
      {"よう", analysis::Style::Plain},     {"ろう", analysis::Style::Plain},
      {"す", analysis::Style::Plain},       {"です", analysis::Style::Polite},
      {"ます", analysis::Style::Polite},    {"た", analysis::Style::Plain},
      {"でした", analysis::Style::Polite},  {"ました", analysis::Style::Polite},
      {"だ", analysis::Style::Plain},       {"る", analysis::Style::Plain},
      {"である", analysis::Style::Plain},   {"する", analysis::Style::Plain},
      {"ん", analysis::Style::Plain},       {"ません", analysis::Style::Polite},
      {"その他", analysis::Style::Other}};
  // With the sizes equal, a category added without a style here is caught; at() throws for a name
  // that is not in the table.
  ASSERT_EQ(Want.size(), static_cast<std::size_t>(analysis::EndingCategoryCount));
  for (int I = 0; I < analysis::EndingCategoryCount; ++I) {
    const std::string Name = testutil::utf8(analysis::endingName(I));
    SCOPED_TRACE(Name);
    EXPECT_EQ(analysis::endingStyle(I), Want.at(Name));
  }
}

TEST(StyleVerdict, AllPlainAllPoliteMixedAndNeither) {
  using analysis::Style;
  using analysis::VerdictKind;
  struct Case {
    std::uint64_t Plain, Polite;
    Style First;
    VerdictKind Kind;
    Style Majority;
    std::uint64_t Breaks;
  };
  // Breaks is the count of the lesser style: 2 plain against 7 polite gives 2. In the two uneven
  // mixed cases First is the lesser style, which shows that it decides nothing but a tie.
  const Case Cases[] = {
      {5, 0, Style::Plain, VerdictKind::Plain, Style::Plain, 0},
      {0, 3, Style::Polite, VerdictKind::Polite, Style::Polite, 0},
      {2, 7, Style::Plain, VerdictKind::Mixed, Style::Polite, 2},
      {7, 2, Style::Polite, VerdictKind::Mixed, Style::Plain, 2},
      {4, 4, Style::Polite, VerdictKind::Mixed, Style::Polite, 4},  // a tie keeps the first style
      {0, 0, Style::Other, VerdictKind::None, Style::Other, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Plain) + " plain, " + std::to_string(C.Polite) + " polite");
    analysis::StyleVerdict V = analysis::styleVerdict(C.Plain, C.Polite, C.First);
    EXPECT_EQ(V.Kind, C.Kind);
    EXPECT_EQ(V.Majority, C.Majority);
    EXPECT_EQ(V.Breaks, C.Breaks);
  }
}

} // namespace
