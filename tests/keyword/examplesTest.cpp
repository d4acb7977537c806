/*
 * Checks the example files written for a typed keyword and for a keyword file, byte for byte down
 * to blanks and rules, together with the screen rows shown on the way. listTyped writes a text to
 * a temporary directory, runs the listing and reads the result back through linesOf; examplesOf
 * strips the header and summary for tests that care about the hits alone. An example line holds
 * the record and sentence numbers, fifteen characters of context, the keyword between double
 * blanks and fifteen characters more, with full-width blanks where the line has no more text.
 */
#include "screen/keywordMenu.h"
#include "keyword/examples.h"

#include "console/console.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testutil::sjis;
using Lines = std::vector<std::string>;

std::string blanks(int N) {
  std::string Text;
  for (int I = 0; I < N; ++I)
    Text += "　";
  return Text;
}

// The lines of a file ended by CR LF, each in UTF-8; a last line without
// CR LF fails the test.
Lines linesOf(const std::string& Bytes) {
  Lines Got;
  std::size_t Start = 0;
  // The search is on the Shift-JIS bytes, where CR and LF cannot be trail bytes. Whatever follows
  // the last CR LF is left out of the result and makes the check below fail; an empty file gives
  // no lines and passes.
  for (std::size_t End; (End = Bytes.find("\r\n", Start)) != std::string::npos; Start = End + 2)
    Got.push_back(testutil::utf8(Bytes.substr(Start, End - Start)));
  EXPECT_EQ(Start, Bytes.size()) << "the file does not end in CR LF";
  return Got;
}

// Headers dated by SOURCE_DATE_EPOCH, in UTC.
struct FixedClock : ::testing::Test {
  const testutil::ScopedEnv Epoch{"SOURCE_DATE_EPOCH", "797225130"};  // 1995-04-07 03:25:30 UTC
  const testutil::ScopedEnv Zone{"TZ", "UTC"};
};

struct Listing {
  std::string Target;  // its name, as the header shows it
  Lines File;          // the example file
};

// Without a console from the caller the listing runs on one of its own. The directory belongs to
// this call, so the output is read into Result before returning, and Target remains as a name to
// compare with the header.
Listing listTyped(const std::string& TextSjis, const std::string& KeywordSjis, bool HalfWidth,
                  console::Console* Shown = nullptr) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "text.txt", TextSjis);
  auto Own = testutil::makeConsole();
  Listing Result{(Dir.Path / "text.txt").string(), {}};
  screen::writeTypedKeywordExamples(Shown ? *Shown : *Own, Result.Target, KeywordSjis,
                                     (Dir.Path / "out.txt").string(), HalfWidth);
  Result.File = linesOf(testutil::readFile(Dir.Path / "out.txt"));
  return Result;
}

// The example lines alone, without the three header and three summary lines.
Lines examplesOf(const std::string& TextUtf8, const std::string& KeywordUtf8,
                 bool HalfWidth = false) {
  Lines File = listTyped(sjis(TextUtf8), sjis(KeywordUtf8), HalfWidth).File;
  EXPECT_GE(File.size(), 6u);
  // With fewer than six lines the two iterators would cross and form an invalid range, so the
  // result is empty and the failed check above reports the case.
  return File.size() < 6 ? Lines{} : Lines(File.begin() + 3, File.end() - 3);
}

TEST_F(FixedClock, TheExampleFileOfATypedKeyword) {
  // The first line ends two sentences, and ten empty lines follow as records 2 to 11. The hit is
  // therefore in record 12 and sentence 3.
  std::string Text = sjis("あ。い。\r\n");
  for (int I = 2; I <= 11; ++I)
    Text += "\r\n";
  Text += sjis("今日は天気がよい。\r\n");
  auto C = testutil::makeConsole();
  Listing Got = listTyped(Text, sjis("天気"), false, C.get());
  const std::string Rule = "　" + std::string(79, '=') + " ";
  // 今日は gives three characters before the keyword, so 12 blanks fill up to fifteen; がよい。 gives
  // four after it, so 11 blanks follow.
  const std::string Line = "  12R   3B " + blanks(12) + "今日は  天気  がよい。" + blanks(11);
  const std::string Summary = "　" + std::string(44, '=') + " ";
  EXPECT_EQ(Got.File, (Lines{Rule,
                             "  " + Got.Target +
                                 " の検索  / 1995-04-07 / 03:25:30（Rはﾚｺｰﾄﾞ、Bは文の数）",
                             Rule, Line, Summary, "　「天気」は全部で 1 個ありました．", Summary}));
  EXPECT_EQ(sjis(Rule).size(), 82u);
  EXPECT_EQ(testutil::row(*C, 1), "天気を検索しています｡");
  // The row after the notice already holds the example, so the header goes to the file and not to
  // the screen. The width is 1 for the leading blank, 11 for the numbers, 30 for each context and
  // 8 for the keyword with its blanks.
  EXPECT_EQ(testutil::row(*C, 2), " " + Line); // exactly 80 columns
  EXPECT_EQ(testutil::row(*C, 3), Summary.substr(0, Summary.size() - 1));
  EXPECT_EQ(testutil::row(*C, 4), "　「天気」は全部で 1 個ありました．");
}

// Context is counted in characters, not columns: a.b?c!d｡ takes eight of the fifteen places and
// leaves seven full-width blanks. Its four stops move the hit from sentence 1 to 5 only when
// half-width stops are asked for. With an empty keyword each character is a hit, and the empty
// second line gives none but still uses up record number 2.
TEST(WriteTypedKeywordExamples, ContextAndSentenceNumbers) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Keyword;
    bool HalfWidth;
    Lines Want;
  };
  const Case Cases[] = {
      {"margins on both sides", "天気", "天気", false,
       {"   1R   1B " + blanks(15) + "  天気  " + blanks(15)}},
      {"overlapping occurrences at positions 1 and 2", "あああ", "ああ", false,
       {"   1R   1B " + blanks(15) + "  ああ  あ" + blanks(14),
        "   1R   1B " + blanks(14) + "あ  ああ  " + blanks(15)}},
      {"fifteen characters of a long line on each side",
       "あいうえおかきくけこさしすせそたちつてと天気なにぬねのはひふへほまみむめもや", "天気", false,
       {"   1R   1B かきくけこさしすせそたちつてと  天気  なにぬねのはひふへほまみむめも"}},
      {"half-width stops end no sentence when the answer is no", "a.b?c!d｡天気", "天気", false,
       {"   1R   1B " + blanks(7) + "a.b?c!d｡  天気  " + blanks(15)}},
      {"and four sentences when it is yes", "a.b?c!d｡天気", "天気", true,
       {"   1R   5B " + blanks(7) + "a.b?c!d｡  天気  " + blanks(15)}},
      {"an occurrence that begins with a sentence end belongs to the next sentence",
       "あ。い\r\nう。", "。", false,
       {"   1R   2B " + blanks(14) + "あ  。  い" + blanks(14),
        "   2R   3B " + blanks(14) + "う  。  " + blanks(15)}},
      {"an empty keyword at every character, always sentence 1", "あ。\r\n\r\nい", "", false,
       {"   1R   1B " + blanks(15) + "    あ。" + blanks(13),
        "   1R   1B " + blanks(14) + "あ    。" + blanks(14),
        "   3R   1B " + blanks(15) + "    い" + blanks(14)}},
      {"never across a line end", "天\r\n気", "天気", false, {}},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    EXPECT_EQ(examplesOf(Row.Text, Row.Keyword, Row.HalfWidth), Row.Want);
  }
}

// Six lines are the header and the summary with no example between them.
TEST(WriteTypedKeywordExamples, AKeywordEndingInALoneLeadByteMatchesNowhere) {
  // Its bytes begin 天亜, but its one whole character is 天 alone.
  EXPECT_EQ(listTyped(sjis("天亜"), sjis("天") + "\x88", false).File.size(), 6u);
}

TEST(WriteTypedKeywordExamples, RecordNumbersKeepTheirLastFourDigits) {
  // Every second LF becomes a CR, which makes 10011 line ends. The hit stands in record 10012 and
  // is shown as 0012: the zeros of a cut number stay, while a number below 1000 is padded with
  // blanks.
  std::string Text(10011 * 2, '\n');
  for (std::size_t I = 0; I < Text.size(); I += 2)
    Text[I] = '\r';
  Text += sjis("天気");
  EXPECT_EQ(examplesOf(testutil::utf8(Text), "天気"),
            (Lines{"0012R   1B " + blanks(15) + "  天気  " + blanks(15)}));

  struct Case {
    long long Number;
    const char* Want;
  };
  const Case Cases[] = {{0, "   0"}, {5, "   5"}, {12, "  12"}, {1234, "1234"}, {12345, "2345"},
                        {12345678, "5678"}};
  for (const Case& Row : Cases)
    EXPECT_EQ(keyword::fourColumnNumber(Row.Number), Row.Want);
}

TEST(WriteTypedKeywordExamples, ALineLongerThanTheReadersCutIsOneRecord) {
  // Bare LF line ends in a text with a CR make the whole text one line; a
  // keyword far into it is still in record 1, with its context.
  std::string Text(3 * 1024 * 1024, 'x');
  // A bare LF every 64 bytes tempts the reader to end the line; the one CR at the end of the text
  // does not make these into line ends.
  for (std::size_t I = 0; I < Text.size(); I += 64)
    Text[I] = '\n';
  Text += sjis("今日は天気がよい\r");
  Lines Got = examplesOf(testutil::utf8(Text), "天気");
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].substr(0, 11), "   1R   1B ");
  EXPECT_NE(Got[0].find("今日は  天気  がよい"), std::string::npos);
}

// A line of the file is one keyword as it stands, blank and comma included; the item rule used for
// counting does not apply. The header comes once, then for each keyword a heading, its examples
// and three summary lines. Numbering starts afresh in each section, so 天気 is again found from
// record 1, in sentence 2 after the one 。.
TEST_F(FixedClock, EveryLineOfAKeywordFileIsASection) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "text.txt", sjis("天 気。天気,雨\r\n天気"));
  testutil::writeFile(Dir.Path / "keys.txt", sjis("天 気\r\n天気,雨\r\n天気\r\n"));
  auto C = testutil::makeConsole();
  const std::string Target = (Dir.Path / "text.txt").string();
  screen::writeKeywordFileExamples(*C, Target, (Dir.Path / "keys.txt").string(),
                                    (Dir.Path / "out.txt").string(), false);
  // The rules are shorter here than for a typed keyword: 78 and 42 signs, not 79 and 44.
  const std::string Rule = "　" + std::string(78, '=') + " ";
  const std::string Summary = "　" + std::string(42, '=') + " ";
  EXPECT_EQ(linesOf(testutil::readFile(Dir.Path / "out.txt")),
            (Lines{Rule,
                   "  " + Target + " の検索  / 1995-04-07 / 03:25:30（Rはﾚｺｰﾄﾞ、Bは文の数）",
                   Rule,
                   "/天 気/を検索しています｡",
                   "   1R   1B " + blanks(15) + "  天 気  。天気,雨" + blanks(10),
                   Summary,
                   "　「天 気」は全部で 1 個ありました．",
                   Summary,
                   "/天気,雨/を検索しています｡",
                   "   1R   2B " + blanks(11) + "天 気。  天気,雨  " + blanks(15),
                   Summary,
                   "　「天気,雨」は全部で 1 個ありました．",
                   Summary,
                   "/天気/を検索しています｡",
                   "   1R   2B " + blanks(11) + "天 気。  天気  ,雨" + blanks(13),
                   "   2R   2B " + blanks(15) + "  天気  " + blanks(15),
                   Summary,
                   "　「天気」は全部で 2 個ありました．",
                   Summary}));
  // The notice on the screen has no slashes around the keyword, unlike the heading in the file.
  EXPECT_EQ(testutil::row(*C, 1), "天 気を検索しています｡");
}

TEST(WriteKeywordFileExamples, AnEmptyKeywordFileGivesTheHeaderAlone) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "text.txt", sjis("天気"));
  testutil::writeFile(Dir.Path / "keys.txt", "");
  auto C = testutil::makeConsole();
  screen::writeKeywordFileExamples(*C, (Dir.Path / "text.txt").string(),
                                    (Dir.Path / "keys.txt").string(),
                                    (Dir.Path / "out.txt").string(), false);
  // Just the three header lines: summaries belong to sections, and without a keyword there is no
  // section.
  EXPECT_EQ(linesOf(testutil::readFile(Dir.Path / "out.txt")).size(), 3u);
}

} // namespace
