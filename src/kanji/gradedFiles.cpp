// kanji/gradedFiles.cpp: the grade-annotated kanji list and full text. Both
// read the target character by character from the input buffer and classify
// each two-byte character with one lookup.
#include "kanji/gradedFiles.h"

#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "console/console.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "kanji/headings.h"
#include "selection/selection.h"
#include "text/sjis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kanji {

using console::sjisText;

// A number as the program prints it: its text form and one blank.
static std::string printed(double Number) { return text::numberText(Number) + " "; }

// The grade inside a mark: grade code 7 bare, 0-6 printed (" 3 "). Returns
// the number of bytes put.
static std::size_t putGrade(char* To, int Grade) {
  if (Grade == 7) {
    To[0] = '7';
    return 1;
  }
  To[0] = ' ';
  To[1] = static_cast<char>('0' + Grade);
  To[2] = ' ';
  return 3;
}

static bool isMarked(int Grade, double MinimumGrade) {
  return Grade == 0 || Grade >= MinimumGrade;  // grade code 7 passes, N being at most 7
}

// Whether a pair is marked, by its grade code offset by two (InvalidTrail,
// NotKanji, 0 ... 7).
static std::array<bool, 10> markedGrades(double MinimumGrade) {
  std::array<bool, 10> Marked{};
  for (int Grade = 0; Grade <= 7; ++Grade)
    Marked[static_cast<std::size_t>(Grade + 2)] = isMarked(Grade, MinimumGrade);
  return Marked;
}

// The lead bytes of block B among the given bits, but a lead byte that ends
// the text, which is no character (error 62 once the rest is done).
static std::uint64_t textLeads(const analysis::TextBlocks& Blocks, std::size_t B,
                               std::uint64_t Given) {
  std::uint64_t Leads = Blocks.Masks[B].Leads & Given;
  if (analysis::endsInLead(Blocks) && (Blocks.End - 1) / text::ScanBlockBytes == B)
    Leads &= ~(std::uint64_t{1} << ((Blocks.End - 1) % text::ScanBlockBytes));
  return Leads;
}

double askMinimumGrade(console::Console& C) {
  const std::string Prompt = sjisText("何学年以上の漢字について調べますか．");
  double Grade = 0;
  while (Grade == 0 || !(Grade <= 7)) {
    // A refused answer would otherwise stay beside the new prompt.
    console::clearScreen(C);
    console::moveCursor(C, 13, 20);
    Grade = console::readNumber(C, Prompt);
  }
  return Grade;
}

void writeGradedKanjiList(console::Console& C, const std::string& TargetFile,
                          const GradeTable& Table) {
  double MinimumGrade = askMinimumGrade(C);
  std::string OutputFile = selection::askOutputFile(C, TargetFile);
  writeKanjiListFile(C, TargetFile, Table, MinimumGrade, OutputFile);
}

void writeGradedFullText(console::Console& C, const std::string& TargetFile,
                         const GradeTable& Table) {
  double MinimumGrade = askMinimumGrade(C);
  std::string OutputFile = selection::askOutputFile(C, TargetFile);
  writeFullTextFile(C, TargetFile, Table, MinimumGrade, OutputFile);
}

// The legend line that both files share.
static std::string gradeLegend() {
  return sjisText(" 0は小学校で習わないJIS第１水準の漢字．7はJIS第２水準の漢字．");
}

void writeKanjiListFile(console::Console& C, const std::string& TargetFile,
                        const GradeTable& Table, double MinimumGrade,
                        const std::string& OutputFile) {
  console::ScreenEcho Echo(C);
  console::copyText(C.Disk, TargetFile, OutputFile, [&](auto& In, auto& Out) {
    writeKanjiList(Echo, In, Out, TargetFile, Table, MinimumGrade);
  });
}

void writeFullTextFile(console::Console& C, const std::string& TargetFile,
                       const GradeTable& Table, double MinimumGrade,
                       const std::string& OutputFile) {
  console::ScreenEcho Echo(C);
  console::copyText(C.Disk, TargetFile, OutputFile, [&](auto& In, auto& Out) {
    writeFullText(Echo, In, Out, TargetFile, Table, MinimumGrade);
  });
}

void writeKanjiList(console::Echo& Echo, console::InputFile& In, console::OutputFile& Out,
                    const std::string& TargetFile, const GradeTable& Table, double MinimumGrade) {
  console::writeLine(Out, sjisText("［漢配］") + printed(MinimumGrade) +
                              sjisText("学年以上の配当漢字　 対象FILE ") + TargetFile);
  console::writeLine(Out, sjisText(" [ ]中の数字が，その漢字の配当学年です。"));
  console::writeLine(Out, gradeLegend());
  console::writeLine(Out, pageHeading(1));
  console::writeText(Out, lineHeading(1));
  Echo.clear();

  auto Pairs = std::make_unique<PairGrades>();
  buildPairGrades(*Pairs, Table);
  const std::array<bool, 10> Marked = markedGrades(MinimumGrade);
  const bool LowKanjiFree = lowLeadsHoldNoKanji(*Pairs);
  std::uint64_t Line = 1;
  std::uint64_t Page = 1;
  // A lead byte's trail byte is always in the buffer: a block is held back.
  analysis::TextBlocks Blocks = analysis::openBlocks(In, text::ScanControls | text::ScanKanji,
                                                     text::ScanBlockBytes, text::ScanBlockBytes);
  while (analysis::nextChunk(Blocks)) {
    const unsigned char* const Bytes = Blocks.Bytes.get();
    const std::size_t First = Blocks.From / text::ScanBlockBytes;
    const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
    for (std::size_t B = First; B < Last; ++B) {
      const text::BlockMasks& Masks = Blocks.Masks[B];
      const std::uint64_t Given = analysis::givenBits(Blocks, B);
      const std::uint64_t Leads = textLeads(Blocks, B, Given);
      // Line ends and page ends, and the pairs that may be marked (or fail),
      // in the order of the text.
      std::uint64_t Events = (Masks.Starts & ~Masks.Leads & Masks.Controls & Given) |
                             leadsToLookUp(Blocks, B, Leads, LowKanjiFree);
      for (; Events; Events &= Events - 1) {
        const std::size_t Pos = B * text::ScanBlockBytes + static_cast<std::size_t>(std::countr_zero(Events));
        if (!(Leads & (Events & -Events))) {
          if (Bytes[Pos] == 13) {
            Line += 1;
            const std::string Heading = lineHeading(Line);
            console::writeText(Out, "\r\n" + Heading);
            Echo.text(Heading);
          } else if (Bytes[Pos] == 12) {
            Page += 1;
            console::writeText(Out, "\r\n" + pageHeading(Page) + "\r\n");
            Line = 1;
            console::writeText(Out, lineHeading(1));
          }
          continue;
        }
        const int Grade = Pairs->Grades[static_cast<std::size_t>(Bytes[Pos] << 8 | Bytes[Pos + 1])];
        if (Grade == InvalidTrail)
          console::raiseError(5);
        if (!Marked[static_cast<std::size_t>(Grade + 2)])
          continue;
        // [漢 3 ] for a level 1 kanji, [弌7] for grade code 7.
        char Mark[8] = {'[', static_cast<char>(Bytes[Pos]), static_cast<char>(Bytes[Pos + 1])};
        std::size_t Length = 3 + putGrade(Mark + 3, Grade);
        Mark[Length++] = ']';
        console::writeText(Out, std::string_view(Mark, Length));
      }
    }
    Echo.pollBreak();
  }
  if (analysis::endsInLead(Blocks))
    console::raiseError(62);
}

void writeFullText(console::Echo& Echo, console::InputFile& In, console::OutputFile& Out,
                   const std::string& TargetFile, const GradeTable& Table, double MinimumGrade) {
  console::writeLine(Out, sjisText("［漢配］") + printed(MinimumGrade) +
                              sjisText("学年以上の配当漢字チェック　対象FILE ") + TargetFile);
  console::writeLine(Out, sjisText("【　】で囲まれた漢字がチェックされた漢字です。"));
  console::writeLine(Out, sjisText(" カッコの中の数字が，その漢字の配当学年です。"));
  console::writeLine(Out, gradeLegend());
  console::writeLine(Out, "\r");
  Echo.clear();

  const std::string Open = sjisText("【");
  const std::string Close = sjisText("】");
  auto Pairs = std::make_unique<PairGrades>();
  buildPairGrades(*Pairs, Table);
  const std::array<bool, 10> Marked = markedGrades(MinimumGrade);
  const bool LowKanjiFree = lowLeadsHoldNoKanji(*Pairs);
  // A lead byte's trail byte is always in the buffer: a block is held back.
  analysis::TextBlocks Blocks =
      analysis::openBlocks(In, text::ScanKanji, text::ScanBlockBytes, text::ScanBlockBytes);
  // The text between marked kanji is copied in one piece into Piece, which
  // goes to the file and the screen alike when full (always between whole
  // characters); Copied is the first byte of the text not yet copied.
  std::string Piece;
  Piece.reserve(2 * analysis::ChunkBytes);
  std::size_t Copied = Blocks.From;
  auto send = [&] {
    console::writeText(Out, Piece);
    Echo.text(Piece);
    Piece.clear();
  };
  auto copyTo = [&](std::size_t End) {
    if (End <= Copied) return;
    Piece.append(reinterpret_cast<const char*>(Blocks.Bytes.get() + Copied), End - Copied);
    Copied = End;
  };
  std::size_t Before = Blocks.From;  // where From stood before the chunk was read
  while (analysis::nextChunk(Blocks)) {
    Copied -= Before - Blocks.From;  // the bytes moved to the front
    const unsigned char* const Bytes = Blocks.Bytes.get();
    const std::size_t First = Blocks.From / text::ScanBlockBytes;
    const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
    for (std::size_t B = First; B < Last; ++B) {
      const std::uint64_t Leads = textLeads(Blocks, B, analysis::givenBits(Blocks, B));
      for (std::uint64_t Bits = leadsToLookUp(Blocks, B, Leads, LowKanjiFree); Bits; Bits &= Bits - 1) {
        const std::size_t Pos = B * text::ScanBlockBytes + static_cast<std::size_t>(std::countr_zero(Bits));
        const int Grade = Pairs->Grades[static_cast<std::size_t>(Bytes[Pos] << 8 | Bytes[Pos + 1])];
        if (Grade == InvalidTrail) {
          // A device or a FIFO written in place keeps the text up to the
          // character that failed; a file is given up whole all the same.
          copyTo(Pos);
          send();
          console::raiseError(5);
        }
        if (!Marked[static_cast<std::size_t>(Grade + 2)])
          continue;
        copyTo(Pos);
        // 【漢 3 】 for a level 1 kanji, 【弌7】 for grade code 7.
        char Mark[16];
        std::memcpy(Mark, Open.data(), 2);
        std::memcpy(Mark + 2, Bytes + Pos, 2);
        std::size_t Length = 4 + putGrade(Mark + 4, Grade);
        std::memcpy(Mark + Length, Close.data(), 2);
        Piece.append(Mark, Length + 2);
        Copied = Pos + 2;
      }
    }
    // Up to the end of the last character given, so that the screen sees
    // whole characters; a lead byte that ends the text is not copied.
    std::size_t End = Blocks.To;
    if (Blocks.Ended)
      End -= analysis::endsInLead(Blocks);
    else if ((Blocks.Masks[(End - 1) / text::ScanBlockBytes].Leads >> ((End - 1) % text::ScanBlockBytes)) & 1)
      End += 1;  // its trail byte, held back
    copyTo(End);
    send();
    Before = Blocks.To;
    Echo.pollBreak();
  }
  if (analysis::endsInLead(Blocks))
    console::raiseError(62);
}

} // namespace kanji
