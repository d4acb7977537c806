// kanji/usageReport.cpp: the usage-rate report. The scan walks the text
// through the block scanner: the characters are counted from the masks (only
// the rare controls are looked at), and the pairs from lead byte 0x88 on are
// classified with one lookup each, counted in lanes of a word.
#include "kanji/usageReport.h"

#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "kanji/headings.h"
#include "kanji/pairScan.h"
#include "output/report.h"
#include "text/sjis.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace kanji {

using text::sjisText;

// The full-width space "　": not counted, like the half-width one.
static constexpr int FullWidthSpace = 0x8140;

namespace {
// The texts of the scan display, converted once per report.
struct ScanTexts {
  std::string LineSuffix = sjisText("行目 ");
  std::string FirstLineOfPage = lineHeading(1) + " ";
  std::string GradeSuffix = sjisText("年]");
  std::string Difficult = sjisText(":難しい]");
};
} // namespace

// A form feed: the heading of the next page, and line 1 of it.
static void showPageHeading(output::Echo& Echo, const ScanTexts& Texts, std::uint64_t Page) {
  Echo.line("");
  Echo.colour(output::Echo::Yellow);
  Echo.line(pageHeading(Page));
  Echo.colour(output::Echo::Green);
  Echo.line("");
  Echo.text(Texts.FirstLineOfPage);
  Echo.colour(output::Echo::White);
}

// A carriage return: the number of the next line, right-aligned in three
// places, or in full after a "%" when it does not fit.
static void showLineHeading(output::Echo& Echo, const ScanTexts& Texts, std::uint64_t Line) {
  char Number[32];
  if (Line < 1000)
    std::snprintf(Number, sizeof Number, "%3llu", static_cast<unsigned long long>(Line));
  else
    std::snprintf(Number, sizeof Number, "%%%llu", static_cast<unsigned long long>(Line));
  Echo.line("");
  Echo.colour(output::Echo::Green);
  Echo.text(Number);
  Echo.text(Texts.LineSuffix);
  Echo.colour(output::Echo::White);
}

// A kanji with its grade: [漢: 3 年], or [弌:難しい] for grade code 7.
static void showKanji(output::Echo& Echo, const ScanTexts& Texts, int Code, int Grade) {
  char Mark[32];
  std::size_t Length = 0;
  Mark[Length++] = '[';
  Mark[Length++] = static_cast<char>(Code >> 8);
  Mark[Length++] = static_cast<char>(Code);
  const std::string& Suffix = Grade == 7 ? Texts.Difficult : Texts.GradeSuffix;
  if (Grade != 7) {
    Mark[Length++] = ':';
    Mark[Length++] = ' ';
    Mark[Length++] = static_cast<char>('0' + Grade);
    Mark[Length++] = ' ';
  }
  std::memcpy(Mark + Length, Suffix.data(), Suffix.size());
  Length += Suffix.size();
  Echo.text(std::string_view(Mark, Length));
}

void showScanHeading(output::Echo& Echo) {
  Echo.colour(output::Echo::Yellow);
  Echo.line(pageHeading(1));
  Echo.colour(output::Echo::Green);
  Echo.text(sjisText("  1行目"));
  Echo.colour(output::Echo::White);
}

namespace {
// The lookups of a grade table that the count takes, made once per table.
struct UsageLookups {
  const PairGrades* Pairs;
  bool LowKanjiFree;  // see lowLeadsHoldNoKanji
  // For every pair, where its class (InvalidTrail, NotKanji, grade code 0
  // ... 7) is counted among the six-bit lanes of a word: 6 x (grade + 2).
  std::array<unsigned char, 65536> Lanes;
};

// The runs of the scripts as the scan goes: each script's characters are
// marked at their last byte, and the marks of the block before tell whether
// a run goes on into this one.
struct RunScan {
  ScriptRuns Runs;
  std::array<std::uint64_t, ScriptRuns::ScriptCount> EndsBefore{};
  std::uint64_t KanjiLeadsBefore = 0;
};

// What a scan of the usage counts works with.
struct UsageScan {
  const signed char* Grades;  // PairGrades
  bool LowKanjiFree;
  KanjiSet* Seen;
  RunScan* Scripts;
  const unsigned char* Lanes;
  UsageCounts Counts;
  std::uint64_t Line = 1;
  std::uint64_t Page = 1;
};
} // namespace

// Adds a block's characters and the runs they begin, of every script, the
// kanji given by their lead bytes. A character continues a run when the one
// before it, which ends one byte before its first byte (two before its
// last byte when it is a pair), is of its script.
template <bool Hardware>
[[gnu::always_inline]] static inline void tallyRuns(RunScan& Scan, const text::BlockMasks& Masks,
                                                   const text::ScriptMasks& Scripts,
                                                   std::uint64_t Given, std::uint64_t KanjiLeads) {
  const std::uint64_t Ends[ScriptRuns::ScriptCount] = {
      Scripts.Letters & Given, Scripts.Hiragana & Given,
      ((KanjiLeads << 1 | Scan.KanjiLeadsBefore >> 63) | Scripts.KanjiMarks) & Given,
      Scripts.Katakana & Given};
  Scan.KanjiLeadsBefore = KanjiLeads;
  const std::uint64_t Pairs = ~Masks.Starts;  // the trail bytes
  for (std::size_t S = 0; S < ScriptRuns::ScriptCount; ++S) {
    const std::uint64_t E = Ends[S], Before = Scan.EndsBefore[S];
    const std::uint64_t Continuing =
        E & ((Pairs & (E << 2 | Before >> 62)) | (~Pairs & (E << 1 | Before >> 63)));
    const int Count = bitCount<Hardware>(E);
    Scan.Runs.Characters[S] += static_cast<std::uint64_t>(Count);
    Scan.Runs.Runs[S] += static_cast<std::uint64_t>(Count - bitCount<Hardware>(Continuing));
    Scan.EndsBefore[S] = E;
  }
  Scan.Runs.Commas += static_cast<std::uint64_t>(bitCount<Hardware>(Scripts.Commas & Given));
}

// The lanes of the classes 0, 2, 4, 6, 8 in a word of six-bit lanes, and
// those of a word of twelve-bit lanes, which hold the counts of 64 blocks.
constexpr std::uint64_t EvenLanes = 0x03F03F03F03F03FULL;
constexpr std::uint64_t WideLane = 0xFFF;
constexpr std::size_t BlocksPerCount = 64;
static_assert(BlocksPerCount * text::ScanBlockBytes / 2 <= WideLane);

// The given bytes of a chunk when nothing is shown: the characters are
// counted from the masks, and each pair looked up adds one to its class's
// lane. Inlined into a form for each kind of processor.
template <bool Hardware, bool Scripts>
[[gnu::always_inline]] static inline void countChunkWith(UsageScan& Scan, const analysis::TextBlocks& Blocks) {
  const unsigned char* const Bytes = Blocks.Bytes.get();
  const unsigned char* const Lanes = Scan.Lanes;
  const std::size_t First = Blocks.From / text::ScanBlockBytes;
  const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
  std::uint64_t Counted = 0, Uncounted = 0;
  for (std::size_t Stretch = First; Stretch < Last; Stretch += BlocksPerCount) {
    const std::size_t StretchEnd = std::min(Last, Stretch + BlocksPerCount);
    std::uint64_t Even = 0, Odd = 0;  // classes 0, 2, 4, 6, 8 and 1, 3, 5, 7, 9
    for (std::size_t B = Stretch; B < StretchEnd; ++B) {
      const text::BlockMasks& Masks = Blocks.Masks[B];
      const std::uint64_t Given = analysis::givenBits(Blocks, B);
      const std::uint64_t Starts = Masks.Starts & Given;
      const std::uint64_t Singles = Starts & ~Masks.Leads;
      // Every character counts but the bytes 0-10, form feed, carriage
      // return and the half-width and full-width spaces (the latter marked
      // at its trail byte). A lead byte that ends the text counts too, but
      // the text then fails with error 62.
      Counted += static_cast<std::uint64_t>(bitCount<Hardware>(Starts));
      Uncounted += static_cast<std::uint64_t>(bitCount<Hardware>(
          (Singles & (Masks.Spaces | Masks.Returns | Masks.Feeds)) | (Masks.FullSpaces & Given)));
      const std::size_t Base = B * text::ScanBlockBytes;
      for (std::uint64_t Bits = Singles & Masks.Controls & ~(Masks.Returns | Masks.Feeds); Bits;
           Bits &= Bits - 1) {
        const unsigned char Byte = Bytes[Base + static_cast<std::size_t>(std::countr_zero(Bits))];
        Uncounted += Byte < 10 || Byte == 12;
      }
      std::uint64_t Classes = 0;
      std::uint64_t Bits = pairsToLookUp(Blocks, B, textLeads(Blocks, B, Given), Scan.LowKanjiFree);
      const int Count = bitCount<Hardware>(Bits);
      if (Count <= 16 && !Scan.Seen && Base + text::ScanBlockBytes + 2 <= Blocks.Capacity) [[likely]] {
        // Sixteen places are taken with no test between them, for a loop
        // that ends at a different count in every block would mispredict
        // its end each time. A place past the last pair is place 64 (the
        // count of trailing zeros of no bits), the next block's first two
        // bytes, which are taken off again.
        for (int I = 0; I < 16; ++I, Bits &= Bits - 1) {
          const std::size_t Pos = Base + static_cast<std::size_t>(std::countr_zero(Bits));
          Classes += std::uint64_t{1} << Lanes[Bytes[Pos] << 8 | Bytes[Pos + 1]];
        }
        const std::size_t Next = Base + text::ScanBlockBytes;
        Classes -= static_cast<std::uint64_t>(16 - Count) << Lanes[Bytes[Next] << 8 | Bytes[Next + 1]];
      } else {
        for (; Bits; Bits &= Bits - 1) {
          const std::size_t Pos = Base + static_cast<std::size_t>(std::countr_zero(Bits));
          const int Code = Bytes[Pos] << 8 | Bytes[Pos + 1];
          Classes += std::uint64_t{1} << Lanes[Code];
          if (Scan.Seen && Scan.Grades[Code] >= 0)
            Scan.Seen->set(static_cast<std::size_t>(Code));
        }
      }
      if constexpr (Scripts) {
        // The kanji are the pairs from lead byte 0x88 on, but for the rare
        // ones that the lookup found to be no kanji (NotKanji, class 1).
        std::uint64_t KanjiLeads = textLeads(Blocks, B, Given) & Masks.HighLeads;
        if ((Classes >> 6) & 63) [[unlikely]]
          for (std::uint64_t Leads = KanjiLeads; Leads; Leads &= Leads - 1) {
            const std::size_t Pos = Base + static_cast<std::size_t>(std::countr_zero(Leads));
            if (Scan.Grades[Bytes[Pos] << 8 | Bytes[Pos + 1]] < 0)
              KanjiLeads &= ~(Leads & -Leads);
          }
        tallyRuns<Hardware>(*Scan.Scripts, Masks, Blocks.Scripts[B], Given, KanjiLeads);
      }
      Even += Classes & EvenLanes;
      Odd += (Classes >> 6) & EvenLanes;
    }
    if (Even & WideLane)
      text::raiseError(5);  // a pair with an invalid trail byte
    for (std::size_t Grade = 0; Grade <= 7; ++Grade) {
      const std::uint64_t Word = (Grade & 1) ? Odd : Even;  // of class Grade + 2
      Scan.Counts.GradeTally[Grade] += (Word >> (12 * ((Grade + 2) / 2))) & WideLane;
    }
  }
  Scan.Counts.Characters += Counted - Uncounted;
}

VERDAX_BIT_INSTRUCTIONS static void countChunkFast(UsageScan& Scan,
                                                   const analysis::TextBlocks& Blocks) {
  if (Scan.Scripts)
    countChunkWith<true, true>(Scan, Blocks);
  else
    countChunkWith<true, false>(Scan, Blocks);
}

static void countChunkPortable(UsageScan& Scan, const analysis::TextBlocks& Blocks) {
  if (Scan.Scripts)
    countChunkWith<false, true>(Scan, Blocks);
  else
    countChunkWith<false, false>(Scan, Blocks);
}

// The same on the screen, where every heading and mark stands in the order
// of the text.
static void showChunk(UsageScan& Scan, const analysis::TextBlocks& Blocks, output::Echo& Echo,
                      const ScanTexts& Texts) {
  const unsigned char* const Bytes = Blocks.Bytes.get();
  const std::size_t First = Blocks.From / text::ScanBlockBytes;
  const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
  for (std::size_t B = First; B < Last; ++B) {
    const std::uint64_t Given = analysis::givenBits(Blocks, B);
    const std::uint64_t Leads = textLeads(Blocks, B, Given);
    const std::size_t Base = B * text::ScanBlockBytes;
    const text::BlockMasks& Masks = Blocks.Masks[B];
    const std::uint64_t Singles = Masks.Starts & ~Masks.Leads & Given;
    // The bytes 0-10, form feed, carriage return and the space are not
    // counted; they are among the controls and spaces.
    const std::uint64_t Special = Singles & (Masks.Controls | Masks.Spaces);
    Scan.Counts.Characters += text::countBits(Singles & ~Special);
    std::uint64_t KanjiLeads = 0;
    for (std::uint64_t Bits = Leads | Special; Bits; Bits &= Bits - 1) {
      const std::size_t Pos = Base + static_cast<std::size_t>(std::countr_zero(Bits));
      if (!(Leads & (Bits & -Bits))) {
        const unsigned char Byte = Bytes[Pos];
        if (Byte == 12) {
          showPageHeading(Echo, Texts, ++Scan.Page);
          Scan.Line = 1;
        } else if (Byte == 13) {
          showLineHeading(Echo, Texts, ++Scan.Line);
        } else if (Byte > 10 && Byte != ' ') {
          ++Scan.Counts.Characters;
        }
        continue;
      }
      const int Code = Bytes[Pos] << 8 | Bytes[Pos + 1];
      const int Grade = Scan.Grades[Code];
      if (Grade == InvalidTrail)
        text::raiseError(5);
      if (Code == FullWidthSpace)
        continue;
      ++Scan.Counts.Characters;
      if (Grade != NotKanji) {
        KanjiLeads |= Bits & -Bits;
        ++Scan.Counts.GradeTally[static_cast<std::size_t>(Grade)];
        if (Scan.Seen)
          Scan.Seen->set(static_cast<std::size_t>(Code));
        showKanji(Echo, Texts, Code, Grade);
      }
    }
    if (Scan.Scripts)
      tallyRuns<false>(*Scan.Scripts, Masks, Blocks.Scripts[B], Given, KanjiLeads);
  }
}

// The lookups of a table, made the first time it is counted by and kept
// until the program ends: a class of essays counts every file by it.
static const UsageLookups& usageLookups(const GradeTable& Table) {
  static std::mutex Guard;
  static std::vector<std::unique_ptr<UsageLookups>> Made;
  const PairGrades& Pairs = sharedPairGrades(Table);
  const std::lock_guard<std::mutex> Lock(Guard);
  for (const auto& L : Made)
    if (L->Pairs == &Pairs)
      return *L;
  auto L = std::make_unique<UsageLookups>();
  L->Pairs = &Pairs;
  L->LowKanjiFree = lowLeadsHoldNoKanji(Pairs);
  for (std::size_t Code = 0; Code < Pairs.Grades.size(); ++Code)
    L->Lanes[Code] = static_cast<unsigned char>(6 * (Pairs.Grades[Code] + 2));
  Made.push_back(std::move(L));
  return *Made.back();
}

unsigned UsageCounter::wants(bool Runs) {
  return text::ScanControls | text::ScanLineEnds | text::ScanBlanks | text::ScanFullSpaces |
         text::ScanKanji | (Runs ? text::ScanScripts : 0u);
}

struct UsageCounter::State {
  RunScan Scripts;
  UsageScan Scan;
  ScriptRuns* Runs;
  bool Fast = useBitInstructions();
};

UsageCounter::UsageCounter(const GradeTable& Table, KanjiSet* Seen, ScriptRuns* Runs) {
  const UsageLookups& Lookups = usageLookups(Table);
  S = std::make_unique<State>();
  S->Scan = {Lookups.Pairs->Grades.data(), Lookups.LowKanjiFree, Seen, Runs ? &S->Scripts : nullptr,
             Lookups.Lanes.data(), {}};
  S->Runs = Runs;
}

UsageCounter::~UsageCounter() = default;

void UsageCounter::take(const analysis::TextBlocks& Blocks) {
  if (S->Fast)
    countChunkFast(S->Scan, Blocks);
  else
    countChunkPortable(S->Scan, Blocks);
}

UsageCounts UsageCounter::counts() const {
  if (S->Runs) *S->Runs = S->Scripts.Runs;
  return S->Scan.Counts;
}

UsageCounts countKanjiUsage(host::InputFile& File, output::Echo& Echo, const GradeTable& Table,
                            KanjiSet* Seen, ScriptRuns* Runs) {
  const ScanTexts Texts;
  const UsageLookups& Lookups = usageLookups(Table);
  RunScan Scripts;
  UsageScan Scan{Lookups.Pairs->Grades.data(), Lookups.LowKanjiFree, Seen, Runs ? &Scripts : nullptr,
                 Lookups.Lanes.data(), {}};
  const bool Fast = useBitInstructions();
  // A lead byte's trail byte is always in the buffer: a block is held back.
  analysis::TextBlocks Blocks = analysis::openBlocks(File, UsageCounter::wants(Runs != nullptr),
                                                     UsageCounter::LookBack, UsageCounter::LookAhead);
  analysis::walkText(Blocks, Echo, [&] {
    if (Echo.shows())
      showChunk(Scan, Blocks, Echo, Texts);
    else if (Fast)
      countChunkFast(Scan, Blocks);
    else
      countChunkPortable(Scan, Blocks);
  });
  if (Runs)
    *Runs = Scripts.Runs;
  return Scan.Counts;
}

// A count as the report writes it.
static std::string countText(std::uint64_t Count) {
  return text::numberText(static_cast<double>(Count));
}

void fillUsageReport(output::ReportBuffer& Report, const UsageCounts& Counts) {
  const std::array<std::uint64_t, 8>& Tally = Counts.GradeTally;
  std::uint64_t KanjiTotal = 0;
  for (std::uint64_t Count : Tally)
    KanjiTotal += Count;
  for (int Grade = 1; Grade <= 6; ++Grade)
    output::setLine(Report, Grade - 1,
                    sjisText("文章中に") + text::numberText(Grade) + sjisText("学年の漢字は") +
                        countText(Tally[static_cast<std::size_t>(Grade)]) +
                        sjisText("個ありました。"));
  output::setLine(Report, 6,
                  sjisText("文章中に小学校で習わない漢字が") + countText(Tally[0] + Tally[7]) +
                      sjisText("個ありました。"));
  output::setLine(Report, 7,
                  sjisText(" その中でとても難しい漢字は") + countText(Tally[7]) + sjisText("個でした。"));
  output::setLine(Report, 8,
                  sjisText("文字数は全部で") + countText(Counts.Characters) +
                      sjisText("個で，使われている漢字の数が") + countText(KanjiTotal) + sjisText("個．"));
  if (Counts.Characters == 0) {
    output::setLine(Report, 9, sjisText("文字がないので，漢字の使用率は出せません．"));
  } else {
    // The percentage cut (not rounded) to two decimals, in whole numbers:
    // floor(10000 x kanji / characters) / 100. Every kanji is a counted
    // character, so the product stays far inside 64 bits.
    std::uint64_t Hundredths = KanjiTotal * 10000 / Counts.Characters;
    output::setLine(Report, 9,
                    sjisText("したがって漢字の使用率は") +
                        text::numberText(static_cast<double>(Hundredths) / 100) +
                        sjisText("％です．"));
  }
  Report.ReportLineCount = 10;
}

} // namespace kanji
