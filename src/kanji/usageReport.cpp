// kanji/usageReport.cpp: the usage-rate report. The scan walks the text
// through the block scanner: one-byte characters are counted from the masks
// (only controls and spaces are looked at), two-byte ones are classified
// with one lookup each.
#include "kanji/usageReport.h"

#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "console/console.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "kanji/headings.h"
#include "output/report.h"
#include "text/sjis.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kanji {

using console::sjisText;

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
static void showPageHeading(console::Echo& Echo, const ScanTexts& Texts, std::uint64_t Page) {
  Echo.line("");
  Echo.colour(console::TextYellow);
  Echo.line(pageHeading(Page));
  Echo.colour(console::TextGreen);
  Echo.line("");
  Echo.text(Texts.FirstLineOfPage);
  Echo.colour(console::TextWhite);
}

// A carriage return: the number of the next line, right-aligned in three
// places, or in full after a "%" when it does not fit.
static void showLineHeading(console::Echo& Echo, const ScanTexts& Texts, std::uint64_t Line) {
  char Number[32];
  if (Line < 1000)
    std::snprintf(Number, sizeof Number, "%3llu", static_cast<unsigned long long>(Line));
  else
    std::snprintf(Number, sizeof Number, "%%%llu", static_cast<unsigned long long>(Line));
  Echo.line("");
  Echo.colour(console::TextGreen);
  Echo.text(Number);
  Echo.text(Texts.LineSuffix);
  Echo.colour(console::TextWhite);
}

// A kanji with its grade: [漢: 3 年], or [弌:難しい] for grade code 7.
static void showKanji(console::Echo& Echo, const ScanTexts& Texts, int Code, int Grade) {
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

// The heading that the echo of the scan starts with, on a cleared screen.
static void showScanHeading(console::Echo& Echo) {
  Echo.colour(console::TextYellow);
  Echo.line(pageHeading(1));
  Echo.colour(console::TextGreen);
  Echo.text(sjisText("  1行目"));
  Echo.colour(console::TextWhite);
}

UsageCounts countKanjiUsage(console::InputFile& File, console::Echo& Echo, const GradeTable& Table,
                            KanjiSet* Seen) {
  const ScanTexts Texts;
  const bool Shows = Echo.shows();
  UsageCounts Counts;
  std::uint64_t Line = 1;
  std::uint64_t Page = 1;
  auto Pairs = std::make_unique<PairGrades>();
  buildPairGrades(*Pairs, Table);
  const signed char* const Grades = Pairs->Grades.data();
  const bool LowKanjiFree = lowLeadsHoldNoKanji(*Pairs);
  // Characters by grade code, offset by two: InvalidTrail, NotKanji, 0 ... 7;
  // four tallies taken in turn, so that the counting of one character does
  // not wait for that of the one before.
  std::uint64_t ByGrade[4][10] = {};
  // A lead byte's trail byte is always in the buffer: a block is held back.
  analysis::TextBlocks Blocks = analysis::openBlocks(
      File, text::ScanControls | text::ScanBlanks | text::ScanFullSpaces | text::ScanKanji,
      text::ScanBlockBytes,
      text::ScanBlockBytes);
  const unsigned char* Bytes = nullptr;
  auto codeAt = [&](std::size_t Pos) { return Bytes[Pos] << 8 | Bytes[Pos + 1]; };
  while (analysis::nextChunk(Blocks)) {
    Bytes = Blocks.Bytes.get();
    const std::size_t First = Blocks.From / text::ScanBlockBytes;
    const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
    for (std::size_t B = First; B < Last; ++B) {
      const text::BlockMasks& Masks = Blocks.Masks[B];
      const std::uint64_t Given = analysis::givenBits(Blocks, B);
      std::uint64_t Leads = Masks.Leads & Given;
      // A lead byte that ends the text is no character; error 62 below.
      if (Blocks.Ended && B * text::ScanBlockBytes + text::ScanBlockBytes >= Blocks.End &&
          analysis::endsInLead(Blocks))
        Leads &= ~(std::uint64_t{1} << ((Blocks.End - 1) % text::ScanBlockBytes));
      const std::uint64_t Singles = Masks.Starts & ~Masks.Leads & Given;
      // The bytes 0-10, form feed, carriage return and the space are not
      // counted; they are among the controls and spaces.
      const std::uint64_t Special = Singles & (Masks.Controls | Masks.Spaces);
      Counts.Characters += text::countBits(Singles & ~Special);
      const std::size_t Base = B * text::ScanBlockBytes;
      if (!Shows) {
        for (std::uint64_t Bits = Special; Bits; Bits &= Bits - 1) {
          const unsigned char Byte = Bytes[Base + std::countr_zero(Bits)];
          Counts.Characters += Byte > 10 && Byte != 12 && Byte != 13 && Byte != ' ';
        }
        // Full-width spaces are not counted; they are marked at their trail.
        Counts.Characters += text::countBits(Leads);
        Counts.Characters -= text::countBits(Masks.FullSpaces & Given);
        unsigned Turn = 0;
        for (std::uint64_t Bits = leadsToLookUp(Blocks, B, Leads, LowKanjiFree); Bits;
             Bits &= Bits - 1, Turn = (Turn + 1) & 3) {
          const int Code = codeAt(Base + static_cast<std::size_t>(std::countr_zero(Bits)));
          const int Grade = Grades[Code];
          ++ByGrade[Turn][Grade + 2];
          if (Seen && Grade >= 0)
            Seen->set(static_cast<std::size_t>(Code));
        }
        if (ByGrade[0][0] | ByGrade[1][0] | ByGrade[2][0] | ByGrade[3][0]) console::raiseError(5);
        continue;
      }
      // On the screen every heading and mark stands in the order of the text.
      for (std::uint64_t Bits = Leads | Special; Bits; Bits &= Bits - 1) {
        const std::size_t Pos = Base + static_cast<std::size_t>(std::countr_zero(Bits));
        if (!(Leads & (Bits & -Bits))) {
          const unsigned char Byte = Bytes[Pos];
          if (Byte == 12) {
            showPageHeading(Echo, Texts, ++Page);
            Line = 1;
          } else if (Byte == 13) {
            showLineHeading(Echo, Texts, ++Line);
          } else if (Byte > 10 && Byte != ' ') {
            ++Counts.Characters;
          }
          continue;
        }
        const int Code = codeAt(Pos);
        const int Grade = Grades[Code];
        if (Grade == InvalidTrail)
          console::raiseError(5);
        if (Code == FullWidthSpace)
          continue;
        ++Counts.Characters;
        if (Grade != NotKanji) {
          ++Counts.GradeTally[static_cast<std::size_t>(Grade)];
          if (Seen)
            Seen->set(static_cast<std::size_t>(Code));
          showKanji(Echo, Texts, Code, Grade);
        }
      }
    }
    Echo.pollBreak();
  }
  if (analysis::endsInLead(Blocks))
    console::raiseError(62);
  for (int Grade = 0; Grade <= 7; ++Grade)
    for (const auto& Tally : ByGrade)
      Counts.GradeTally[static_cast<std::size_t>(Grade)] += Tally[Grade + 2];
  return Counts;
}

void kanjiUsageReport(console::Console& C, output::ReportBuffer& Report,
                      const std::string& TargetFile, const GradeTable& Table) {
  console::ScreenEcho Echo(C);
  Echo.clear();
  showScanHeading(Echo);
  console::InputFile File = console::openInput(C.Disk, TargetFile);
  UsageCounts Counts = countKanjiUsage(File, Echo, Table);
  console::closeFile(File);
  Echo.line("");
  fillUsageReport(Report, Counts);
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
