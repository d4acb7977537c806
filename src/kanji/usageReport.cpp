// kanji/usageReport.cpp: the usage-rate report. The scan takes the text
// character by character from the input buffer: one-byte characters are told
// apart by their value, two-byte ones are classified with one lookup, so
// nothing is allocated per character.
#include "kanji/usageReport.h"

#include "analysis/reading.h"
#include "console/console.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "output/report.h"
#include "text/sjis.h"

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
  std::string PageOpen = sjisText("【");
  std::string PageClose = sjisText("ﾍﾟｰｼﾞ】");
  std::string LineSuffix = sjisText("行目 ");
  std::string FirstLineOfPage = sjisText(" 1 行目 ");
  std::string GradeSuffix = sjisText("年]");
  std::string Difficult = sjisText(":難しい]");
};
} // namespace

// A form feed: the heading of the next page, and line 1 of it.
static void showPageHeading(console::Echo& Echo, const ScanTexts& Texts, std::uint64_t Page) {
  Echo.line("");
  Echo.colour(6);
  Echo.text(Texts.PageOpen);
  Echo.number(static_cast<double>(Page));
  Echo.line(Texts.PageClose);
  Echo.colour(2);
  Echo.line("");
  Echo.text(Texts.FirstLineOfPage);
  Echo.colour(7);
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
  Echo.colour(2);
  Echo.text(Number);
  Echo.text(Texts.LineSuffix);
  Echo.colour(7);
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
  Echo.colour(6);
  Echo.line(sjisText("【 1 ﾍﾟｰｼﾞ】"));
  Echo.colour(2);
  Echo.text(sjisText("  1行目"));
  Echo.colour(7);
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
  unsigned SincePoll = 0;
  for (int Code; (Code = analysis::readCharacter(File)) >= 0;) {
    if (++SincePoll == analysis::BreakPollInterval) {
      SincePoll = 0;
      Echo.pollBreak();
    }
    if (Code < 256) {
      // One-byte characters are never kanji; the bytes 0-10, form feed,
      // carriage return and the space are not counted.
      if (Code == 12) {
        showPageHeading(Echo, Texts, ++Page);
        Line = 1;
      } else if (Code == 13) {
        showLineHeading(Echo, Texts, ++Line);
      } else if (Code > 10 && Code != ' ') {
        ++Counts.Characters;
      }
      continue;
    }
    int Grade = Pairs->Grades[static_cast<std::size_t>(Code)];
    if (Grade == InvalidTrail)
      console::raiseError(5);
    if (Code == FullWidthSpace)
      continue;
    ++Counts.Characters;
    if (Grade != NotKanji) {
      ++Counts.GradeTally[static_cast<std::size_t>(Grade)];
      if (Seen)
        Seen->set(static_cast<std::size_t>(Code));
      if (Shows)  // the command line shows nothing: skip making the mark
        showKanji(Echo, Texts, Code, Grade);
    }
  }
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
