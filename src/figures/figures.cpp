// figures/figures.cpp: every figure comes from the reader and the rules of
// the report that gives it: the paragraph reader and its line counter, the
// ending window and classifier, the kanji scan and its grade lookup, the
// keyword count, so that the summary's figures are the reports' own, and
// the styles of the checker's walk. All are taken in one reading of the
// text; a long text is read in pieces of whole lines at once, and what each
// gives is joined in order.
#include "figures/figures.h"

#include "figures/check.h"

#include "analysis/reading.h"
#include "analysis/textLines.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/linePieces.h"
#include "host/runTimeError.h"
#include "keyword/counting.h"
#include "text/blockScan.h"
#include "text/sjis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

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
// The checker's style tally, given the lines of the shared reading.
struct StyleLines final : analysis::LineTaker {
  StyleTally Tally;
  void line(std::string_view Line, bool EndsText) override { Tally.line(Line, EndsText); }
};

// The scans that ride the paragraph reader's reading of the text: the
// endings, the kanji, the keywords and the checker's styles (those of the
// sentences as a reader sees them, which the 21 endings of the report do
// not tell), so that the text is read and classified once for all of them.
// A pair with an invalid trail byte (error 5) waits for the end, where a
// lead byte that ends the text (error 62) comes first, as it did when each
// analysis read the text in turn.
struct Riders final : analysis::ChunkRider {
  analysis::EndingCounts Endings{};
  kanji::UsageCounter Kanji;
  std::optional<keyword::KeywordCounter> Keywords;
  analysis::TextLines Lines;
  StyleLines Styles;
  bool BrokenPair = false;
  Riders(const kanji::GradeTable& Table, kanji::KanjiSet* Seen, kanji::ScriptRuns* Runs)
      : Kanji(Table, Seen, Runs) {}
  void take(const analysis::TextBlocks& Blocks) override {
    analysis::countEndingsIn(Blocks, Endings);
    if (Keywords) Keywords->take(Blocks);
    Lines.take(Blocks, Styles);
    if (BrokenPair) return;
    try {
      Kanji.take(Blocks);
    } catch (const text::RunTimeError& Error) {
      if (Error.Number != 5) throw;
      BrokenPair = true;
    }
  }
};

// The bytes the riders look back on.
std::size_t lookBackOf(const SummaryOptions& Options) {
  return std::max({analysis::EndingLookBack, kanji::UsageCounter::LookBack,
                   keyword::KeywordCounter::lookBack(Options.Keywords)});
}

// What one reading gives of a text, or of a piece of it, before its errors
// are raised: the figures (no form, no grade figures), the kanji met, and
// what the errors depend on.
struct Reading {
  TextFigures Figures;
  kanji::KanjiSet Seen;
  bool EndsInLead = false;  // error 62 of the reading
  bool BrokenPair = false;  // error 5 of the kanji
  int StyleError = 0;       // of the checker's walk (5 or 62)
  bool CtrlZ = false;       // the reading ended at a Ctrl-Z
};

// Reads a text, or a piece of one whose first Skip bytes are those before
// it (the piece starts a line), kept to look back on.
void readText(host::InputFile& Text, std::size_t Skip, const SummaryOptions& Options,
              const kanji::GradeTable& Table, Reading& Out) {
  output::NoEcho Echo;
  TextFigures& Figures = Out.Figures;
  Riders Scans(Table, Options.Grade ? &Out.Seen : nullptr, &Figures.Scripts);
  if (!Options.Keywords.empty()) Scans.Keywords.emplace(Options.Keywords);
  analysis::ParagraphReader Reader(
      Text, Echo, analysis::EndingWants | kanji::UsageCounter::wants(true) | analysis::TextLines::Wants,
      lookBackOf(Options), kanji::UsageCounter::LookAhead);
  Reader.Blocks.Skip = Skip;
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
  Out.EndsInLead = analysis::endsInLead(Reader.Blocks);
  Out.CtrlZ = Reader.Blocks.CtrlZ;
  Out.BrokenPair = Scans.BrokenPair;
  Figures.Endings = Scans.Endings;
  Figures.Kanji = Scans.Kanji.counts();
  if (Scans.Keywords) Figures.KeywordCounts = Scans.Keywords->totals();
  Scans.Lines.finish(Reader.Blocks, Scans.Styles);
  try {
    const StyleCounts Styles = Scans.Styles.Tally.finish();
    Figures.Plain = Styles.Plain;
    Figures.Polite = Styles.Polite;
  } catch (const text::RunTimeError& Error) {
    Out.StyleError = Error.Number;  // 62 or 5
  }
}

// Where a piece of a text starts, and where the bytes it looks back on do.
using Seam = host::LineSeam;

// The pieces of a text to read at once, by where each starts (the first at
// 0); one piece when the text is short or not read byte for byte.
std::vector<Seam> piecesOf(const host::InputFile& Text, const SummaryOptions& Options, std::size_t Need) {
  if (Options.Threads < 2) return std::vector<Seam>(1);
  return host::lineSeams(Text, std::min(Options.Threads, MostPieces), Options.PieceBytes, Need);
}

// Reads the pieces of a text, each on a thread of its own (this one the
// first), and joins what they give, in the order of the text, into Total:
// the figures of the whole text, for any number of pieces. A piece that a
// Ctrl-Z ends is the text's last; an error of reading in a piece before
// that is raised.
void readPieces(host::InputFile& Text, const std::vector<Seam>& Seams, const SummaryOptions& Options,
                const kanji::GradeTable& Table, Reading& Total) {
  const std::uint64_t Length = *host::pieceLength(Text);
  std::vector<std::unique_ptr<Reading>> Parts(Seams.size());
  std::vector<std::exception_ptr> Errors(Seams.size());
  auto readPiece = [&](std::size_t K) {
    try {
      Parts[K] = std::make_unique<Reading>();
      const std::uint64_t End = K + 1 < Seams.size() ? Seams[K + 1].Start : Length;
      host::InputFile Piece = host::openPiece(Text, Seams[K].Before, End);
      readText(Piece, static_cast<std::size_t>(Seams[K].Start - Seams[K].Before), Options, Table, *Parts[K]);
    } catch (...) {
      Errors[K] = std::current_exception();
    }
  };
  std::vector<std::thread> Workers;
  std::size_t Started = 1;
  try {
    for (; Started < Seams.size(); ++Started)
      Workers.emplace_back(readPiece, Started);
  } catch (const std::system_error&) {
    // The host starts no more threads: this one reads the rest.
  }
  readPiece(0);
  for (std::size_t K = Started; K < Seams.size(); ++K) readPiece(K);
  for (std::thread& Worker : Workers) Worker.join();

  long long Lines = 0;
  for (std::size_t K = 0; K < Seams.size(); ++K) {
    if (Errors[K]) std::rethrow_exception(Errors[K]);
    Reading& Part = *Parts[K];
    TextFigures& F = Part.Figures;
    if (F.Longest.Characters > 0) F.Longest.Line += Lines;
    Lines += F.Paragraphs;
    addFigures(Total.Figures, F);
    Total.Seen |= Part.Seen;
    Total.BrokenPair |= Part.BrokenPair;
    // Only the last piece can end in a lead byte; a lead byte that ends a
    // line of another is error 5.
    Total.EndsInLead = Part.EndsInLead;
    if (Part.StyleError == 62 || !Total.StyleError) Total.StyleError = Part.StyleError;
    if (Part.CtrlZ) break;
  }
}
} // namespace

TextFigures textFigures(host::InputFile& Text, const SummaryOptions& Options,
                        const kanji::GradeTable& Table) {
  auto Whole = std::make_unique<Reading>();
  // The riders look back on whole blocks: two more than they ask for.
  const std::vector<Seam> Seams =
      piecesOf(Text, Options, lookBackOf(Options) + 2 * text::ScanBlockBytes);
  if (Seams.size() > 1)
    readPieces(Text, Seams, Options, Table, *Whole);
  else
    readText(Text, 0, Options, Table, *Whole);
  if (Whole->EndsInLead) text::raiseError(62);
  if (Whole->BrokenPair) text::raiseError(5);
  if (Whole->StyleError) text::raiseError(Whole->StyleError);

  TextFigures Figures = std::move(Whole->Figures);
  Figures.Form = Text.Form;
  if (Options.Grade) {
    for (int Code = 0; Code < 8; ++Code)
      if (isAtOrAbove(Code, *Options.Grade))
        Figures.GradeOccurrences += Figures.Kanji.GradeTally[static_cast<std::size_t>(Code)];
    for (std::size_t Code = 0x8100; Code < Whole->Seen.size(); ++Code)
      if (Whole->Seen[Code]) {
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
