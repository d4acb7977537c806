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
#include "text/blockScan.h"
#include "text/sjis.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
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
// The sentences of each style in a text, as the checker's walk meets them.
struct StyleTally {
  std::uint64_t Plain = 0, Polite = 0;
  analysis::Style First = analysis::Style::Other;  // the style of the first of them
};

// A line as the checker takes it, classified a block at a time. The
// characters of a line start at its first byte, whatever the line before
// ended with; the window of a terminator is the four characters before it
// in its line, since those of the line before are cut off from it by a line
// end, which no ending holds.
struct LineBlocks {
  std::string_view Line;
  std::size_t Count = 0;                                                   // blocks of the line
  std::vector<text::BlockMasks> Masks = std::vector<text::BlockMasks>(1);  // an empty block, then the line's
  std::vector<long long> StartsBefore;                                     // the characters that start before each block of the line

  void scan(std::string_view Text, unsigned Wants, bool Columns) {
    Line = Text;
    const std::size_t Whole = Text.size() / 64;
    Count = (Text.size() + 63) / 64;
    if (Masks.size() < Count + 2) Masks.resize(Count + 2);
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
    const text::ScanKind Kind = text::activeScanKind();
    text::ScanCarry Carry;
    text::scanBlocks(Kind, Bytes, Whole, Wants, Carry, Masks.data() + 1);
    if (Whole < Count) {
      unsigned char Last[64] = {};
      std::memcpy(Last, Bytes + Whole * 64, Text.size() - Whole * 64);
      text::scanBlocks(Kind, Last, 1, Wants, Carry, Masks.data() + Count);
    }
    Masks[Count + 1] = {};  // after the line
    if (!Columns) return;
    StartsBefore.resize(Count);
    long long Before = 0;
    for (std::size_t B = 0; B < Count; ++B) {
      StartsBefore[B] = Before;
      Before += text::countBits(Masks[B + 1].Starts);
    }
  }
  const text::BlockMasks& block(std::size_t B) const { return Masks[B + 1]; }
  // The bits of block B that stand for bytes of the line.
  std::uint64_t valid(std::size_t B) const {
    const std::size_t In = std::min<std::size_t>(Line.size() - B * 64, 64);
    return In == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << In) - 1;
  }
  // The lead bytes of the terminators whose trail bytes are in block B or
  // the next: those of the characters that begin in block B.
  std::uint64_t terminatorLeads(std::size_t B) const {
    return (block(B).Terminators & valid(B)) >> 1 | block(B + 1).Terminators << 63;
  }
  // The column of the character that begins at Pos, every character one.
  long long column(std::size_t Pos) const {
    const std::size_t B = Pos / 64, Bit = Pos % 64;
    return StartsBefore[B] + text::countBits(block(B).Starts & ((std::uint64_t{1} << Bit) - 1)) + 1;
  }
  // The category of the sentence whose terminator begins at Pos.
  int endingAt(std::size_t Pos) const {
    // The starts of the 64 bytes before Pos, the byte just before it highest.
    const std::size_t Block = Pos / 64 + 1, Bit = Pos % 64;
    std::uint64_t Starts = Masks[Block - 1].Starts;
    if (Bit) Starts = Starts >> Bit | Masks[Block].Starts << (64 - Bit);
    const int Fourth = analysis::FourthStart[Starts >> 56];
    const std::size_t First = Fourth < 0 ? 0 : Pos - 8 + static_cast<std::size_t>(Fourth);
    return analysis::classifyEnding(Line.substr(First, Pos - First));
  }
};
} // namespace

// Reads the text's lines as the checker does and counts the styles of their
// sentences. A lead byte followed by a byte that cannot be its trail, a line
// end among them, is error 5, as in the kanji scan; it waits for the end of
// the text, since a lead byte that ends the text is error 62 and comes
// first, as in the paragraph reader, the first to read a text for its
// figures.
static StyleTally tallyStyles(console::InputFile& File) {
  StyleTally Tally;
  bool BrokenPair = false;
  LineBlocks Blocks;
  while (!console::atEnd(File)) {
    const std::string Line = console::readTextLine(File);
    if (Line.empty()) continue;
    Blocks.scan(Line, text::ScanTerminators | text::ScanKanji, false);
    const std::size_t LastByte = Line.size() - 1;
    if ((Blocks.block(LastByte / 64).Leads >> (LastByte % 64)) & 1) {
      if (File.Ended) console::raiseError(62);
      BrokenPair = true;
    }
    std::uint64_t LeadBefore = 0;  // the last byte of the block before begins a pair
    for (std::size_t B = 0; B < Blocks.Count; ++B) {
      const text::BlockMasks& M = Blocks.block(B);
      if ((M.Leads << 1 | LeadBefore) & M.BadTrails & Blocks.valid(B)) BrokenPair = true;
      LeadBefore = M.Leads >> 63;
      for (std::uint64_t Leads = Blocks.terminatorLeads(B); Leads; Leads &= Leads - 1) {
        const std::size_t Pos = B * 64 + static_cast<std::size_t>(std::countr_zero(Leads));
        const analysis::Style Style = analysis::endingStyle(Blocks.endingAt(Pos));
        if (Style == analysis::Style::Other) continue;
        if (Tally.First == analysis::Style::Other) Tally.First = Style;
        (Style == analysis::Style::Plain ? Tally.Plain : Tally.Polite) += 1;
      }
    }
  }
  if (BrokenPair) console::raiseError(5);
  return Tally;
}

// Walks the text's lines and gives each finding to Take as it comes. Each
// finding stands on the line that found it, and the lines come in order. A
// line's long sentences are known before its other findings, and each goes
// before every finding of the line at or after its column; the style breaks
// and the kanji are met in the order of their characters (a style break at
// its terminator, after every kanji before its ending, which is all kana).
static void walkLines(console::InputFile& File, const CheckOptions& Options,
                      const kanji::PairGrades* Pairs, analysis::Style Keep,
                      const std::function<void(const Finding&)>& Take) {
  std::vector<analysis::SentenceSpan> Long;
  std::size_t NextLong = 0;
  auto longUpTo = [&](long long Column) {
    for (; NextLong < Long.size() && Long[NextLong].Column <= Column; ++NextLong) {
      Finding F;
      F.Line = Long[NextLong].Line;
      F.Column = Long[NextLong].Column;
      F.Rule = RuleKind::Length;
      F.Characters = Long[NextLong].Characters;
      F.Limit = *Options.MaxLength;
      Take(F);
    }
  };
  LineBlocks Blocks;
  for (long long LineNumber = 1; !console::atEnd(File); ++LineNumber) {
    const std::string Line = console::readTextLine(File);
    Long.clear();
    NextLong = 0;
    if (Options.MaxLength) {
      analysis::LineCounter Counter;
      Counter.Current.Line = LineNumber;
      Counter.LongLimit = *Options.MaxLength;
      Counter.Long = &Long;
      analysis::countLine(Line, Counter);
    }
    if (!Line.empty() && (Options.Style || Pairs)) {
      Blocks.scan(Line, text::ScanTerminators, true);
      for (std::size_t B = 0; B < Blocks.Count; ++B) {
        const std::uint64_t Terminators = Options.Style ? Blocks.terminatorLeads(B) : 0;
        // A lead byte that ends the line is a character of its own.
        std::uint64_t TwoByte = Blocks.block(B).Leads & Blocks.valid(B);
        if (B + 1 == Blocks.Count) TwoByte &= ~(std::uint64_t{1} << ((Line.size() - 1) % 64));
        for (std::uint64_t Marks = Terminators | (Pairs ? TwoByte : 0); Marks; Marks &= Marks - 1) {
          const std::uint64_t Bit = Marks & (~Marks + 1);
          const std::size_t Pos = B * 64 + static_cast<std::size_t>(std::countr_zero(Marks));
          if (Terminators & Bit) {
            const int Ending = Blocks.endingAt(Pos);
            const analysis::Style Style = analysis::endingStyle(Ending);
            if (Style != analysis::Style::Other && Style != Keep) {
              Finding F;
              F.Line = LineNumber;
              F.Column = Blocks.column(Pos) - text::charCount(analysis::endingName(Ending));
              F.Rule = RuleKind::Style;
              F.Ending = Ending;
              F.Expected = Keep;
              F.StyleGiven = *Options.Style != StyleChoice::Auto;
              longUpTo(F.Column);
              Take(F);
            }
          }
          if (!Pairs || !(TwoByte & Bit)) continue;
          const int Grade = Pairs->Grades[static_cast<unsigned char>(Line[Pos]) << 8 |
                                          static_cast<unsigned char>(Line[Pos + 1])];
          if (Grade >= 0 && isAtOrAbove(Grade, *Options.MaxGrade + 1)) {
            Finding F;
            F.Line = LineNumber;
            F.Column = Blocks.column(Pos);
            F.Rule = RuleKind::Grade;
            F.Limit = *Options.MaxGrade;
            F.Kanji = Line.substr(Pos, 2);
            F.GradeCode = Grade;
            longUpTo(F.Column);
            Take(F);
          }
        }
      }
    }
    longUpTo(std::numeric_limits<long long>::max());
  }
}

void checkText(console::InputFile& File, const CheckOptions& Options, const kanji::GradeTable& Table,
               const std::function<void(const Finding&)>& Take) {
  // The style a text keeps is known only at its end, and so are its errors:
  // the text is read through for them first, and then for the findings.
  const StyleTally Tally = tallyStyles(File);
  analysis::Style Keep = analysis::Style::Other;
  if (Options.Style == StyleChoice::Plain) Keep = analysis::Style::Plain;
  if (Options.Style == StyleChoice::Polite) Keep = analysis::Style::Polite;
  if (Options.Style == StyleChoice::Auto && Tally.Plain + Tally.Polite > 0)
    Keep = analysis::styleVerdict(Tally.Plain, Tally.Polite, Tally.First).Majority;
  std::unique_ptr<kanji::PairGrades> Pairs;
  if (Options.MaxGrade) {
    Pairs = std::make_unique<kanji::PairGrades>();
    kanji::buildPairGrades(*Pairs, Table);
  }
  console::rewind(File);
  walkLines(File, Options, Pairs.get(), Keep, Take);
}

std::vector<Finding> checkText(console::InputFile& File, const CheckOptions& Options,
                               const kanji::GradeTable& Table) {
  std::vector<Finding> Found;
  checkText(File, Options, Table, [&](const Finding& F) { Found.push_back(F); });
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
    // Made in one string: a text can have millions of these.
    std::string Message = "「";
    Message += findingKanji(Found, Foreign);
    Message += "」は";
    if (Found.GradeCode == 0) {
      Message += "小学校で習わない漢字です";
    } else if (Found.GradeCode == 7) {
      Message += "とても難しい漢字です";
    } else {
      Message += std::to_string(Found.GradeCode);
      Message += "年の漢字です";
    }
    Message += "（上限";
    Message += std::to_string(Found.Limit);
    Message += "年）";
    return Message;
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
