// figures/figures.cpp: every figure comes from the reader and the rules of
// the report that gives it: the paragraph reader and its line counter, the
// ending window and classifier, the kanji scan and its grade lookup, the
// keyword count, so that the summary's figures are the reports' own. The
// paragraphs, endings, kanji and keywords are taken in one reading of the
// text; the styles of the checker's walk read it again.
#include "figures/figures.h"

#include "figures/check.h"

#include "analysis/reading.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "keyword/counting.h"
#include "text/blockScan.h"
#include "text/sjis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace figures {

const char* encodingName(const text::TextForm& Form) {
  switch (Form.Encoding) {
  case text::TextEncoding::ShiftJis: return "Shift-JIS";
  case text::TextEncoding::Utf8: return "UTF-8";
  case text::TextEncoding::Utf16Le: return "UTF-16LE";
  case text::TextEncoding::Utf16Be: return "UTF-16BE";
  }
  return "";
}

const char* lineEndsName(const text::TextForm& Form) { return Form.LfLines ? "LF" : "CR LF"; }

bool isAtOrAbove(int GradeCode, int Grade) { return GradeCode == 0 || GradeCode >= Grade; }

namespace {
// The scans that ride the paragraph reader's reading of the text: the
// endings, the kanji and the keywords, so that the text is read and
// classified once for all of them. A pair with an invalid trail byte
// (error 5) waits for the end, where a lead byte that ends the text (error
// 62) comes first, as it did when each analysis read the text in turn.
struct Riders final : analysis::ChunkRider {
  analysis::EndingCounts Endings{};
  kanji::UsageCounter Kanji;
  std::optional<keyword::KeywordCounter> Keywords;
  bool BrokenPair = false;
  Riders(const kanji::GradeTable& Table, kanji::KanjiSet* Seen, kanji::ScriptRuns* Runs)
      : Kanji(Table, Seen, Runs) {}
  std::size_t lookBack() const {
    return std::max({analysis::EndingLookBack, kanji::UsageCounter::LookBack,
                     Keywords ? Keywords->lookBack() : 0});
  }
  void take(const analysis::TextBlocks& Blocks) override {
    analysis::countEndingsIn(Blocks, Endings);
    if (Keywords) Keywords->take(Blocks);
    if (BrokenPair) return;
    try {
      Kanji.take(Blocks);
    } catch (const text::RunTimeError& Error) {
      if (Error.Number != 5) throw;
      BrokenPair = true;
    }
  }
};
} // namespace

TextFigures textFigures(host::InputFile& Text, const SummaryOptions& Options,
                        const kanji::GradeTable& Table) {
  output::NoEcho Echo;
  TextFigures Figures;
  Figures.Form = Text.Form;
  kanji::KanjiSet Seen;
  Riders Scans(Table, Options.Grade ? &Seen : nullptr, &Figures.Scripts);
  if (!Options.Keywords.empty()) Scans.Keywords.emplace(Options.Keywords);
  {
    analysis::ParagraphReader Reader(Text, Echo, analysis::EndingWants | kanji::UsageCounter::wants(true),
                                     Scans.lookBack(), kanji::UsageCounter::LookAhead);
    Reader.Blocks.Rider = &Scans;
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
    // A lead byte that ends the text has no trail byte to take.
    if (analysis::endsInLead(Reader.Blocks)) text::raiseError(62);
  }
  if (Scans.BrokenPair) text::raiseError(5);
  Figures.Endings = Scans.Endings;
  Figures.Kanji = Scans.Kanji.counts();
  if (Scans.Keywords) Figures.KeywordCounts = Scans.Keywords->totals();

  // The styles are those of the sentences as a reader sees them, which the
  // 21 endings of the report do not tell.
  host::rewind(Text);
  const StyleCounts Styles = countReaderStyles(Text);
  Figures.Plain = Styles.Plain;
  Figures.Polite = Styles.Polite;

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
  for (std::size_t S = 0; S < kanji::ScriptRuns::ScriptCount; ++S) {
    Total.Scripts.Characters[S] += One.Scripts.Characters[S];
    Total.Scripts.Runs[S] += One.Scripts.Runs[S];
  }
  Total.Scripts.Commas += One.Scripts.Commas;
  if (One.GradeOccurrences) Total.GradeKanji |= One.GradeKanji;  // none met without an occurrence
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

std::optional<long long> readabilityHundredths(const TextFigures& F) {
  if (F.Sentences <= 0) return std::nullopt;
  const kanji::ScriptRuns& R = F.Scripts;
  auto meanRun = [&](kanji::ScriptRuns::Script S) {
    return R.Runs[S] ? static_cast<double>(R.Characters[S]) / static_cast<double>(R.Runs[S]) : 0.0;
  };
  const double Sentences = static_cast<double>(F.Sentences);
  const long long Counted = F.Characters - F.Sentences - static_cast<long long>(R.Commas);
  const double Ls = static_cast<double>(std::max(0LL, Counted)) / Sentences;
  const double Cp = static_cast<double>(R.Commas) / Sentences;
  const double Score = -0.12 * Ls - 1.37 * meanRun(kanji::ScriptRuns::Letters) +
                       7.4 * meanRun(kanji::ScriptRuns::Hiragana) -
                       23.18 * meanRun(kanji::ScriptRuns::Kanji) -
                       5.4 * meanRun(kanji::ScriptRuns::Katakana) - 4.67 * Cp + 115.79;
  return std::llround(Score * 100);
}

std::optional<long long> taughtByGradeHundredths(const kanji::UsageCounts& Counts, int Grade) {
  const std::uint64_t Total = kanjiTotal(Counts);
  if (Total == 0) return std::nullopt;
  std::uint64_t Taught = 0;
  for (int G = 1; G <= Grade && G <= 6; ++G)
    Taught += Counts.GradeTally[static_cast<std::size_t>(G)];
  return static_cast<long long>(Taught * 10000 / Total);
}

std::optional<int> kanjiGrade95(const kanji::UsageCounts& Counts) {
  const std::uint64_t Total = kanjiTotal(Counts);
  if (Total == 0) return std::nullopt;
  if ((Counts.GradeTally[0] + Counts.GradeTally[7]) * 100 > Total * 5) return BeyondGrades;
  std::uint64_t Taught = 0;
  for (int Grade = 1; Grade <= 6; ++Grade) {
    Taught += Counts.GradeTally[static_cast<std::size_t>(Grade)];
    if (Taught * 100 >= Total * 95) return Grade;
  }
  return BeyondGrades;  // not reached: at most 5 % are untaught
}

} // namespace figures
