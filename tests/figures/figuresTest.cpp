#include "figures/check.h"
#include "figures/figures.h"

#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "kanji/gradeTable.h"
#include "kanji/usageReport.h"
#include "output/echo.h"
#include "host/files.h"
#include "keyword/counting.h"
#include "text/runTimeError.h"
#include "output/report.h"
#include "text/blockScan.h"
#include "text/sjis.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using testutil::sjis;

// Built on the first call and kept until the program ends, so the reference stays good and the
// tests share the cost of one build.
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
  // Read in one pass by every analysis, a text over several chunks, whose
  // sentences and kanji cross their edges, in fewer lines than the
  // paragraph report reads.
  std::string Line = Essay;
  std::erase(Line, '\r');
  std::erase(Line, '\n');
  std::string Long;
  for (int I = 0; Long.size() < 300 * 1024; ++I)
    Long += std::string(static_cast<std::size_t>(I % 7), ' ') + Line + Line + Line + "\r\n";
  // Keywords that cross the chunks' edges too, a long one among them (it
  // needs more of the text kept before each chunk than the other scans).
  figures::SummaryOptions Options;
  Options.Keywords = {sjis("。"), sjis("です"), Line, sjis("　") + Line.substr(0, 40), "",
                      std::string(1, Line[0])};
  for (const std::string& Bytes : {Small, Essay, Long}) {
    host::InputFile Text = testutil::reader(Bytes);
    const figures::TextFigures F = figures::textFigures(Text, Options, table1989());

    output::NoEcho Echo;
    host::InputFile Again = testutil::reader(Bytes);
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

    host::rewind(Again);
    EXPECT_EQ(F.Endings, analysis::countEndings(Again, Echo));
    std::uint64_t Sum = 0;
    for (std::uint64_t Count : F.Endings)
      Sum += Count;
    // The styles are those of the sentences a reader sees, no more than
    // the report's terminators; in the small text 「はい。」 is no sentence
    // of its own.
    EXPECT_LE(F.Plain + F.Polite, Sum);
    host::rewind(Again);
    const figures::StyleCounts Styles = figures::countReaderStyles(Again);
    EXPECT_EQ(std::pair(F.Plain, F.Polite), std::pair(Styles.Plain, Styles.Polite));
    if (Bytes == Small) {
      EXPECT_EQ(std::pair(F.Plain, F.Polite), std::pair(std::uint64_t{1}, std::uint64_t{2}));
    }

    host::rewind(Again);
    std::vector<long long> Totals;
    for (const keyword::KeywordTally& Tally : keyword::tallyKeywords(Again, Options.Keywords))
      Totals.push_back(Tally.Total);
    EXPECT_EQ(F.KeywordCounts, Totals);
    if (Bytes == Long) {
      EXPECT_GT(Totals[2], 0);
    }

    host::rewind(Again);
    output::ReportBuffer Direct, FromFigures;
    kanji::fillUsageReport(Direct, kanji::countKanjiUsage(Again, Echo, table1989()));
    kanji::fillUsageReport(FromFigures, F.Kanji);
    EXPECT_EQ(output::reportFileText(FromFigures), output::reportFileText(Direct));
  }
}

TEST(TextFigures, SentencesGradesAndKeywords) {
  // Line 2 holds the longest sentence: 」と答えた。 is six characters from
  // column 5; a closing bracket after a terminator opens the next sentence.
  host::InputFile Text = testutil::reader(sjis("雪です。\r\n「はい。」と答えた。\r\n桜と亜と弌と雪。猫、猫猫。"));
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

// A text's buffers go to the next text read on the same thread, holding
// what it left: the figures of short texts read after a long one are those
// each gives read alone, on a thread of its own.
TEST(TextFigures, AShortTextAfterALongOneIsReadAsIfAlone) {
  std::string Long;
  while (Long.size() < 200 * 1024)
    Long += sjis("　亜です。「弌」と桜。\r\n");
  const std::vector<std::string> Shorts = {sjis("はい"), sjis("桜です"), sjis("。ですか。\r\n　亜"), sjis("か。"),
                                           "\x82", sjis("です") + "\x88", sjis("亜") + "\x88\x20"};
  figures::SummaryOptions Options;
  Options.Grade = 1;
  Options.Keywords = {sjis("です"), sjis("。")};
  auto figuresOf = [&](const std::string& Bytes) {
    host::InputFile Text = testutil::reader(Bytes);
    std::string Said;
    try {
      const figures::TextFigures F = figures::textFigures(Text, Options, table1989());
      Said = std::to_string(F.Paragraphs) + " " + std::to_string(F.Unindented) + " " +
             std::to_string(F.Sentences) + " " + std::to_string(F.Characters) + " " +
             std::to_string(F.Longest.Characters) + " " + std::to_string(F.Kanji.Characters) + " " +
             std::to_string(F.GradeKanji.count()) + " " + std::to_string(F.GradeOccurrences);
      for (std::uint64_t N : F.Endings) Said += " " + std::to_string(N);
      for (std::uint64_t N : F.Kanji.GradeTally) Said += " " + std::to_string(N);
      for (long long N : F.KeywordCounts) Said += " " + std::to_string(N);
    } catch (const text::RunTimeError& Error) {
      Said = "error " + std::to_string(Error.Number);
    }
    return Said;
  };
  for (const std::string& Short : Shorts) {
    std::string Alone;
    std::thread([&] { Alone = figuresOf(Short); }).join();
    figuresOf(Long);
    EXPECT_EQ(figuresOf(Short), Alone) << testutil::utf8(Short);
  }
}

// Every figure of a text, or its error, as one line.
std::string describe(host::InputFile& Text, const figures::SummaryOptions& Options) {
  try {
    const figures::TextFigures F = figures::textFigures(Text, Options, table1989());
    std::string Said;
    auto put = [&](auto N) { Said += std::to_string(N) + " "; };
    for (long long N : {F.Paragraphs, F.Unindented, F.Sentences, F.Characters, F.Longest.Line, F.Longest.Column,
                        F.Longest.Characters, F.LongSentences})
      put(N);
    for (std::uint64_t N : F.Endings) put(N);
    for (std::uint64_t N : F.Kanji.GradeTally) put(N);
    for (std::uint64_t N : {F.Plain, F.Polite, F.Kanji.Characters, F.Scripts.Commas,
                            static_cast<std::uint64_t>(F.GradeKanji.count()), F.GradeOccurrences})
      put(N);
    for (std::size_t S = 0; S < kanji::ScriptRuns::ScriptCount; ++S) put(F.Scripts.Characters[S]), put(F.Scripts.Runs[S]);
    for (long long N : F.KeywordCounts) put(N);
    return Said;
  } catch (const text::RunTimeError& Error) {
    return "error " + std::to_string(Error.Number);
  }
}

// A long text read in pieces on several threads has the figures and the
// errors of its reading whole, for any number of threads: sentences,
// endings (whose four characters reach back over a line end), keywords
// (one holds a line end), script runs and quotations at the pieces' edges;
// lines of bare LFs, NULs and CRs after a lead byte where no piece can
// start; a stretch longer than a piece without a line end; a Ctrl-Z before
// the last piece; a lead byte at the very end (62) and a broken pair late in
// the text (5).
TEST(TextFigures, ReadInPiecesOnThreadsAsWhole) {
  const std::string Pieces[] = {sjis("　今日は晴れです。"), sjis("「はい。」と答えた。"), sjis("ですね。"),
                                sjis("亜と弌と桜。"), sjis("ｶﾀｶﾅだ"), "\r\n", "\r\n", "\r\n", "\n", "\n\r\n",
                                std::string("a\0\r\n", 4), sjis("亜") + "\r\n", sjis("。"), "Ab, ", sjis("、")};
  std::mt19937 Random(22);
  std::string Base;
  while (Base.size() < 600 * 1024) Base += Pieces[Random() % std::size(Pieces)];
  Base.insert(200 * 1024, std::string(40 * 1024, 'x'));
  // Lines of a terminator, a keyword of a hundred of them; runs of kanji
  // whose every byte lies in the lead range, a keyword across their ends.
  std::string Lines, Runs;
  for (int I = 0; I < 10000; ++I) Lines += sjis("。") + "\r\n";
  for (int I = 0; I < 4; ++I) {
    for (int K = 0; K < 7000; ++K) Runs += sjis("亜");
    Runs += "\r\n" + sjis("。") + "\r\n";
  }
  Base.insert(300 * 1024, Lines);
  Base.insert(100 * 1024, Runs);
  std::string WithCtrlZ = Base;
  WithCtrlZ[450 * 1024] = '\x1A';
  const std::pair<std::string, std::string> Texts[] = {
      {Base, ""}, {WithCtrlZ, ""}, {Base + "\x82", "error 62"}, {Base + "\x88\x20" + "abc", "error 5"}};
  figures::SummaryOptions Options;
  Options.Grade = 4;
  Options.LongSentence = 12;
  Options.Keywords = {sjis("です"), sjis("。\r\n　"), sjis("」と"), "x", "\n" + Lines.substr(0, 400),
                      sjis("亜") + "\r\n" + sjis("。")};
  Options.PieceBytes = 24 * 1024;
  testutil::DriveB B;
  for (const auto& [Bytes, Error] : Texts) {
    testutil::writeFile(B.Dir.Path / "T.TXT", Bytes);
    host::InputFile Whole = host::openInput(B.C->Disk, "b:\\T.TXT");
    const std::string Alone = describe(Whole, Options);
    EXPECT_EQ(Alone.starts_with("error") ? Alone : "", Error);
    for (unsigned Threads : {2u, 3u, 7u, 40u}) {
      figures::SummaryOptions InPieces = Options;
      InPieces.Threads = Threads;
      host::InputFile Text = host::openInput(B.C->Disk, "b:\\T.TXT");
      EXPECT_EQ(describe(Text, InPieces), Alone) << Threads << " threads";
    }
  }
  // A text cut short after it was opened gives no figures of the wrong
  // text: its pieces find it changed.
  testutil::writeFile(B.Dir.Path / "T.TXT", Base);
  const struct timespec Long[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (B.Dir.Path / "T.TXT").c_str(), Long, 0), 0);
  host::InputFile Cut = host::openInput(B.C->Disk, "b:\\T.TXT");
  std::filesystem::resize_file(B.Dir.Path / "T.TXT", Base.size() - 100);
  figures::SummaryOptions InPieces = Options;
  InPieces.Threads = 4;
  EXPECT_EQ(describe(Cut, InPieces), "error " + std::to_string(text::ChangedWhileRead));
}

TEST(TextFigures, MalformedTextIsItsError) {
  host::InputFile Cut = testutil::reader("\x82");  // a lead byte that ends the text
  EXPECT_EQ(testutil::errorOf([&] { figures::textFigures(Cut, {}, table1989()); }), 62);
  host::InputFile Bad = testutil::reader("\x88\x20");  // a lead byte and a blank
  EXPECT_EQ(testutil::errorOf([&] { figures::textFigures(Bad, {}, table1989()); }), 5);
  // Both, the bad pair first: the lead byte at the end is the error, as when
  // each analysis read the text in turn.
  host::InputFile Both = testutil::reader("\x88\x20" + std::string(200 * 1024, 'a') + "\x82");
  EXPECT_EQ(testutil::errorOf([&] { figures::textFigures(Both, {}, table1989()); }), 62);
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

// The rules the checker has always had, and none of the others.
figures::CheckOptions lengthStyleGrade() {
  figures::CheckOptions Options;
  Options.Rules.reset();
  for (figures::RuleKind Rule : {figures::RuleKind::Length, figures::RuleKind::Style, figures::RuleKind::Grade})
    figures::add(Options.Rules, Rule);
  return Options;
}

std::vector<std::string> findings(const figures::CheckOptions& Options) {
  host::InputFile Text = testutil::reader(sjis(CheckedText));
  std::vector<std::string> Lines;
  for (const figures::Finding& F : figures::checkText(Text, Options, table1989()))
    Lines.push_back(std::to_string(F.Line) + ":" + std::to_string(F.Column) + " " +
                    figures::ruleName(F.Rule) + " " + figures::findingMessage(F));
  return Lines;
}

TEST(CheckText, FindsEachRuleAtItsLineAndColumn) {
  figures::CheckOptions All = lengthStyleGrade();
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

  figures::CheckOptions Plain = lengthStyleGrade();
  Plain.Style = figures::StyleChoice::Plain;
  Plain.Rules.reset(static_cast<std::size_t>(figures::RuleKind::Length));
  Plain.MaxGrade = 5;  // grades 0 and 7 stay above it
  EXPECT_EQ(findings(Plain), (std::vector<std::string>{
                                 "1:8 style 文体が混じっています（「です」は敬体、指定は常体）",
                                 "3:7 style 文体が混じっています（「ます」は敬体、指定は常体）",
                                 "4:3 grade 「亜」は小学校で習わない漢字です（上限5年）",
                                 "4:5 grade 「弌」はとても難しい漢字です（上限5年）",
                                 "4:8 style 文体が混じっています（「ました」は敬体、指定は常体）",
                             }));

  figures::CheckOptions None;
  None.Rules.reset();
  EXPECT_EQ(findings(None), std::vector<std::string>{});
  figures::CheckOptions Defaults = lengthStyleGrade();  // sentences up to 100 characters, no kanji rule
  Defaults.Rules.reset(static_cast<std::size_t>(figures::RuleKind::Grade));
  EXPECT_EQ(findings(Defaults).size(), 2u);
}

// The findings as a character-at-a-time reading gathers them: every line
// read whole, its sentences counted byte by byte, every finding held and
// sorted by place at the end.
std::vector<figures::Finding> findingsByCharacter(const std::string& Bytes,
                                                  const figures::CheckOptions& Options) {
  host::InputFile File = testutil::reader(Bytes);
  kanji::PairGrades Pairs;
  kanji::buildPairGrades(Pairs, table1989());
  std::vector<figures::Finding> Found;
  std::vector<figures::Finding> Styled;
  std::uint64_t Plain = 0, Polite = 0;
  analysis::Style First = analysis::Style::Other;
  analysis::EndingWindow Window;
  bool BrokenPair = false;
  for (long long LineNumber = 1; !host::atEnd(File); ++LineNumber) {
    const std::string Line = host::readTextLine(File);
    std::vector<analysis::SentenceSpan> Long;
    analysis::LineCounter Counter;
    Counter.Current.Line = LineNumber;
    Counter.LongLimit = figures::has(Options.Rules, figures::RuleKind::Length) ? Options.MaxLength : -1;
    Counter.Long = &Long;
    for (char Byte : Line) Counter.feed(static_cast<unsigned char>(Byte));
    for (const analysis::SentenceSpan& Span : Long) {
      figures::Finding F;
      F.Line = Span.Line, F.Column = Span.Column, F.Characters = Span.Characters;
      F.Rule = figures::RuleKind::Length, F.Limit = Options.MaxLength;
      Found.push_back(F);
    }
    long long Column = 0;
    for (std::size_t Pos = 0; Pos < Line.size(); ++Column) {
      const std::size_t Length = text::charLength(Line, Pos);
      const auto Lead = static_cast<unsigned char>(Line[Pos]);
      const int Code = Length == 2 ? Lead << 8 | static_cast<unsigned char>(Line[Pos + 1]) : Lead;
      if (Length == 2 ? !text::isTrailByte(static_cast<unsigned char>(Code)) : text::isLeadByte(Lead)) {
        if (Length == 1 && File.Ended) text::raiseError(62);
        BrokenPair = true;
      }
      if (Length == 2 && analysis::isTerminatorPair(Lead, static_cast<unsigned char>(Code))) {
        const int Ending = analysis::classifyWindow(Window);
        const analysis::Style Style = analysis::endingStyle(Ending);
        if (Style != analysis::Style::Other) {
          figures::Finding F;
          F.Line = LineNumber, F.Column = Column + 1 - text::charCount(analysis::endingName(Ending));
          F.Rule = figures::RuleKind::Style, F.Ending = Ending;
          Styled.push_back(F);
          (Style == analysis::Style::Plain ? Plain : Polite) += 1;
          if (First == analysis::Style::Other) First = Style;
        }
      }
      const int Grade = Length == 2 ? Pairs.Grades[static_cast<std::size_t>(Code)] : -1;
      if (figures::has(Options.Rules, figures::RuleKind::Grade) && Grade >= 0 &&
          figures::isAtOrAbove(Grade, Options.MaxGrade + 1)) {
        figures::Finding F;
        F.Line = LineNumber, F.Column = Column + 1, F.Rule = figures::RuleKind::Grade;
        F.Limit = Options.MaxGrade, F.Text = Line.substr(Pos, 2), F.GradeCode = Grade;
        Found.push_back(F);
      }
      Window.push(Code);
      Pos += Length;
    }
    Window.push('\r');
    Window.push('\n');
  }
  if (BrokenPair) text::raiseError(5);
  if (figures::has(Options.Rules, figures::RuleKind::Style)) {
    analysis::Style Keep = Options.Style == figures::StyleChoice::Plain    ? analysis::Style::Plain
                           : Options.Style == figures::StyleChoice::Polite ? analysis::Style::Polite
                           : Plain + Polite == 0                            ? analysis::Style::Other
                                                                            : analysis::styleVerdict(Plain, Polite, First).Majority;
    for (figures::Finding F : Styled)
      if (analysis::endingStyle(F.Ending) != Keep) {
        F.Expected = Keep;
        F.StyleGiven = Options.Style != figures::StyleChoice::Auto;
        Found.push_back(F);
      }
  }
  std::stable_sort(Found.begin(), Found.end(), [](const figures::Finding& A, const figures::Finding& B) {
    return std::tie(A.Line, A.Column, A.Rule) < std::tie(B.Line, B.Column, B.Rule);
  });
  return Found;
}

// Adds the raw fields to the message, so a difference that the wording does not show still fails
// the comparison.
std::string described(const figures::Finding& F) {
  return std::to_string(F.Line) + ":" + std::to_string(F.Column) + " " + figures::ruleName(F.Rule) +
         " " + figures::findingMessage(F) + " " + std::to_string(F.Characters) + " " +
         std::to_string(F.Limit) + " " + std::to_string(F.GradeCode) + " " + std::to_string(F.StyleGiven);
}

// Texts rich in sentences of both styles, kanji of every grade, line ends
// of every kind, NUL bytes and lead bytes where they are errors or not, and
// one line longer than the line reader takes at once.
std::vector<std::string> checkedTexts() {
  using namespace std::string_literals;
  std::vector<std::string> Texts = {sjis(CheckedText), "", "\x82", "\x88\x20", "a\r\n\x82\r\n",
                                    std::string(63, 'a') + "\x88\x20", std::string(127, 'a') + "\x88\x09a",
                                    // a lead byte that ends a line of whole blocks
                                    std::string(63, 'a') + "\x88\r\n" + sjis("です。"), std::string(127, 'a') + "\x88"};
  const std::string Pieces[] = {sjis("です。"), sjis("ます。"), sjis("だ。"), sjis("た。"),
                                sjis("ました。"), sjis("である。"), sjis("でしょう。"), sjis("ましょう？"), sjis("雪"), sjis("桜"), sjis("亜"),
                                sjis("弌"), sjis("ああ"), sjis("。"), sjis("　"), "\r\n", "\n", "\r",
                                "\0"s, " ", "a",
                                // Bytes of でしょう that are not its characters: a trail 0x82, a ﾅ.
                                "\x88\x82\xC5" + sjis("しょう。")};
  std::mt19937 Random(5);
  for (int I = 0; I < 60; ++I) {
    std::string Text;
    const std::size_t Size = I == 0 ? host::MaxLineBytes + 5000 : 100 + Random() % 3000;
    while (Text.size() < Size) {
      const std::string& Piece = Pieces[Random() % std::size(Pieces)];
      if (I == 0 && (Piece == "\r\n" || Piece == "\r")) continue;  // one line past the cut
      Text += Piece;
    }
    if (I % 10 == 9) Text += "\x82";                            // error 62
    if (I % 10 == 8) Text.insert(Text.size() / 2, "\x88\x0d");  // error 5
    if (I % 10 == 7) Text.insert(Text.size() / 3, "\x1a");
    Texts.push_back(Text);
  }
  return Texts;
}

TEST(CheckText, GivesWhatACharacterAtATimeReadingFindsOnEveryScanForm) {
  std::vector<figures::CheckOptions> Choices;
  for (std::optional<figures::StyleChoice> Style :
       {std::optional(figures::StyleChoice::Auto), std::optional(figures::StyleChoice::Plain),
        std::optional(figures::StyleChoice::Polite), std::optional<figures::StyleChoice>()})
    for (std::optional<long long> MaxLength : {std::optional<long long>(3), std::optional<long long>()})
      for (std::optional<int> MaxGrade : {std::optional<int>(1), std::optional<int>()}) {
        figures::CheckOptions Options = lengthStyleGrade();
        if (Style) Options.Style = *Style;
        else Options.Rules.reset(static_cast<std::size_t>(figures::RuleKind::Style));
        if (MaxLength) Options.MaxLength = *MaxLength;
        else Options.Rules.reset(static_cast<std::size_t>(figures::RuleKind::Length));
        if (MaxGrade) Options.MaxGrade = *MaxGrade;
        else Options.Rules.reset(static_cast<std::size_t>(figures::RuleKind::Grade));
        Choices.push_back(Options);
      }
  const std::vector<std::string> Texts = checkedTexts();
  testutil::EveryInstructionSet Forms;
  for (text::InstructionSet Kind : Forms.Kinds) {
    text::useInstructionSet(Kind);
    for (std::size_t T = 0; T < Texts.size(); ++T)
      for (std::size_t C = 0; C < Choices.size(); ++C) {
        if (Texts[T].size() > host::MaxLineBytes && C % 5 != 0) continue;  // the long line: a few
        SCOPED_TRACE("text " + std::to_string(T) + ", options " + std::to_string(C) + ", form " +
                     std::to_string(static_cast<int>(Kind)));
        std::vector<std::string> Want, Got;
        const int WantError = testutil::errorOf([&] {
          for (const figures::Finding& F : findingsByCharacter(Texts[T], Choices[C])) Want.push_back(described(F));
        });
        const int GotError = testutil::errorOf([&] {
          host::InputFile File = testutil::reader(Texts[T]);
          for (const figures::Finding& F : figures::checkText(File, Choices[C], table1989()))
            Got.push_back(described(F));
        });
        EXPECT_EQ(GotError, WantError);
        if (WantError) {
          EXPECT_EQ(Got, std::vector<std::string>{});  // nothing is given before the error
        } else {
          EXPECT_EQ(Got, Want);
        }
      }
  }
}

// The findings of a check in pieces, gathered piece by piece and joined in
// the order they are given, never two pieces at once.
struct GatheredPieces {
  std::vector<std::string> Found;
  std::atomic<int> Giving = 0;
  bool AtOnce = false;
  struct Piece final : figures::PieceFindings {
    GatheredPieces& All;
    std::vector<std::string> Held;
    explicit Piece(GatheredPieces& All) : All(All) {}
    void take(const figures::Finding& F) override { Held.push_back(described(F)); }
    void give() override {
      All.AtOnce |= ++All.Giving > 1;
      All.Found.insert(All.Found.end(), Held.begin(), Held.end());
      Held.clear();
      --All.Giving;
    }
  };
};

// Texts for every character rule, whose sentences, quotations and runs of
// endings run across lines, so that the pieces' seams fall inside them.
std::vector<std::string> ruleTexts() {
  const std::string Pieces[] = {sjis("ました。"), sjis("ました。"), sjis("ですね。"), sjis("だよ。"), sjis("た。"),
                                sjis("「行こう。」"), sjis("『"), sjis("」"), sjis("（"), sjis("、"), sjis("，"),
                                sjis("．"), sjis("。"), sjis("漢字漢字漢字漢字"), sjis("々"), sjis("ｶﾞｷﾞ"),
                                sjis("あいう"), sjis("１．５"), "\r\n", "\r\n", "\r", "\n", "a", " "};
  std::vector<std::string> Texts;
  std::mt19937 Random(22);
  for (int I = 0; I < 12; ++I) {
    std::string Text;
    const std::size_t Size = 200 + Random() % 20000;
    while (Text.size() < Size) Text += Pieces[Random() % std::size(Pieces)];
    Texts.push_back(Text);
  }
  return Texts;
}

// The findings of a check in pieces as described, or its error.
std::vector<std::string> inPieces(host::InputFile& File, const figures::CheckOptions& Options, int Threads,
                                  std::size_t Bytes, int& Error) {
  GatheredPieces All;
  Error = testutil::errorOf([&] {
    figures::checkTextInPieces(
        File, Options, table1989(), [&] { return std::make_unique<GatheredPieces::Piece>(All); }, Threads, Bytes);
  });
  EXPECT_FALSE(All.AtOnce);
  return All.Found;
}

TEST(CheckText, InPiecesOnThreadsGivesWhatTheWholeWalkGives) {
  figures::CheckOptions Options;
  Options.Rules = figures::everyRule(false);
  Options.MaxGrade = 3;
  Options.MaxLength = 20;
  Options.MaxCommas = 1;
  Options.MaxKanjiRun = 5;
  figures::CheckOptions Few = Options;  // two rules that cross lines and none that do
  Few.Rules.reset();
  figures::add(Few.Rules, figures::RuleKind::SameEnding);
  figures::add(Few.Rules, figures::RuleKind::MixedMarks);
  std::vector<std::string> Texts = checkedTexts();
  for (std::string& Text : ruleTexts()) Texts.push_back(std::move(Text));
  for (std::size_t T = 0; T < Texts.size(); ++T)
    for (const figures::CheckOptions* Choice : {&Options, &Few}) {
      if (Texts[T].size() > host::MaxLineBytes && Choice == &Few) continue;
      std::vector<std::string> Want;
      const int WantError = testutil::errorOf([&] {
        host::InputFile File = testutil::reader(Texts[T]);
        for (const figures::Finding& F : figures::checkText(File, *Choice, table1989())) Want.push_back(described(F));
      });
      figures::StyleCounts WantStyles;
      const int WantStylesError = testutil::errorOf([&] {
        host::InputFile File = testutil::reader(Texts[T]);
        WantStyles = figures::countReaderStyles(File);
      });
      if (Choice == &Options) {  // the same tally, given the lines
        figures::StyleCounts Styles;
        EXPECT_EQ(testutil::errorOf([&] {
                    host::InputFile File = testutil::reader(Texts[T]);
                    figures::StyleTally Tally;
                    while (!host::atEnd(File)) {
                      const std::string Line = host::readTextLine(File);
                      Tally.line(Line, File.Ended);
                    }
                    Styles = Tally.finish();
                  }),
                  WantStylesError);
        EXPECT_TRUE(Styles.Plain == WantStyles.Plain && Styles.Polite == WantStyles.Polite &&
                    Styles.First == WantStyles.First);
      }
      for (std::size_t Bytes : {std::size_t{1}, std::size_t{9}, std::size_t{100}, std::size_t{1000}, figures::CheckPieceBytes})
        for (int Threads : {1, 4}) {
          SCOPED_TRACE("text " + std::to_string(T) + ", pieces of " + std::to_string(Bytes) + ", threads " +
                       std::to_string(Threads));
          GatheredPieces All;
          const int GotError = testutil::errorOf([&] {
            host::InputFile File = testutil::reader(Texts[T]);
            figures::checkTextInPieces(
                File, *Choice, table1989(), [&] { return std::make_unique<GatheredPieces::Piece>(All); }, Threads,
                Bytes);
          });
          EXPECT_EQ(GotError, WantError);
          const std::vector<std::string>& Expected = WantError ? std::vector<std::string>{} : Want;
          const auto [Got, Wanted] = std::mismatch(All.Found.begin(), All.Found.end(), Expected.begin(), Expected.end());
          EXPECT_TRUE(Got == All.Found.end() && Wanted == Expected.end())
              << "finding " << Got - All.Found.begin() << " of " << All.Found.size() << "/" << Expected.size() << ": "
              << (Got == All.Found.end() ? "none" : *Got) << " for " << (Wanted == Expected.end() ? "none" : *Wanted);
          EXPECT_FALSE(All.AtOnce);
          if (Bytes == figures::CheckPieceBytes && Choice == &Options) {
            figures::StyleCounts Styles;
            EXPECT_EQ(testutil::errorOf([&] {
                        host::InputFile File = testutil::reader(Texts[T]);
                        Styles = figures::countReaderStyles(File, Threads);
                      }),
                      WantError);
            if (!WantError) {
              EXPECT_TRUE(Styles.Plain == WantStyles.Plain && Styles.Polite == WantStyles.Polite &&
                          Styles.First == WantStyles.First);
            }
          }
        }
    }
}

// A file read byte for byte is read by every thread at once, a batch each.
TEST(CheckText, InPiecesReadAtOnceGivesWhatTheWholeWalkGives) {
  figures::CheckOptions Options;
  Options.Rules = figures::everyRule(false);
  Options.MaxGrade = 3;
  Options.MaxLength = 20;
  std::string Base;
  for (const std::string& Text : ruleTexts()) Base += Text + "\r\n";
  while (Base.size() < 200 * 1024) Base += Base.substr(0, 50 * 1024) + "\r\n";
  std::string WithCtrlZ = Base, LongLine = Base;
  WithCtrlZ[150 * 1024] = '\x1A';
  LongLine.insert(120 * 1024, std::string(40 * 1024, 'x'));
  const std::string Texts[] = {Base, WithCtrlZ, LongLine, Base + "\x82", Base + "\x88\r", Base + "\x88\r\n",
                               Base.substr(0, 100 * 1024) + "\x88\x20" + Base.substr(100 * 1024)};
  testutil::DriveB B;
  for (std::size_t T = 0; T < std::size(Texts); ++T) {
    testutil::writeFile(B.Dir.Path / "T.TXT", Texts[T]);
    std::vector<std::string> Want;
    const int WantError = testutil::errorOf([&] {
      host::InputFile File = host::openInput(B.C->Disk, "b:\\T.TXT");
      for (const figures::Finding& F : figures::checkText(File, Options, table1989())) Want.push_back(described(F));
    });
    for (std::size_t Bytes : {std::size_t{300}, std::size_t{5000}, figures::CheckPieceBytes})
      for (int Threads : {2, 5}) {
        SCOPED_TRACE("text " + std::to_string(T) + ", pieces of " + std::to_string(Bytes) + ", threads " +
                     std::to_string(Threads));
        host::InputFile File = host::openInput(B.C->Disk, "b:\\T.TXT");
        int Error = 0;
        const std::vector<std::string> Got = inPieces(File, Options, Threads, Bytes, Error);
        EXPECT_EQ(Error, WantError);
        EXPECT_TRUE(Got == (WantError ? std::vector<std::string>{} : Want)) << Got.size() << " findings, not " << Want.size();
      }
  }
}

// The readability score of small texts, worked out by hand from its formula
// RS' = -0.12 ls - 1.37 la + 7.4 lh - 23.18 lc - 5.4 lk - 4.67 cp + 115.79.
TEST(Readability, IsTheScoreOfItsFormula) {
  const struct {
    const char* Text;
    std::optional<long long> Hundredths;
  } Cases[] = {
      // ls 10; lh 5/3 (の は れです), lc 5/3 (今日 天気 晴); cp 1.
      {"今日の天気は、晴れです。", 8362},
      {"あいうえお。", 15219},  // ls 5, lh 5
      {"漢字。", 6919},         // ls 2, lc 2
      // ls 10 (the 、 and 。 left out); lk 4, lh 1, la 3, lc 2; cp 1.
      {"カタカナとABC、漢字。", 4525},
      // 々 goes on a run of kanji, ー one of katakana: lc 3/2 (人々 飲), lh 1, lk 4; ls 10.
      {"人々はコーヒーを飲む。", 6562},
      // A line end ends a run: lc 4/2, lh 2, ls (8 - 2) / 2.
      {"漢字\r\n漢字。です。", 8387},
      // Full-width letters and half-width katakana; the space is not counted: ls 5, la 3, lk 2.
      {"ＡＢｃ ｶﾀ。", 10028},
      {"漢字", std::nullopt},  // no sentence
      {"", std::nullopt},
  };
  testutil::EveryInstructionSet Forms;
  for (text::InstructionSet Kind : Forms.Kinds) {
    text::useInstructionSet(Kind);
    for (const auto& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Text) + ", form " + std::to_string(static_cast<int>(Kind)));
      host::InputFile Text = testutil::reader(sjis(Case.Text));
      EXPECT_EQ(figures::readabilityHundredths(figures::textFigures(Text, {}, table1989())),
                Case.Hundredths);
    }
    // Many copies run over blocks and chunks and keep the score of one.
    std::string Copies;
    for (int I = 0; I < 12000; ++I) Copies += sjis("今日の天気は、晴れです。");
    host::InputFile Text = testutil::reader(Copies);
    EXPECT_EQ(figures::readabilityHundredths(figures::textFigures(Text, {}, table1989())), 8362);
  }
}

// The runs of the scripts are those of a reading a character at a time, on
// random texts of every script, with and without the kanji set (two forms
// of the scan), on every scan form.
TEST(Readability, RunsAreThoseOfACharacterAtATimeReading) {
  const std::vector<std::string> Pool = {
      sjis("あ"), sjis("ん"), sjis("ゝ"), sjis("ア"), sjis("ヶ"), sjis("ー"), sjis("ヽ"), "\xB1", "\xDF",
      sjis("漢"), sjis("亜"), sjis("弌"), sjis("々"), sjis("〇"), "\x88\x40" /* no kanji */,
      "\xFA\x40" /* ⅰ, no kanji */, "\xFA\x5C" /* an IBM kanji */, sjis("Ａ"), sjis("ｚ"), "a", "Z",
      sjis("、"), sjis("，"), sjis("。"), "\r\n", " ", sjis("　"), sjis("１"), sjis("α"), "\x81"};
  std::mt19937 Random(25);
  testutil::EveryInstructionSet Forms;
  for (int Round = 0; Round < 60; ++Round) {
    std::string Bytes;
    const std::size_t Length = Random() % 3 == 0 ? 40000 : Random() % 300;
    while (Bytes.size() < Length) {
      const std::string& Piece = Pool[Random() % Pool.size()];
      if (Piece == "\x81") continue;  // a lone lead byte would make the text malformed
      Bytes += Piece;
    }
    kanji::ScriptRuns Want;
    int Before = -1;
    for (std::size_t I = 0; I < Bytes.size();) {
      const std::string_view Character(Bytes.data() + I, text::isLeadByte(static_cast<unsigned char>(Bytes[I])) ? 2 : 1);
      const int Code = Character.size() == 2 ? static_cast<unsigned char>(Character[0]) << 8 | static_cast<unsigned char>(Character[1])
                                             : static_cast<unsigned char>(Character[0]);
      int Script = -1;
      if ((Code >= 'A' && Code <= 'Z') || (Code >= 'a' && Code <= 'z') || (Code >= 0x8260 && Code <= 0x8279) ||
          (Code >= 0x8281 && Code <= 0x829A))
        Script = kanji::ScriptRuns::Letters;
      else if ((Code >= 0x829F && Code <= 0x82F1) || Code == 0x8154 || Code == 0x8155)
        Script = kanji::ScriptRuns::Hiragana;
      else if ((Code >= 0x8340 && Code <= 0x8396) || Code == 0x8152 || Code == 0x8153 || Code == 0x815B ||
               (Code >= 0xA6 && Code <= 0xDF))
        Script = kanji::ScriptRuns::Katakana;
      else if ((Code >= 0x8158 && Code <= 0x815A) || kanji::kanjiGrade(table1989(), Character) >= 0)
        Script = kanji::ScriptRuns::Kanji;
      if (Script >= 0) {
        ++Want.Characters[static_cast<std::size_t>(Script)];
        if (Script != Before) ++Want.Runs[static_cast<std::size_t>(Script)];
      }
      Want.Commas += Code == 0x8141 || Code == 0x8143;
      Before = Script;
      I += Character.size();
    }
    for (text::InstructionSet Kind : Forms.Kinds) {
      text::useInstructionSet(Kind);
      for (bool WithSet : {false, true}) {
        SCOPED_TRACE("round " + std::to_string(Round) + ", form " + std::to_string(static_cast<int>(Kind)) +
                     (WithSet ? ", with the kanji set" : ""));
        host::InputFile File = testutil::reader(Bytes);
        output::NoEcho Echo;
        kanji::KanjiSet Seen;
        kanji::ScriptRuns Got;
        kanji::countKanjiUsage(File, Echo, table1989(), WithSet ? &Seen : nullptr, &Got);
        EXPECT_EQ(Got.Characters, Want.Characters);
        EXPECT_EQ(Got.Runs, Want.Runs);
        EXPECT_EQ(Got.Commas, Want.Commas);
      }
    }
  }
}

// The grade that the kanji need, at the edges of 95 % and of 5 % untaught,
// by both tables: 城 is taught in grade 6 by the table of 1989 and in grade
// 4 by that of 2020, 囲 in grade 4 and in grade 5.
TEST(KanjiGrade95, IsTheGradeByWhichNinetyFivePercentAreTaught) {
  auto repeated = [](const char* Kanji, int Times) {
    std::string Text;
    for (int I = 0; I < Times; ++I) Text += Kanji;
    return Text;
  };
  const struct {
    std::string Text;
    std::optional<int> By1989, By2020;
  } Cases[] = {
      {repeated("一", 19) + "城", 1, 1},                         // exactly 95 % in grade 1
      {repeated("一", 18) + "城城", 6, 4},                       // 90 % in grade 1, then all
      {repeated("一", 37) + "城城亜", 6, 4},                     // 亜 (grade code 0) is 2.5 %
      {repeated("一", 36) + "囲" + repeated("二", 1) + "亜亜", 4, 5},  // 95 % with 囲; 5 % untaught is not more
      {repeated("一", 18) + "亜弌", figures::BeyondGrades, figures::BeyondGrades},  // 10 % untaught
      {"かな。", std::nullopt, std::nullopt},                    // no kanji
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    for (kanji::GradeTableKind Kind : {kanji::GradeTableKind::Year1989, kanji::GradeTableKind::Year2020}) {
      kanji::GradeTable Table;
      kanji::buildGradeTable(Table, Kind);
      host::InputFile Text = testutil::reader(sjis(Case.Text));
      const figures::TextFigures F = figures::textFigures(Text, {}, Table);
      EXPECT_EQ(figures::kanjiGrade95(F.Kanji), Kind == kanji::GradeTableKind::Year1989 ? Case.By1989 : Case.By2020);
    }
  }
  host::InputFile Text = testutil::reader(sjis(repeated("一", 37) + "城城亜"));
  const figures::TextFigures F = figures::textFigures(Text, {}, table1989());
  EXPECT_EQ(figures::taughtByGradeHundredths(F.Kanji, 1), 9250);
  EXPECT_EQ(figures::taughtByGradeHundredths(F.Kanji, 5), 9250);
  EXPECT_EQ(figures::taughtByGradeHundredths(F.Kanji, 6), 9750);
}

} // namespace
