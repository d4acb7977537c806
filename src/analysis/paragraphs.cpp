#include "analysis/paragraphs.h"

#include "analysis/reading.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "output/report.h"
#include "text/sjis.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace analysis {

using text::sjisText;

ParagraphCount countParagraph(std::string_view Line) {
  LineCounter Counter;
  for (char Byte : Line)
    Counter.feed(static_cast<unsigned char>(Byte));
  return Counter.Count;
}

// A line longer than this is shown in pieces as it is read.
static constexpr std::size_t EchoPiece = 64 * 1024;

// Shows the part of a line read so far, all but a lead byte that waits for
// its trail byte, so that the screen sees the same characters as it would
// see in the whole line.
static void showPiece(output::Echo& Echo, std::string& Unshown, bool LeadPending) {
  std::size_t Shown = LeadPending ? Unshown.size() - 1 : Unshown.size();
  Echo.text(std::string_view(Unshown).substr(0, Shown));
  Unshown.erase(0, Shown);
}

// The masks the line reader asks of the scanner.
static constexpr unsigned LineWants = text::ScanTerminators | text::ScanFullSpaces |
                                      text::ScanLineEnds | text::ScanBlanks | text::ScanNuls;

ParagraphReader::ParagraphReader(host::InputFile& Text, output::Echo& Echo)
    : ParagraphReader(Text, Echo, 0, text::ScanBlockBytes, 0) {}

ParagraphReader::ParagraphReader(host::InputFile& Text, output::Echo& Echo, unsigned MoreWants,
                                 std::size_t LookBack, std::size_t LookAhead)
    : Echo(Echo),
      Blocks(openBlocks(Text, LineWants | MoreWants, std::max(LookBack, text::ScanBlockBytes),
                        LookAhead)),
      Pos(Blocks.From) {}

// True when a byte is left to read at Reader.Pos, reading the next chunk
// when the last one is used up.
static bool moreBytes(ParagraphReader& Reader) {
  while (Reader.Pos >= Reader.Blocks.To) {
    if (!nextChunk(Reader.Blocks)) return false;
    Reader.Pos = Reader.Blocks.From;
  }
  return true;
}

// The bits of a block from bit First up to but not including bit Last (64 at most).
static std::uint64_t bitRange(std::size_t First, std::size_t Last) {
  const std::uint64_t Below = Last >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Last) - 1;
  return Below & (~std::uint64_t{0} << First);
}

// Counts the bytes Part of a block into the line, as LineCounter::feed
// would count them one by one: a character is counted where it ends (at its
// trail byte, or at its only byte), so a lead byte whose trail is still to
// come waits in the mask of the next block, and one that the line's end cuts
// off is never counted.
static void countPart(LineCounter& Line, const text::BlockMasks& M, std::uint64_t Part) {
  const std::uint64_t Ends = ~M.Leads & Part;
  if (!Ends) return;
  const std::uint64_t Indents = (M.Spaces & M.Starts) | M.FullSpaces;
  const std::uint64_t Counted = Ends & ~(Indents | (M.Voicing & M.Starts));
  if (!Line.Started) {
    Line.Started = true;
    Line.Count.Indented = (Indents & Ends & (~Ends + 1)) != 0;
  }
  // The characters up to and including Upto (a mask of the low bits).
  auto take = [&](std::uint64_t Upto) {
    const std::uint64_t Taken = Counted & Upto;
    if (Taken) {
      if (Line.Current.Column == 0)
        Line.Current.Column = Line.Column + text::countBits(Ends & Upto & ((Taken & (~Taken + 1)) - 1)) + 1;
      const int N = text::countBits(Taken);
      Line.Current.Characters += N;
      Line.Count.Characters += N;
    }
    Line.Column += text::countBits(Ends & Upto);
  };
  std::uint64_t Left = ~std::uint64_t{0};
  for (std::uint64_t Stops = M.Terminators & Part; Stops; Stops &= Stops - 1) {
    // Up to and including the terminator's trail byte (the whole block for bit 63).
    const std::uint64_t Upto = Left & (((Stops & (~Stops + 1)) << 1) - 1);
    take(Upto);
    Left &= ~Upto;
    ++Line.Count.Sentences;
    Line.endSentence();
  }
  take(Left);
}

void countLine(std::string_view Text, LineCounter& Line) {
  constexpr unsigned Wants = text::ScanTerminators | text::ScanFullSpaces | text::ScanBlanks;
  constexpr std::size_t Batch = 16;  // blocks scanned at a time
  const text::InstructionSet Kind = text::activeInstructionSet();
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  text::ScanCarry Carry;
  text::BlockMasks Masks[Batch];
  const std::size_t Whole = Text.size() / text::ScanBlockBytes;
  for (std::size_t B = 0; B < Whole; B += Batch) {
    const std::size_t N = std::min(Batch, Whole - B);
    text::scanBlocks(Kind, Bytes + B * text::ScanBlockBytes, N, Wants, Carry, Masks);
    for (std::size_t I = 0; I < N; ++I)
      countPart(Line, Masks[I], ~std::uint64_t{0});
  }
  const std::size_t Rest = Text.size() % text::ScanBlockBytes;
  if (Rest) {
    unsigned char Last[text::ScanBlockBytes] = {};
    std::memcpy(Last, Bytes + Whole * text::ScanBlockBytes, Rest);
    text::scanBlocks(Kind, Last, 1, Wants, Carry, Masks);
    countPart(Line, Masks[0], bitRange(0, Rest));
  }
  // A lead byte that ends the line waits for its trail, as feed leaves it.
  const bool LeadEnds = Rest ? (Masks[0].Leads >> (Rest - 1)) & 1 : Whole && Carry.Trail;
  Line.Pending = LeadEnds ? Bytes[Text.size() - 1] : 0;
}

bool readParagraph(ParagraphReader& Reader, LineCounter& Line) {
  TextBlocks& Blocks = Reader.Blocks;
  if (!moreBytes(Reader)) return false;
  // The line ends at a CR (an LF right after it goes with it), at a Ctrl-Z
  // or at the physical end; NUL bytes are dropped; a bare LF is a character
  // of the line, and so is a CR right after it.
  if (Reader.AfterReturn) {
    Reader.AfterReturn = false;
    if (Blocks.Bytes[Reader.Pos] == '\n') {
      ++Reader.Pos;
      if (!moreBytes(Reader)) return false;
    }
  }
  const unsigned char* const Bytes = Blocks.Bytes.get();
  const bool Shows = Reader.Echo.shows();
  bool AfterBareLf = false;
  std::string& Unshown = Reader.Unshown;
  Unshown.clear();
  // The line is taken a block at a time, or what is left of a block, from
  // the scanner's masks. Where they cannot say what the bytes are to the
  // line (a NUL dropped from a character joins bytes that the scanner keeps
  // apart, so the characters after it can start where it does not see them
  // start), the bytes are taken one by one, until the scanner agrees again.
  while (moreBytes(Reader)) {
    const std::size_t Pos = Reader.Pos, Block = Pos / text::ScanBlockBytes;
    const std::size_t BlockStart = Block * text::ScanBlockBytes;
    const std::size_t To = std::min(BlockStart + text::ScanBlockBytes, Blocks.To);
    const text::BlockMasks& M = Blocks.Masks[Block];
    const std::uint64_t Range = bitRange(Pos - BlockStart, To - BlockStart);
    if (Reader.UntilPoll <= To - Pos) {
      Reader.UntilPoll = BreakPollInterval;
      Reader.Echo.pollBreak();
    } else {
      Reader.UntilPoll -= To - Pos;
    }
    const std::uint64_t AfterLf = (M.Feeds & Range) << 1 | (AfterBareLf ? Range & (~Range + 1) : 0);
    const std::uint64_t Returns = M.Returns & Range & ~AfterLf;
    const std::uint64_t LineEnd = Returns & (~Returns + 1);
    const std::uint64_t Part = LineEnd ? Range & (LineEnd - 1) : Range;
    // The masks hold for the part when it has no NUL and the scanner sees a
    // character start at Pos just where the line has no lead byte waiting.
    const bool StartsHere = (M.Starts >> (Pos - BlockStart)) & 1;
    if (!(M.Nuls & Part) && (Line.Pending != 0) != StartsHere) {
      countPart(Line, M, Part);
      const std::size_t PartEnd = LineEnd ? BlockStart + static_cast<std::size_t>(std::countr_zero(LineEnd)) : To;
      if (PartEnd > Pos) {
        const std::size_t Last = PartEnd - 1;
        AfterBareLf = Bytes[Last] == '\n';
        Line.Pending = (M.Leads >> (Last - BlockStart)) & 1 ? Bytes[Last] : 0;
        if (Shows) Unshown.append(reinterpret_cast<const char*>(Bytes + Pos), PartEnd - Pos);
      }
      if (LineEnd) {
        Reader.Pos = PartEnd + 1;
        Reader.AfterReturn = true;
        break;
      }
      Reader.Pos = To;
      if (Shows && Unshown.size() >= EchoPiece) showPiece(Reader.Echo, Unshown, Line.Pending != 0);
      continue;
    }
    bool Ended = false;
    for (std::size_t At = Pos; At < To; ++At) {
      const unsigned char Byte = Bytes[At];
      Reader.Pos = At + 1;
      if (Byte == 0) continue;
      if (Byte == '\r' && !AfterBareLf) {
        Reader.AfterReturn = true;
        Ended = true;
        break;
      }
      AfterBareLf = Byte == '\n';
      if (Shows) {
        if (Unshown.size() >= EchoPiece) showPiece(Reader.Echo, Unshown, Line.Pending != 0);
        Unshown.push_back(static_cast<char>(Byte));
      }
      Line.feed(Byte);
    }
    if (Ended) break;
  }
  Reader.Echo.line(Unshown);
  return true;
}

ParagraphScan readParagraphs(host::InputFile& File, output::Echo& Echo) {
  ParagraphReader Reader(File, Echo);
  ParagraphScan Scan;
  Scan.Paragraphs.reserve(MaxParagraphs);
  while (static_cast<int>(Scan.Paragraphs.size()) < MaxParagraphs) {
    LineCounter Line;
    if (!readParagraph(Reader, Line)) break;
    Scan.Paragraphs.push_back(Line.Count);
    if (!Line.Count.Indented) ++Scan.Unindented;
  }
  return Scan;
}

std::array<std::string, 5> tooManyParagraphsText(int Limit) {
  const std::string Rule = sjisText("  ＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝");
  // The limit is printed as a number is printed: its text and one blank.
  return {Rule,
          sjisText("    段落が多すぎます。処理できる段落数は") + text::numberText(Limit) + " " +
              sjisText("までです。"),
          sjisText("    これ以上処理できません。"), sjisText("    ここまでの結果を出力します。"), Rule};
}

const std::string& noAverageText() {
  static const std::string Text = sjisText(" －");
  return Text;
}

std::string averageText(long long Characters, long long Sentences) {
  if (Sentences <= 0) return noAverageText();
  long long Hundredths = 100 * Characters / Sentences;
  return text::numberText(static_cast<double>(Hundredths) / 100);
}

// The first line of both reports.
static std::string paragraphCountLine(std::size_t Paragraphs) {
  return sjisText("文章中に段落は") + text::numberText(static_cast<double>(Paragraphs)) +
         sjisText("個ありました。");
}

void paragraphReport(const ParagraphScan& Scan, output::ReportBuffer& Report) {
  const std::string Paragraph = sjisText("段落 "), Sentences = sjisText("文    "),
                    Characters = sjisText("文字");
  const int P = static_cast<int>(Scan.Paragraphs.size());
  output::setLine(Report, 0, paragraphCountLine(Scan.Paragraphs.size()));
  output::setLine(Report, 1, sjisText("それぞれの段落の文と文字の数は"));
  for (int K = 1; K <= P; ++K) {
    const ParagraphCount& Count = Scan.Paragraphs[static_cast<std::size_t>(K - 1)];
    output::setLine(Report, K + 1,
                    text::numberText(K) + Paragraph +
                        text::numberText(static_cast<double>(Count.Sentences)) + Sentences +
                        text::numberText(static_cast<double>(Count.Characters)) + Characters);
  }
  output::setLine(Report, P + 2,
                  sjisText("字下げのない段落が ") +
                      text::numberText(static_cast<double>(Scan.Unindented)) +
                      sjisText(" 段落ありました。"));
  Report.ReportLineCount = P + 3;
}

void sentenceLengthReport(const ParagraphScan& Scan, output::ReportBuffer& Report) {
  const std::string Paragraph = sjisText("段落 "), Characters = sjisText("文字");
  const int P = static_cast<int>(Scan.Paragraphs.size());
  long long TotalSentences = 0, TotalCharacters = 0;
  output::setLine(Report, 0, paragraphCountLine(Scan.Paragraphs.size()));
  output::setLine(Report, 1, sjisText("それぞれの段落の文の文字数の平均は"));
  for (int K = 1; K <= P; ++K) {
    const ParagraphCount& Count = Scan.Paragraphs[static_cast<std::size_t>(K - 1)];
    TotalSentences += Count.Sentences;
    TotalCharacters += Count.Characters;
    output::setLine(Report, K + 1,
                    text::numberText(K) + Paragraph +
                        averageText(Count.Characters, Count.Sentences) + Characters);
  }
  output::setLine(Report, P + 2,
                  sjisText("文章全体の平均は、１文あたり") +
                      averageText(TotalCharacters, TotalSentences) + Characters);
  Report.ReportLineCount = P + 3;
}

} // namespace analysis
