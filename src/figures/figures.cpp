// figures/figures.cpp: every figure comes from the reader and the rules of
// the report that gives it: the paragraph reader and its line counter, the
// ending window and classifier, the kanji scan and its grade lookup, the
// keyword count. The summary reads a text once per analysis, so that its
// figures are the reports' own; the checker walks the lines once.
#include "figures/figures.h"

#include "analysis/reading.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "console/runTimeError.h"
#include "keyword/counting.h"
#include "text/sjis.h"

#include <algorithm>
#include <memory>

namespace figures {

const char* encodingName(const console::TextForm& Form) {
  switch (Form.Encoding) {
  case console::TextEncoding::ShiftJis: return "Shift-JIS";
  case console::TextEncoding::Utf8: return "UTF-8";
  case console::TextEncoding::Utf16Le: return "UTF-16LE";
  case console::TextEncoding::Utf16Be: return "UTF-16BE";
  }
  return "";
}

const char* lineEndsName(const console::TextForm& Form) { return Form.LfLines ? "LF" : "CR LF"; }

bool isAtOrAbove(int GradeCode, int Grade) { return GradeCode == 0 || GradeCode >= Grade; }

// The paragraphs of the whole text, with their sentences.
static void readAllParagraphs(console::InputFile& Text, const SummaryOptions& Options,
                              TextFigures& Figures) {
  console::NoEcho Echo;
  analysis::ParagraphReader Reader(Text, Echo);
  for (;;) {
    analysis::LineCounter Line;
    Line.Current.Line = Figures.Paragraphs + 1;
    Line.LongLimit = Options.LongSentence;
    if (!analysis::readParagraph(Reader, Line)) break;
    ++Figures.Paragraphs;
    if (!Line.Count.Indented) ++Figures.Unindented;
    Figures.Sentences += Line.Count.Sentences;
    Figures.Characters += Line.Count.Characters;
    Figures.LongSentences += Line.LongSentences;
    if (Line.Longest.Characters > Figures.Longest.Characters) Figures.Longest = Line.Longest;
  }
}

static void countStyles(TextFigures& Figures) {
  Figures.Plain = Figures.Polite = 0;
  for (int I = 0; I < analysis::EndingCategoryCount; ++I) {
    std::uint64_t Count = Figures.Endings[static_cast<std::size_t>(I)];
    if (analysis::endingStyle(I) == analysis::Style::Plain) Figures.Plain += Count;
    if (analysis::endingStyle(I) == analysis::Style::Polite) Figures.Polite += Count;
  }
}

TextFigures textFigures(console::InputFile& Text, const SummaryOptions& Options,
                        const kanji::GradeTable& Table) {
  console::NoEcho Echo;
  TextFigures Figures;
  Figures.Form = Text.Form;
  readAllParagraphs(Text, Options, Figures);
  console::rewind(Text);
  Figures.Endings = analysis::countEndings(Text, Echo);
  countStyles(Figures);

  console::rewind(Text);
  kanji::KanjiSet Seen;
  Figures.Kanji = kanji::countKanjiUsage(Text, Echo, Table, &Seen);
  if (Options.Grade) {
    for (int Code = 0; Code < 8; ++Code)
      if (isAtOrAbove(Code, *Options.Grade))
        Figures.GradeOccurrences += Figures.Kanji.GradeTally[static_cast<std::size_t>(Code)];
    for (std::size_t Code = 0x8100; Code < Seen.size(); ++Code)
      if (Seen[Code]) {
        const char Pair[2] = {static_cast<char>(Code >> 8), static_cast<char>(Code)};
        if (isAtOrAbove(kanji::kanjiGrade(Table, std::string_view(Pair, 2)), *Options.Grade))
          Figures.GradeKanji.set(Code);
      }
  }

  console::rewind(Text);
  for (const keyword::KeywordTally& Tally : keyword::tallyKeywords(Text, Options.Keywords))
    Figures.KeywordCounts.push_back(Tally.Total);
  return Figures;
}

void addFigures(TextFigures& Total, const TextFigures& One) {
  Total.Paragraphs += One.Paragraphs;
  Total.Unindented += One.Unindented;
  Total.Sentences += One.Sentences;
  Total.Characters += One.Characters;
  if (One.Longest.Characters > Total.Longest.Characters) Total.Longest = One.Longest;
  Total.LongSentences += One.LongSentences;
  for (std::size_t I = 0; I < Total.Endings.size(); ++I)
    Total.Endings[I] += One.Endings[I];
  Total.Plain += One.Plain;
  Total.Polite += One.Polite;
  for (std::size_t I = 0; I < Total.Kanji.GradeTally.size(); ++I)
    Total.Kanji.GradeTally[I] += One.Kanji.GradeTally[I];
  Total.Kanji.Characters += One.Kanji.Characters;
  Total.GradeKanji |= One.GradeKanji;
  Total.GradeOccurrences += One.GradeOccurrences;
  Total.KeywordCounts.resize(std::max(Total.KeywordCounts.size(), One.KeywordCounts.size()));
  for (std::size_t I = 0; I < One.KeywordCounts.size(); ++I)
    Total.KeywordCounts[I] += One.KeywordCounts[I];
}

std::optional<long long> averageHundredths(long long Characters, long long Sentences) {
  if (Sentences <= 0) return std::nullopt;
  return 100 * Characters / Sentences;
}

std::uint64_t kanjiTotal(const kanji::UsageCounts& Counts) {
  std::uint64_t Total = 0;
  for (std::uint64_t Count : Counts.GradeTally)
    Total += Count;
  return Total;
}

std::optional<long long> kanjiRateHundredths(const kanji::UsageCounts& Counts) {
  if (Counts.Characters == 0) return std::nullopt;
  return static_cast<long long>(kanjiTotal(Counts) * 10000 / Counts.Characters);
}

analysis::StyleVerdict verdictOf(const TextFigures& Figures) {
  return analysis::styleVerdict(Figures.Plain, Figures.Polite, analysis::Style::Plain);
}

namespace {
// A sentence of one style, where its ending begins.
struct StyledSentence {
  long long Line, Column;
  int Ending;
};
} // namespace

std::vector<Finding> checkText(console::InputFile& File, const CheckOptions& Options,
                               const kanji::GradeTable& Table) {
  std::vector<Finding> Found;
  std::vector<StyledSentence> Styled;
  std::vector<analysis::SentenceSpan> Long;
  std::unique_ptr<kanji::PairGrades> Pairs;
  if (Options.MaxGrade) {
    Pairs = std::make_unique<kanji::PairGrades>();
    kanji::buildPairGrades(*Pairs, Table);
  }
  analysis::EndingWindow Window;
  // A lead byte followed by a byte that cannot be its trail, a line end among
  // them, is error 5, as in the kanji scan; it waits for the end of the text,
  // since a lead byte that ends the text is error 62 and comes first, as in
  // the paragraph reader, the first to read a text for its figures.
  bool BrokenPair = false;
  for (long long LineNumber = 1; !console::atEnd(File); ++LineNumber) {
    const std::string Line = console::readTextLine(File);
    const bool EndsText = File.Ended;  // the line ends at the text's end or a Ctrl-Z
    if (Options.MaxLength) {
      analysis::LineCounter Counter;
      Counter.Current.Line = LineNumber;
      Counter.LongLimit = *Options.MaxLength;
      Counter.Long = &Long;
      for (char Byte : Line)
        Counter.feed(static_cast<unsigned char>(Byte));
      for (const analysis::SentenceSpan& Span : Long) {
        Finding F;
        F.Line = Span.Line;
        F.Column = Span.Column;
        F.Rule = RuleKind::Length;
        F.Characters = Span.Characters;
        F.Limit = *Options.MaxLength;
        Found.push_back(std::move(F));
      }
      Long.clear();
    }
    long long Column = 0;
    for (std::size_t Pos = 0; Pos < Line.size();) {
      const std::size_t Length = text::charLength(Line, Pos);
      ++Column;
      const auto Lead = static_cast<unsigned char>(Line[Pos]);
      const int Code = Length == 2 ? Lead << 8 | static_cast<unsigned char>(Line[Pos + 1]) : Lead;
      if (Length == 2 ? !text::isTrailByte(static_cast<unsigned char>(Code)) : text::isLeadByte(Lead)) {
        if (Length == 1 && EndsText) console::raiseError(62);
        BrokenPair = true;
      }
      if (Length == 2 && analysis::isTerminatorPair(Lead, static_cast<unsigned char>(Code))) {
        int Ending = analysis::classifyWindow(Window);
        if (analysis::endingStyle(Ending) != analysis::Style::Other) {
          const long long EndingLength = text::charCount(analysis::endingName(Ending));
          Styled.push_back({LineNumber, Column - EndingLength, Ending});
        }
      }
      if (Pairs && Length == 2) {
        int Grade = Pairs->Grades[static_cast<std::size_t>(Code)];
        if (Grade >= 0 && isAtOrAbove(Grade, *Options.MaxGrade + 1)) {
          Finding F;
          F.Line = LineNumber;
          F.Column = Column;
          F.Rule = RuleKind::Grade;
          F.Limit = *Options.MaxGrade;
          F.Kanji = Line.substr(Pos, 2);
          F.GradeCode = Grade;
          Found.push_back(std::move(F));
        }
      }
      Window.push(Code);
      Pos += Length;
    }
    // The line end as the sentence-ending analysis sees it.
    Window.push('\r');
    Window.push('\n');
  }
  if (BrokenPair) console::raiseError(5);

  if (Options.Style) {
    analysis::Style Keep = *Options.Style == StyleChoice::Plain    ? analysis::Style::Plain
                           : *Options.Style == StyleChoice::Polite ? analysis::Style::Polite
                                                                   : analysis::Style::Other;
    if (Keep == analysis::Style::Other && !Styled.empty()) {
      std::uint64_t Plain = 0, Polite = 0;
      for (const StyledSentence& S : Styled)
        (analysis::endingStyle(S.Ending) == analysis::Style::Plain ? Plain : Polite) += 1;
      Keep = analysis::styleVerdict(Plain, Polite, analysis::endingStyle(Styled.front().Ending)).Majority;
    }
    for (const StyledSentence& S : Styled)
      if (analysis::endingStyle(S.Ending) != Keep) {
        Finding F;
        F.Line = S.Line;
        F.Column = S.Column;
        F.Rule = RuleKind::Style;
        F.Ending = S.Ending;
        F.Expected = Keep;
        F.StyleGiven = *Options.Style != StyleChoice::Auto;
        Found.push_back(std::move(F));
      }
  }
  std::stable_sort(Found.begin(), Found.end(), [](const Finding& A, const Finding& B) {
    if (A.Line != B.Line) return A.Line < B.Line;
    if (A.Column != B.Column) return A.Column < B.Column;
    return A.Rule < B.Rule;
  });
  return Found;
}

static const char* styleName(analysis::Style S) {
  return S == analysis::Style::Plain ? "常体" : S == analysis::Style::Polite ? "敬体" : "その他";
}

std::string findingKanji(const Finding& Found, const console::ForeignCharacters* Foreign) {
  console::TextEncoder Encoder;
  Encoder.Form.Encoding = console::TextEncoding::Utf8;
  Encoder.Foreign = Foreign;
  std::string Kanji;
  console::encodeText(Encoder, Found.Kanji, Kanji);
  return Kanji;
}

std::string findingMessage(const Finding& Found, const console::ForeignCharacters* Foreign) {
  switch (Found.Rule) {
  case RuleKind::Length:
    return "文が長すぎます（" + std::to_string(Found.Characters) + "文字、上限" +
           std::to_string(Found.Limit) + "文字）";
  case RuleKind::Style:
    return std::string("文体が混じっています（「") +
           console::sjisToUtf8(analysis::endingName(Found.Ending)) + "」は" +
           styleName(analysis::endingStyle(Found.Ending)) + "、" +
           (Found.StyleGiven ? "指定は" : "本文は") + styleName(Found.Expected) + "）";
  case RuleKind::Grade: {
    std::string Kanji = "「" + findingKanji(Found, Foreign) + "」は";
    std::string Limit = "（上限" + std::to_string(Found.Limit) + "年）";
    if (Found.GradeCode == 0) return Kanji + "小学校で習わない漢字です" + Limit;
    if (Found.GradeCode == 7) return Kanji + "とても難しい漢字です" + Limit;
    return Kanji + std::to_string(Found.GradeCode) + "年の漢字です" + Limit;
  }
  }
  return "";
}

const char* ruleName(RuleKind Rule) {
  switch (Rule) {
  case RuleKind::Length: return "length";
  case RuleKind::Style: return "style";
  case RuleKind::Grade: return "grade";
  }
  return "";
}

} // namespace figures
