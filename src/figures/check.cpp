// figures/check.cpp: the checker's walk. Each line is walked once, a
// character at a time, by one walker that keeps what every rule needs: the
// brackets open in the line (a quotation's depth among them), the sentence
// under way at each depth, the run of kanji or of half-width kana, and the
// last characters met, for the ending of a sentence. A first walk over the
// text counts what the findings depend on (the styles of its sentences, the
// marks it uses, its errors); the second gives the findings, line by line,
// in order of place. A long text is walked in pieces of whole lines on
// several threads: each piece's tally tells how the run of same endings goes
// on across its seam, so that each piece's findings can be made apart and
// given in order.
#include "figures/check.h"

#include "analysis/reading.h"
#include "figures/figures.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/linePieces.h"
#include "host/runTimeError.h"
#include "kanji/pairScan.h"
#include "text/blockScan.h"
#include "text/sjis.h"

#include <algorithm>
#include <array>
#include <atomic>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <bit>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <system_error>
#include <optional>
#include <thread>
#include <utility>

namespace figures {

namespace {

// The characters the rules look for, as lead x 256 + trail.
constexpr int FullSpace = 0x8140;
constexpr int Ten = 0x8141;       // 、
constexpr int Maru = 0x8142;      // 。
constexpr int Comma = 0x8143;     // ，
constexpr int Period = 0x8144;    // ．
constexpr int Question = 0x8148;  // ？
constexpr int Bang = 0x8149;      // ！
constexpr int Repeat = 0x8158;    // 々
// The brackets are the codes 0x8167 to 0x817A, each opening one at an odd
// code and its closing one at the next: “” （） 〔〕 ［］ ｛｝ 〈〉 《》 「」 『』 【】.
constexpr int FirstBracket = 0x8167, LastBracket = 0x817A;
constexpr bool isBracket(int Code) { return Code >= FirstBracket && Code <= LastBracket; }
constexpr bool isOpening(int Code) { return isBracket(Code) && (Code & 1); }
// The brackets of a quotation: “ （ 「 『, whose terminators end no sentence
// of the text around them.
constexpr bool isQuotation(int Opening) {
  return Opening == 0x8167 || Opening == 0x8169 || Opening == 0x8175 || Opening == 0x8177;
}
// The marks the tally takes (by trail byte): the terminators, 、 and ，, and
// the brackets; the others (ー, ・, 々 ...) change no style or mark count.
constexpr bool isTallied(unsigned char Trail) {
  return (Trail >= 0x41 && Trail <= 0x44) || Trail == 0x48 || Trail == 0x49 ||
         (Trail >= (FirstBracket & 0xFF) && Trail <= (LastBracket & 0xFF));
}
constexpr bool isDigit(int Code) { return (Code >= '0' && Code <= '9') || (Code >= 0x824F && Code <= 0x8258); }
// A byte that cannot follow a lead byte.
constexpr bool isBadTrail(unsigned char Byte) { return Byte < 0x40 || Byte == 0x7F || Byte >= 0xFD; }
constexpr bool isHalfwidthKana(int Code) { return Code >= 0xA1 && Code <= 0xDF; }
// A kanji by its lead byte (the level 1 and 2 kanji and the extensions of
// NEC and IBM), or 々.
constexpr bool isKanji(int Code) {
  const int Lead = Code >> 8;
  return (Lead >= 0x88 && Lead <= 0x9F && Code >= 0x889F) || (Lead >= 0xE0 && Lead <= 0xEA) ||
         Lead == 0xED || Lead == 0xEE || (Lead >= 0xFA && Lead <= 0xFC) || Code == Repeat;
}
constexpr bool isBlank(int Code) { return Code == ' ' || Code == '\t' || Code == FullSpace; }
constexpr bool isCounted(int Code) { return Code != ' ' && Code != 0xDE && Code != 0xDF && Code != FullSpace; }
// The particles that close a sentence, set aside before its ending is
// classed: ね よ な わ ぞ さ か の.
constexpr bool isFinalParticle(int Code) {
  return Code == 0x82CB || Code == 0x82E6 || Code == 0x82C8 || Code == 0x82ED || Code == 0x82BC ||
         Code == 0x82B3 || Code == 0x82A9 || Code == 0x82CC;
}
constexpr std::size_t MostParticles = 4;

// The final particles of an ending, as they stand in the text.
struct Particles {
  std::array<char, 2 * MostParticles> Bytes{};
  std::uint8_t Size = 0;
  std::string_view view() const { return {Bytes.data(), Size}; }
  void assign(std::string_view Text) {
    Size = static_cast<std::uint8_t>(std::min(Text.size(), Bytes.size()));
    std::memcpy(Bytes.data(), Text.data(), Size);
  }
  bool operator==(const Particles& Other) const { return view() == Other.view(); }
};

// The full-width forms of the half-width katakana 0xA1 to 0xDF.
constexpr std::array<std::uint16_t, 63> FullWidthKana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};

void appendCode(std::string& Out, int Code) {
  if (Code >= 0x100) Out += static_cast<char>(Code >> 8);
  Out += static_cast<char>(Code & 0xFF);
}

// The full-width form of a run of half-width katakana, a voicing mark joined
// to the kana before it where they make one character (ｶﾞ ガ, ﾊﾟ パ, ｳﾞ ヴ).
void appendFullWidth(std::string& Out, std::string_view Run) {
  for (std::size_t I = 0; I < Run.size(); ++I) {
    const auto Kana = static_cast<unsigned char>(Run[I]);
    int Full = FullWidthKana[Kana - 0xA1];
    const int Mark = I + 1 < Run.size() ? static_cast<unsigned char>(Run[I + 1]) : 0;
    if (Mark == 0xDE && ((Kana >= 0xB6 && Kana <= 0xC4) || (Kana >= 0xCA && Kana <= 0xCE))) {
      Full += 1, ++I;
    } else if (Mark == 0xDE && Kana == 0xB3) {
      Full = 0x8394, ++I;
    } else if (Mark == 0xDF && Kana >= 0xCA && Kana <= 0xCE) {
      Full += 2, ++I;
    }
    appendCode(Out, Full);
  }
}

// A finding of the line being walked, as the walk notes it; it is made a
// Finding when it is given. Place and Bytes say where its text is in the line.
struct Noted {
  long long Column;
  RuleKind Rule;
  long long Characters = 0;
  long long Limit = 0;
  int Ending = 0;
  std::uint32_t Place = 0, Bytes = 0;
  int Code = 0;  // grade: the grade code; brackets: the bracket that pairs it; same-ending: the particles' bytes
};

// A finding of the grade rule, as the walk notes it: its column, where its
// kanji is in the line and its grade code.
struct GradeNote {
  std::uint32_t Column;
  std::uint32_t Place;
  int Grade;
};

// A character met in the line: where it starts, its column and code.
struct Met {
  std::uint32_t Place = 0;
  std::uint32_t Column = 0;
  int Code = 0;
};

// A bracket open in the line.
struct Open {
  int Code;
  std::uint32_t Place;
  long long Column;
};

// The sentence under way at one depth of quotation. Its characters are the
// line's counted characters since it began, a quotation's among them.
struct Sentence {
  long long Column = 0;      // of its first counted character, 0 before it
  long long Since = 0;       // the line's counted characters when it began
  long long Commas = 0;
  long long PastLimit = 0;   // the column of the first 読点 past the limit
};

constexpr std::size_t DeepestQuotation = 8;  // deeper ones share the last depth

// What the first byte of a character says of it; Mark is every character
// that opens with 0x81 (marks, brackets, the full-width space, 々), and Other
// the rest of the one-byte characters.
enum class LeadKind : unsigned char { Text, Space, Tab, HalfKana, Voicing, Other, Kana, Kanji, Mark };  // two bytes from Kana on
constexpr std::array<LeadKind, 256> LeadKinds = [] {
  std::array<LeadKind, 256> Kinds{};
  for (int B = 0; B < 256; ++B) {
    LeadKind K = LeadKind::Other;
    if (B >= 0x21 && B <= 0x7E) K = LeadKind::Text;
    if (B == ' ') K = LeadKind::Space;
    if (B == '\t') K = LeadKind::Tab;
    if (B >= 0xA1 && B <= 0xDD) K = LeadKind::HalfKana;
    if (B == 0xDE || B == 0xDF) K = LeadKind::Voicing;
    if ((B >= 0x82 && B <= 0x87) || B == 0xEB || B == 0xEC || (B >= 0xEF && B <= 0xF9)) K = LeadKind::Kana;
    if ((B >= 0x88 && B <= 0x9F) || (B >= 0xE0 && B <= 0xEA) || B == 0xED || B == 0xEE || B >= 0xFA)
      K = LeadKind::Kanji;
    if (B >= 0xFD) K = LeadKind::Other;
    if (B == 0x81) K = LeadKind::Mark;
    Kinds[static_cast<std::size_t>(B)] = K;
  }
  return Kinds;
}();

} // namespace

// What the first walk learns of the whole text.
struct TextTally {
  StyleCounts Styles;
  std::uint64_t Marus = 0, Periods = 0, Tens = 0, Commas = 0;
  bool PeriodFirst = false, CommaFirst = false;  // of each pair, which came first
  bool BrokenPair = false;
  bool LeadAtEnd = false;  // the text (or the piece) ends in a lead byte without its trail
};

static int codeAt(std::string_view Line, std::size_t Pos, std::size_t& Length) {
  const auto Lead = static_cast<unsigned char>(Line[Pos]);
  if (text::isLeadByte(Lead) && Pos + 1 < Line.size()) {
    Length = 2;
    return Lead << 8 | static_cast<unsigned char>(Line[Pos + 1]);
  }
  Length = 1;
  return Lead;
}

// Whether bytes From to To of a line (whole characters) hold any but blanks.
static bool holdsText(std::string_view Line, std::size_t From, std::size_t To) {
  for (std::size_t I = From; I < To; ++I) {
    if (Line[I] == ' ' || Line[I] == '\t') continue;
    if (Line[I] != '\x81' || I + 1 == To || Line[I + 1] != '\x40') return true;
    ++I;
  }
  return false;
}

// What the scan of a line tells of each 64 bytes of it (bit I for byte I).
struct LineBlock {
  std::uint64_t Starts;     // the byte begins a character
  std::uint64_t Leads;      // ... of two bytes (not a lead byte that ends the line)
  std::uint64_t Marks;      // ... whose lead byte is 0x81
  std::uint64_t HighLeads;  // ... whose lead byte is 0x88 or more (the kanji among them)
  long long Before;         // characters of the line before the block
};

// The walk of a text's lines; Tally alone counts, without findings. A line
// is scanned a block at a time first; the walk then takes one by one only the
// characters a rule looks at (the marks, the one-byte characters, and with
// the grade rule the kanji): the others, kana and kanji, are counted in runs
// between them, and the runs of kanji are found from the blocks' bits.
struct Walker {
  const CheckOptions& Options;
  bool Tally;
  TextTally Counts;
  analysis::Style Keep = analysis::Style::Other;
  const kanji::PairGrades* Pairs = nullptr;
  bool LowKanjiFree = true;         // the grades need only the pairs of lead byte 0x88 on
  int MinorMaru = 0, MinorTen = 0;  // the mark of each pair to find, 0 for none
  int MajorMaru = 0, MajorTen = 0;
  bool Runs = false;                // kanji-run or halfwidth-kana is on

  // Across lines: the run of same endings. The tally keeps it too
  // (TrackRuns) for the pieces of a text walked apart, where RunOpen says
  // that nothing has broken the run since the piece began.
  int RunEnding = -1;
  Particles RunParticles;
  long long RunLength = 0;
  bool TrackRuns = false;
  bool RunOpen = true;

  // The lines that are headings, and the next of them.
  std::span<const long long> Headings;
  std::size_t NextHeading = 0;

  // The line being walked.
  std::string_view Line;
  long long LineNumber = 0;
  bool Heading = false;
  std::vector<Noted> Notes;
  std::vector<GradeNote> GradeNotes;  // the grade rule's, in order of column as they are found
  std::vector<Open> Brackets;
  std::size_t Quotations = 0;  // quotation brackets among them
  std::array<Sentence, DeepestQuotation + 1> Sentences{};
  unsigned Waiting = 0;         // the depths whose sentence waits for its first counted character
  long long Counted = 0;        // counted characters of the line so far
  std::vector<std::pair<long long, long long>> Spans;  // the line's sentences: column, characters
  std::vector<LineBlock> Blocks;      // the line's scan
  std::vector<std::uint64_t> Repeats;  // the 々 of each block, for the runs of kanji
  std::size_t MetCount = 0;     // characters of the line so far, the column of the last
  std::size_t Current = 0;      // where the last character met starts
  Met KanaStart;
  long long KanaLength = 0;
  std::uint32_t KanaEnd = 0;
  bool OpenText = false;         // text outside every quotation, not a mark or a blank
  long long Terminated = 0;      // sentences ended outside quotations
  Met LastTerminator;            // the last of them
  bool HasText = false;
  bool LoneLead = false;         // the line ends in a lead byte without its trail

  Walker(const CheckOptions& Options, bool Tally)
      : Options(Options), Tally(Tally),
        Runs(!Tally && (has(Options.Rules, RuleKind::KanjiRun) || has(Options.Rules, RuleKind::HalfwidthKana))) {}

  bool on(RuleKind Rule) const { return !Tally && has(Options.Rules, Rule); }
  std::size_t depth() const { return std::min(Quotations, DeepestQuotation); }
  void note(const Noted& N) { Notes.push_back(N); }
  void breakRun() {
    RunLength = 0;
    RunOpen = false;
  }

  void walkLine(std::string_view Text, long long Number);
  void scanLine();
  void character(std::size_t Place, std::size_t Column);
  void among(std::size_t First, std::size_t Last);
  void mark(const Met& C);
  void beginSentence(std::size_t Depth) {
    Sentences[Depth] = {0, Counted, 0, 0};
    Waiting |= 1u << Depth;
  }
  // A counted character: the first of each sentence that waits for one.
  void counted(std::uint32_t Column) {
    ++Counted;
    if (Waiting) [[unlikely]]
      for (; Waiting; Waiting &= Waiting - 1)
        Sentences[static_cast<std::size_t>(std::countr_zero(Waiting))].Column = Column;
  }
  void grades(std::size_t B);
  void endInner(std::size_t Depth);
  void endSentence(const Met& Terminator);
  void findKanjiRuns();
  void kanjiRun(std::size_t From, std::size_t To);
  void endKanaRun();
  void endLine();
  std::size_t closingOf(int Opening, std::size_t From, long long& Column) const;
  // Where the character before the one at Place starts (there is one).
  std::size_t startBefore(std::size_t Place) const {
    std::size_t B = Place / text::ScanBlockBytes;
    std::uint64_t Bits = Blocks[B].Starts & ((std::uint64_t{1} << (Place % text::ScanBlockBytes)) - 1);
    while (!Bits) Bits = Blocks[--B].Starts;
    return B * text::ScanBlockBytes + 63 - static_cast<std::size_t>(std::countl_zero(Bits));
  }
  // The column of the character at Place.
  std::size_t columnAt(std::size_t Place) const {
    const LineBlock& Block = Blocks[Place / text::ScanBlockBytes];
    const std::uint64_t Below = (std::uint64_t{1} << (Place % text::ScanBlockBytes)) - 1;
    return static_cast<std::size_t>(Block.Before + text::countBits(Block.Starts & Below)) + 1;
  }
  // The character so many steps before the last one met.
  Met back(std::size_t Steps) const {
    std::size_t Place = Current;
    for (std::size_t I = 0; I < Steps; ++I) Place = startBefore(Place);
    std::size_t Length = 0;
    return {static_cast<std::uint32_t>(Place), static_cast<std::uint32_t>(MetCount - Steps),
            codeAt(Line, Place, Length)};
  }
};

void Walker::walkLine(std::string_view Text, long long Number) {
  Line = Text;
  LineNumber = Number;
  while (NextHeading < Headings.size() && Headings[NextHeading] < Number) ++NextHeading;
  Heading = NextHeading < Headings.size() && Headings[NextHeading] == Number;
  Notes.clear();
  GradeNotes.clear();
  Brackets.clear();
  Quotations = 0;
  Counted = 0;
  Waiting = 0;
  beginSentence(0);
  Spans.clear();
  MetCount = 0;
  KanaLength = 0;
  OpenText = HasText = LoneLead = false;
  Terminated = 0;
  scanLine();
  const bool KanjiRuns = on(RuleKind::KanjiRun);
  if (KanjiRuns) Repeats.assign(Blocks.size(), 0);
  // The tally of styles and marks needs only the marks that change them:
  // the terminators, 読点 and brackets; a run of endings, whether a line
  // holds text outside quotations, which the bytes between them outside
  // every quotation tell.
  const bool MarksAlone = Tally;
  std::size_t After = 0;  // the byte after the last mark taken
  for (std::size_t B = 0; B < Blocks.size(); ++B) {
    const LineBlock& Block = Blocks[B];
    std::uint64_t Wanted = Block.Marks;
    if (!MarksAlone) Wanted |= Block.Starts & ~Block.Leads;
    for (; Wanted; Wanted &= Wanted - 1) {
      const auto Bit = static_cast<std::size_t>(std::countr_zero(Wanted));
      const std::size_t Place = B * text::ScanBlockBytes + Bit;
      if (MarksAlone && !isTallied(static_cast<unsigned char>(Line[Place + 1]))) continue;
      const auto Column = static_cast<std::size_t>(Block.Before + text::countBits(Block.Starts & ((std::uint64_t{1} << Bit) - 1))) + 1;
      if (!MarksAlone && Column > MetCount + 1) among(MetCount + 1, Column - 1);
      if (TrackRuns && MarksAlone && Quotations == 0 && !OpenText && holdsText(Line, After, Place))
        HasText = OpenText = true;
      After = Place + 2;
      character(Place, Column);
    }
    if (Pairs) grades(B);
  }
  if (!Blocks.empty() && !MarksAlone) {
    const auto Characters = static_cast<std::size_t>(Blocks.back().Before + text::countBits(Blocks.back().Starts));
    if (Characters > MetCount) among(MetCount + 1, Characters);
  }
  if (TrackRuns && MarksAlone && Quotations == 0 && !OpenText && holdsText(Line, After, Line.size()))
    HasText = OpenText = true;
  if (KanjiRuns) findKanjiRuns();
  endLine();
}

// Scans the line into Blocks, the last block from a copy padded with NULs.
// A lead byte that ends the line is a character of its own (LoneLead); in
// the tally, a lead byte followed by a byte that cannot be its trail is
// error 5.
void Walker::scanLine() {
  constexpr std::size_t Width = text::ScanBlockBytes;
  const std::size_t Count = (Line.size() + Width - 1) / Width;
  Blocks.resize(Count);
  if (Count == 0) return;
  const text::InstructionSet Kind = text::activeInstructionSet();
  const auto* Data = reinterpret_cast<const unsigned char*>(Line.data());
  const std::size_t Whole = Line.size() / Width;
  const unsigned Wants = text::ScanKanji;
  text::ScanCarry Carry;
  std::uint64_t PairCarry = 0;
  std::array<text::BlockMasks, 16> Masks;
  std::array<std::uint64_t, 16> Eighty;
  std::array<unsigned char, Width> Last{};
  std::uint64_t BadAfterLead = 0, PreviousLeads = 0;
  long long Before = 0;
  for (std::size_t B = 0; B < Count; B += Masks.size()) {
    const std::size_t Now = std::min(Masks.size(), Count - B);
    const std::size_t Full = B + Now <= Whole ? Now : Whole - B;
    if (Full) {
      text::scanBlocks(Kind, Data + B * Width, Full, Wants, Carry, Masks.data());
      text::markPairs(Kind, Data + B * Width, Full, -1, 0x81, PairCarry, Eighty.data());
    }
    if (Full < Now) {  // the line's last bytes
      const std::size_t Rest = Line.size() - Whole * Width;
      std::memcpy(Last.data(), Data + Whole * Width, Rest);
      text::scanBlocks(Kind, Last.data(), 1, Wants, Carry, &Masks[Full]);
      text::markPairs(Kind, Last.data(), 1, -1, 0x81, PairCarry, &Eighty[Full]);
      const std::uint64_t In = ~std::uint64_t{0} >> (Width - Rest);
      text::BlockMasks& M = Masks[Full];
      M.Starts &= In, M.Leads &= In, M.HighLeads &= In, M.BadTrails &= In;
    }
    if (B + Now == Count) {  // a lead byte that ends the line
      text::BlockMasks& M = Masks[Now - 1];
      const std::uint64_t End = std::uint64_t{1} << ((Line.size() - 1) % Width);
      if (M.Leads & End) {
        LoneLead = true;
        M.Leads &= ~End, M.HighLeads &= ~End, Eighty[Now - 1] &= ~End;
      }
    }
    for (std::size_t I = 0; I < Now; ++I) {
      const text::BlockMasks& M = Masks[I];
      BadAfterLead |= (M.Leads << 1 | PreviousLeads >> 63) & M.BadTrails;
      PreviousLeads = M.Leads;
      Blocks[B + I] = {M.Starts, M.Leads, M.Leads & Eighty[I], M.HighLeads, Before};
      Before += text::countBits(M.Starts);
    }
  }
  if (Tally && BadAfterLead) Counts.BrokenPair = true;
}

// The two-byte characters of block B above the grade allowed (the table is
// there only when the grade rule runs, in the second walk).
void Walker::grades(std::size_t B) {
  const LineBlock& Block = Blocks[B];
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Line.data());
  for (std::uint64_t Leads = LowKanjiFree ? Block.HighLeads : Block.Leads; Leads; Leads &= Leads - 1) {
    const auto Bit = static_cast<std::size_t>(std::countr_zero(Leads));
    const std::size_t Place = B * text::ScanBlockBytes + Bit;
    const int Grade = Pairs->Grades[static_cast<std::size_t>(Bytes[Place] << 8 | Bytes[Place + 1])];
    if (Grade >= 0 && isAtOrAbove(Grade, Options.MaxGrade + 1)) [[unlikely]] {
      const long long Column = Block.Before + text::countBits(Block.Starts & ((std::uint64_t{1} << Bit) - 1)) + 1;
      GradeNotes.push_back({static_cast<std::uint32_t>(Column), static_cast<std::uint32_t>(Place), Grade});
    }
  }
}

// Characters First to Last (columns) that no rule looks at one by one:
// kana and kanji, each counted.
void Walker::among(std::size_t First, std::size_t Last) {
  counted(static_cast<std::uint32_t>(First));
  Counted += static_cast<long long>(Last - First);
  MetCount = Last;
  HasText = true;
  OpenText |= Quotations == 0;
  if (KanaLength) endKanaRun();
}

// A character that a rule looks at, at Place and Column.
void Walker::character(std::size_t Place, std::size_t Column) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Line.data());
  const unsigned char Lead = Bytes[Place];
  LeadKind Kind = LeadKinds[Lead];
  int Code = Lead;
  if (Kind >= LeadKind::Kana) {
    if (Place + 1 < Line.size()) [[likely]]
      Code = Lead << 8 | Bytes[Place + 1];
    else  // a lead byte that ends the line is a character of its own
      Kind = LeadKind::Other;
  }
  MetCount = Column;
  Current = Place;
  const Met C{static_cast<std::uint32_t>(Place), static_cast<std::uint32_t>(Column), Code};
  switch (Kind) {
  case LeadKind::Kana:
  case LeadKind::Kanji:
  case LeadKind::Text:
  case LeadKind::Other:
    counted(C.Column);
    if (KanaLength) endKanaRun();
    HasText = true;
    OpenText |= Quotations == 0;
    return;
  case LeadKind::HalfKana:
  case LeadKind::Voicing:
    if (Kind == LeadKind::HalfKana) counted(C.Column);
    HasText = true;
    OpenText |= Quotations == 0;
    if (!Runs) return;
    if (KanaLength++ == 0) KanaStart = C;
    KanaEnd = C.Place + 1;
    return;
  case LeadKind::Space:
  case LeadKind::Tab:
    if (Kind == LeadKind::Tab) counted(C.Column);
    if (KanaLength) endKanaRun();
    return;
  case LeadKind::Mark: mark(C); return;
  }
}

// A character that opens with 0x81: a mark, a bracket, the full-width
// space, 々 or a symbol.
void Walker::mark(const Met& C) {
  const int Code = C.Code;
  if (Code != FullSpace) {
    counted(C.Column);
    HasText = true;
  }
  if (KanaLength) endKanaRun();
  if (Code == Repeat && !Repeats.empty())
    Repeats[C.Place / text::ScanBlockBytes] |= std::uint64_t{1} << (C.Place % text::ScanBlockBytes);

  // ． and ， between digits are a decimal point and a thousands separator.
  bool Decimal = false;
  if (Code == Period || Code == Comma) {
    std::size_t NextLength = 0;
    const int Next = C.Place + 2 < Line.size() ? codeAt(Line, C.Place + 2, NextLength) : -1;
    Decimal = isDigit(Next) && MetCount > 1 && isDigit(back(1).Code);
  }
  if (isBracket(Code)) {
    if (isOpening(Code)) {
      Brackets.push_back({Code, C.Place, C.Column});
      if (isQuotation(Code)) {
        ++Quotations;
        beginSentence(depth());
      }
    } else {
      // The bracket it closes, however deep; those above it are left open.
      auto Opening = std::find_if(Brackets.rbegin(), Brackets.rend(),
                                  [&](const Open& O) { return O.Code == Code - 1; });
      if (Opening == Brackets.rend()) {
        if (on(RuleKind::Brackets))
          note({C.Column, RuleKind::Brackets, 0, 0, 0, C.Place, 2, Code - 1});
      } else {
        while (Brackets.size() > static_cast<std::size_t>(Brackets.rend() - Opening)) {
          const Open& Left = Brackets.back();
          if (on(RuleKind::Brackets))
            note({Left.Column, RuleKind::Brackets, 0, 0, 0, Left.Place, 2, Left.Code + 1});
          if (isQuotation(Left.Code)) endInner(depth()), --Quotations;
          Brackets.pop_back();
        }
        if (isQuotation(Code - 1)) endInner(depth()), --Quotations;
        Brackets.pop_back();
      }
    }
  } else if (Quotations == 0 && Code != FullSpace && !analysis::isTerminatorPair(Code >> 8, Code & 0xFF)) {
    OpenText = true;
  }

  const bool Terminator = (Code == Maru || Code == Question || Code == Bang || Code == Period) && !Decimal;
  const bool Mark = (Code == Maru || Code == Period || Code == Ten || Code == Comma) && !Decimal;
  if ((Code == Ten || Code == Comma) && !Decimal &&
      !(Options.IsListComma && !Tally && Options.IsListComma(LineNumber, C.Column))) {
    Sentence& S = Sentences[depth()];
    if (++S.Commas == Options.MaxCommas + 1) S.PastLimit = C.Column;
  }
  // The 句点 and 読点 of each pair: counted by the first walk, and those of
  // the mark the text uses less found by the second.
  if (Mark && Tally) {
    TextTally& T = Counts;
    if (Code == Maru && ++T.Marus == 1 && T.Periods) T.PeriodFirst = true;
    if (Code == Period && ++T.Periods == 1 && !T.Marus) T.PeriodFirst = true;
    if (Code == Ten && ++T.Tens == 1 && T.Commas) T.CommaFirst = true;
    if (Code == Comma && ++T.Commas == 1 && !T.Tens) T.CommaFirst = true;
  } else if (Mark && on(RuleKind::MixedMarks) && (Code == MinorMaru || Code == MinorTen)) {
    const bool IsMaru = Code == Maru || Code == Period;
    const std::uint64_t Uses = Code == Maru ? Counts.Marus : Code == Period ? Counts.Periods
                             : Code == Ten ? Counts.Tens : Counts.Commas;
    const std::uint64_t Others = Code == Maru ? Counts.Periods : Code == Period ? Counts.Marus
                               : Code == Ten ? Counts.Commas : Counts.Tens;
    note({C.Column, RuleKind::MixedMarks, static_cast<long long>(Uses), static_cast<long long>(Others), 0,
          C.Place, 2, IsMaru ? MajorMaru : MajorTen});
  }
  if (Terminator) {
    if (Quotations) {
      endInner(depth());
      beginSentence(depth());
    } else {
      endSentence(C);
    }
  }
}

// The sentence inside a quotation at a depth ends: at a terminator, at its
// closing bracket or at the end of the line.
void Walker::endInner(std::size_t Depth) {
  Sentence& S = Sentences[Depth];
  if (on(RuleKind::Commas) && S.Commas > Options.MaxCommas)
    note({S.PastLimit, RuleKind::Commas, S.Commas, Options.MaxCommas});
  S.Commas = 0;
  Waiting &= ~(1u << Depth);
}

// A sentence of the text ends at a terminator outside every quotation.
void Walker::endSentence(const Met& Terminator) {
  Sentence& S = Sentences[0];
  ++Terminated;
  LastTerminator = Terminator;
  Spans.emplace_back(S.Column, Counted - S.Since);
  if (on(RuleKind::Commas) && S.Commas > Options.MaxCommas)
    note({S.PastLimit, RuleKind::Commas, S.Commas, Options.MaxCommas});
  beginSentence(0);

  // The ending: the four characters before the terminator, those of the
  // final particles before them set aside.
  std::size_t Particles = 0;
  const std::size_t Before = MetCount - 1;  // characters of the line before the terminator
  while (Particles < MostParticles && Particles < Before && isFinalParticle(back(Particles + 1).Code))
    ++Particles;
  const std::size_t Window = std::min<std::size_t>(4, Before - Particles);
  const std::uint32_t End = Particles ? back(Particles).Place : Terminator.Place;
  const std::uint32_t Start = Window ? back(Particles + Window).Place : End;
  const int Ending = analysis::classifyEnding(Line.substr(Start, End - Start));
  const analysis::Style Style = analysis::endingStyle(Ending);

  long long EndingColumn = 0;
  if (Tally) {
    if (Style != analysis::Style::Other) {
      if (Counts.Styles.First == analysis::Style::Other) Counts.Styles.First = Style;
      (Style == analysis::Style::Plain ? Counts.Styles.Plain : Counts.Styles.Polite) += 1;
    }
    if (!TrackRuns) return;
  } else {
    EndingColumn =
        (Particles ? back(Particles).Column : Terminator.Column) - text::charCount(analysis::endingName(Ending));
    if (on(RuleKind::Style) && Style != analysis::Style::Other && Keep != analysis::Style::Other &&
        Style != Keep)
      note({EndingColumn, RuleKind::Style, 0, 0, Ending});
  }

  const std::string_view Tail = Line.substr(End, Terminator.Place - End);
  if (Ending == analysis::EndingCategoryCount - 1 || Heading) {  // その他 makes no run, nor a heading
    breakRun();
  } else if (RunLength > 0 && Ending == RunEnding && Tail == RunParticles.view()) {
    if (++RunLength == Options.MaxSameEnding + 1 && on(RuleKind::SameEnding))
      note({EndingColumn, RuleKind::SameEnding, RunLength, Options.MaxSameEnding, Ending,
            static_cast<std::uint32_t>(End), static_cast<std::uint32_t>(Tail.size())});
  } else {
    if (RunLength > 0) RunOpen = false;
    RunEnding = Ending;
    RunParticles.assign(Tail);
    RunLength = 1;
  }
}

// The runs of kanji (々 among them) of the line longer than the limit, from
// the blocks' bits: a byte is set when it is a byte of a character whose
// lead byte may be a kanji's, and a run of more than the limit sets more than
// twice as many bytes in a row; only such runs are looked at character by
// character.
void Walker::findKanjiRuns() {
  constexpr std::size_t Width = text::ScanBlockBytes;
  const auto Limit = static_cast<std::size_t>(Options.MaxKanjiRun);
  const std::size_t Bits = 2 * (Limit + 1);  // the bytes of a run one past the limit
  auto bytesOf = [&](std::size_t B) {
    if (B >= Blocks.size()) return std::uint64_t{0};
    const std::uint64_t Lead = Blocks[B].HighLeads | Repeats[B];
    const std::uint64_t Carried = B && ((Blocks[B - 1].HighLeads | Repeats[B - 1]) >> 63);
    return Lead | Lead << 1 | Carried;
  };
  std::size_t Done = 0;  // runs are looked at up to here
  std::uint64_t This = bytesOf(0);
  for (std::size_t B = 0; B < Blocks.size(); ++B) {
    const std::uint64_t Next = bytesOf(B + 1);
    std::uint64_t Long = This;  // bytes that begin Bits set bytes in a row (up to 64)
    if (Bits <= Width) {
      unsigned __int128 Window = static_cast<unsigned __int128>(Next) << 64 | This;
      std::size_t Have = 1;
      for (; Have * 2 <= Bits; Have *= 2) Window &= Window >> Have;
      if (Have < Bits) Window &= Window >> (Bits - Have);
      Long = static_cast<std::uint64_t>(Window);
    }
    for (; Long; Long &= Long - 1) {
      const std::size_t From = B * Width + static_cast<std::size_t>(std::countr_zero(Long));
      if (From < Done) continue;
      // The run goes on to the first byte not set (there is one past the line).
      std::size_t E = From / Width;
      std::uint64_t Unset = ~bytesOf(E) & (~std::uint64_t{0} << (From % Width));
      while (!Unset) Unset = ~bytesOf(++E);
      const std::size_t To = E * Width + static_cast<std::size_t>(std::countr_zero(Unset));
      Done = To;
      kanjiRun(From, std::min(To, Line.size()));
    }
    This = Next;
  }
}

// Bytes From to To of the line hold characters whose lead bytes may be
// those of kanji: the runs of true kanji among them longer than the limit
// are findings, an allowed word in a run taken out of it (the kanji on each
// side of it are runs of their own).
void Walker::kanjiRun(std::size_t From, std::size_t To) {
  std::size_t Length = 0;
  for (std::size_t Pos = From; Pos < To;) {
    while (Pos < To && !isKanji(codeAt(Line, Pos, Length))) Pos += 2;
    std::size_t End = Pos;
    while (End < To && isKanji(codeAt(Line, End, Length))) End += 2;
    if (End - Pos > 2 * static_cast<std::size_t>(Options.MaxKanjiRun)) {
      const std::string_view Run = Line.substr(Pos, End - Pos);
      const auto Column = static_cast<long long>(columnAt(Pos));
      std::size_t PieceStart = 0;
      auto piece = [&](std::size_t A, std::size_t Z) {
        const auto Kanji = static_cast<long long>((Z - A) / 2);
        if (Kanji > Options.MaxKanjiRun)
          note({Column + static_cast<long long>(A / 2), RuleKind::KanjiRun, Kanji, Options.MaxKanjiRun, 0,
                static_cast<std::uint32_t>(Pos + A), static_cast<std::uint32_t>(Z - A)});
      };
      for (std::size_t At = 0; At < Run.size();) {
        std::size_t Word = 0;
        for (const std::string& Allowed : Options.KanjiRunAllow)
          if (Allowed.size() > Word && Run.substr(At).starts_with(Allowed)) Word = Allowed.size();
        if (Word) {
          piece(PieceStart, At);
          At += Word + (Word & 1);
          PieceStart = At;
        } else {
          At += 2;
        }
      }
      piece(PieceStart, Run.size());
    }
    Pos = End;
  }
}

void Walker::endKanaRun() {
  if (on(RuleKind::HalfwidthKana))
    note({KanaStart.Column, RuleKind::HalfwidthKana, KanaLength, 0, 0, KanaStart.Place,
          KanaEnd - KanaStart.Place});
  KanaLength = 0;
}

void Walker::endLine() {
  if (KanaLength) endKanaRun();
  // A bracket left open ends with its line.
  while (!Brackets.empty()) {
    const Open& Left = Brackets.back();
    if (on(RuleKind::Brackets))
      note({Left.Column, RuleKind::Brackets, 0, 0, 0, Left.Place, 2, Left.Code + 1});
    if (isQuotation(Left.Code)) endInner(depth()), --Quotations;
    Brackets.pop_back();
  }
  // A line of quotations alone is one sentence, of no style.
  const bool QuotationLine = HasText && !OpenText;
  if (QuotationLine) {
    const long long Column = Spans.empty() ? Sentences[0].Column : Spans.front().first;
    Spans.assign(1, {Column, Counted});
  }
  // Text with no sentence of its own (a title, a quotation) breaks a run of
  // endings; an empty line does not.
  if (HasText && (QuotationLine || Terminated == 0 || Heading)) breakRun();
  if (Tally) return;

  if (on(RuleKind::Length))
    for (const auto& [Column, Characters] : Spans)
      if (Characters > Options.MaxLength)
        note({Column, RuleKind::Length, Characters, Options.MaxLength});

  // Text after the last terminator, past the brackets that close and the
  // blanks that follow it, and past quotations that close in the line: a
  // speech after the narration (…と言った。「行こう」) is a sentence of its own,
  // its 」 standing for the 。.
  if (on(RuleKind::Period) && Terminated && !QuotationLine && !Heading) {
    long long Column = LastTerminator.Column;
    std::size_t Length = 0;
    for (std::size_t Pos = LastTerminator.Place + 2; Pos < Line.size(); Pos += Length) {
      const int Code = codeAt(Line, Pos, Length);
      ++Column;
      if (isBlank(Code) || (isBracket(Code) && !isOpening(Code)) ||
          analysis::isTerminatorPair(Code >> 8, Code & 0xFF))
        continue;
      if (isQuotation(Code)) {
        const std::size_t Close = closingOf(Code, Pos + Length, Column);
        if (Close != std::string_view::npos) {
          Pos = Close, Length = 2;
          continue;
        }
      }
      note({Column, RuleKind::Period, 0, 0, 0, static_cast<std::uint32_t>(Pos)});
      break;
    }
  }
}

// Where the bracket that closes the one opened by Opening stands, looking
// from From on in the line, brackets of the same pair nested within it;
// npos when none does. Column is moved on to the closing bracket's.
std::size_t Walker::closingOf(int Opening, std::size_t From, long long& Column) const {
  long long Depth = 1, Columns = 0;
  std::size_t Length = 0;
  for (std::size_t Pos = From; Pos < Line.size(); Pos += Length) {
    const int Code = codeAt(Line, Pos, Length);
    ++Columns;
    if (Code == Opening) ++Depth;
    if (Code == Opening + 1 && --Depth == 0) {
      Column += Columns;
      return Pos;
    }
  }
  return std::string_view::npos;
}

// Reads the lines of a text, or of a piece of one whose first line is
// First, into a walker; the errors that a line shows are noted, to be
// raised at the end of the first walk: 5, or 62 where the reader's last line
// ends in a lead byte (LeadAtEnd: for a piece, only the text's last piece
// ends the text). Gives the lines read.
template <typename PerLine>
static long long walkLines(host::InputFile& File, Walker& W, long long First, PerLine After) {
  std::string Spill;
  long long Number = First;
  for (; !host::atEnd(File); ++Number) {
    const std::string_view Line = host::readTextLine(File, Spill);
    W.walkLine(Line, Number);
    // A lead byte that ends the line has lost its trail byte: to the end
    // of the text, error 62, which comes first, as in the paragraph reader;
    // to the line's end, error 5, as a trail byte that cannot be one.
    if (W.LoneLead) (File.Ended ? W.Counts.LeadAtEnd : W.Counts.BrokenPair) = true;
    After(W);
  }
  return Number - First;
}

// Whether a piece's lines are plain: each ends at a CR (an LF after it going
// with it), and no NUL, Ctrl-Z or LF of its own is among them.
static bool plainLines(std::string_view Piece) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Piece.data());
  const std::size_t Size = Piece.size();
  if (Size == 0 || Size > host::MaxLineBytes) return Size == 0;
  // A piece starts a line: an LF there is one of its own.
  bool Other = Bytes[0] == '\n' || Bytes[0] == 0 || Bytes[0] == 0x1A;
  std::size_t I = 1;
#ifdef __SSE2__
  __m128i Found = _mm_setzero_si128();
  for (; I + 16 <= Size; I += 16) {
    const __m128i These = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + I));
    const __m128i Before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + I - 1));
    const __m128i LoneLf = _mm_andnot_si128(_mm_cmpeq_epi8(Before, _mm_set1_epi8('\r')),
                                            _mm_cmpeq_epi8(These, _mm_set1_epi8('\n')));
    Found = _mm_or_si128(Found, _mm_or_si128(LoneLf, _mm_or_si128(_mm_cmpeq_epi8(These, _mm_setzero_si128()),
                                                                   _mm_cmpeq_epi8(These, _mm_set1_epi8(0x1A)))));
  }
  Other |= _mm_movemask_epi8(Found) != 0;
#endif
  for (; I < Size; ++I)
    Other |= (Bytes[I] == '\n' && Bytes[I - 1] != '\r') || Bytes[I] == 0 || Bytes[I] == 0x1A;
  return !Other;
}

// walkLines over a piece's bytes: its lines split at each CR where they are
// plain, else read as readTextLine reads them.
template <typename PerLine>
static long long walkPiece(std::string_view Piece, Walker& W, long long First, PerLine After) {
  if (!plainLines(Piece)) {
    host::InputFile Reader = host::openBytes(Piece);
    return walkLines(Reader, W, First, After);
  }
  long long Number = First;
  for (std::size_t Pos = 0; Pos < Piece.size(); ++Number) {
    const auto* Return = static_cast<const char*>(std::memchr(Piece.data() + Pos, '\r', Piece.size() - Pos));
    const std::size_t End = Return ? static_cast<std::size_t>(Return - Piece.data()) : Piece.size();
    std::size_t Next = Return ? End + 1 : End;
    const bool WithLf = Next < Piece.size() && Piece[Next] == '\n';
    Next += WithLf;
    W.walkLine(Piece.substr(Pos, End - Pos), Number);
    // The reader meets the end after a last line but for one that a CR LF ends.
    if (W.LoneLead) (Next == Piece.size() && !WithLf ? W.Counts.LeadAtEnd : W.Counts.BrokenPair) = true;
    After(W);
    Pos = Next;
  }
  return Number - First;
}

static void raiseTallyErrors(const TextTally& Counts) {
  if (Counts.LeadAtEnd) text::raiseError(62);
  if (Counts.BrokenPair) text::raiseError(5);
}

static void giveNotes(Walker& W, Finding& F, FindingSink& Out) {
  auto give = [&](const Noted& N) {
    F.Line = W.LineNumber;
    F.Column = N.Column;
    F.Rule = N.Rule;
    F.Characters = N.Characters;
    F.Limit = N.Limit;
    F.Ending = N.Ending;
    F.Expected = N.Rule == RuleKind::Style ? W.Keep : analysis::Style::Other;
    F.StyleGiven = N.Rule == RuleKind::Style && W.Options.Style != StyleChoice::Auto;
    F.Text.assign(W.Line.substr(N.Place, N.Bytes));
    F.Other.clear();
    F.GradeCode = 0;
    F.Fixable = false;
    switch (N.Rule) {
    case RuleKind::Grade: F.GradeCode = N.Code; break;
    case RuleKind::Brackets: appendCode(F.Other, N.Code); break;
    case RuleKind::MixedMarks:
      appendCode(F.Other, N.Code);
      F.Fixable = true;
      F.Mend = {N.Column, 1, F.Other};
      break;
    case RuleKind::HalfwidthKana:
      F.Fixable = true;
      F.Mend.Column = N.Column;
      F.Mend.Characters = N.Characters;
      F.Mend.Replacement.clear();
      appendFullWidth(F.Mend.Replacement, F.Text);
      break;
    default: break;
    }
    Out.take(F);
  };
  // No two notes of a line share a column and a rule, so the order is whole
  // without a stable sort; the grades, which can be most of them, come in
  // order and are merged as they are given.
  std::sort(W.Notes.begin(), W.Notes.end(), [](const Noted& A, const Noted& B) {
    return A.Column != B.Column ? A.Column < B.Column : A.Rule < B.Rule;
  });
  auto N = W.Notes.begin();
  for (const GradeNote& G : W.GradeNotes) {
    for (; N != W.Notes.end() && (N->Column != G.Column ? N->Column < G.Column : N->Rule < RuleKind::Grade); ++N)
      give(*N);
    give({G.Column, RuleKind::Grade, 0, W.Options.MaxGrade, 0, G.Place, 2, G.Grade});
  }
  for (; N != W.Notes.end(); ++N) give(*N);
}

// Where a piece of the text begins: the number of its first line and the
// run of same endings that comes into it.
struct Seam {
  long long Line = 1;
  long long RunLength = 0;
  int RunEnding = -1;
  Particles RunParticles;
  std::uint64_t Place = 0;  // where the piece starts in a text read in pieces at once
};

// The counts of the text so far, and where the next piece begins, after a
// piece whose walker tallied Lines lines (in order of the text).
static void joinTally(TextTally& Total, Seam& At, const Walker& W, long long Lines) {
  const TextTally& Piece = W.Counts;
  if (Total.Styles.First == analysis::Style::Other) Total.Styles.First = Piece.Styles.First;
  Total.Styles.Plain += Piece.Styles.Plain;
  Total.Styles.Polite += Piece.Styles.Polite;
  if (Total.Marus + Total.Periods == 0) Total.PeriodFirst = Piece.PeriodFirst;
  if (Total.Tens + Total.Commas == 0) Total.CommaFirst = Piece.CommaFirst;
  Total.Marus += Piece.Marus;
  Total.Periods += Piece.Periods;
  Total.Tens += Piece.Tens;
  Total.Commas += Piece.Commas;
  // A lead byte at the end of a piece that another follows ends a line, not the text.
  Total.BrokenPair |= Piece.BrokenPair || Total.LeadAtEnd;
  Total.LeadAtEnd = Piece.LeadAtEnd;
  At.Line += Lines;
  // A run the piece kept from its start goes on from the one coming in when
  // it has the same ending; one broken in the piece starts afresh.
  if (!W.RunOpen) {
    At.RunEnding = W.RunEnding, At.RunParticles = W.RunParticles, At.RunLength = W.RunLength;
  } else if (W.RunLength > 0) {
    const bool Goes = At.RunLength > 0 && At.RunEnding == W.RunEnding && At.RunParticles == W.RunParticles;
    At.RunLength = Goes ? At.RunLength + W.RunLength : W.RunLength;
    At.RunEnding = W.RunEnding, At.RunParticles = W.RunParticles;
  }
}

// A walker that starts a piece: the lines that follow At.
static void startPiece(Walker& W, const Seam& At) {
  if (W.Tally) W.Counts = TextTally{};
  W.RunEnding = At.RunEnding;
  W.RunParticles = At.RunParticles;
  W.RunLength = At.RunLength;
  W.RunOpen = true;
}

// What a thread of a walk in pieces holds: the batch of pieces it walks.
struct Slot {
  host::PieceBatch Batch;
  std::size_t Index = 0;  // of the batch, from 0
  std::exception_ptr Error;
};

// Walks the batches of pieces of a text on up to Threads threads, the
// calling one among them: Fill(S) reads the next batch into S (false when
// none is left), one thread at a time, in the order of the text; Work(S)
// walks it, on any thread; Join(S) takes what it found, one at a time, the
// batches in the order of the text. At most Slots.size() batches are under
// way; a text of one batch takes no thread. An error of a batch is raised
// after the batches before it are joined, and no later one is.
template <typename SlotKind, typename FillFrom, typename WorkOn, typename JoinOf>
static void runBatches(std::vector<SlotKind>& Slots, int Threads, const std::function<bool()>& More, FillFrom Fill,
                       WorkOn Work, JoinOf Join) {
  const std::size_t Count = Slots.size();
  std::mutex Reading, Joining;
  std::condition_variable Freed;
  std::size_t Taken = 0;    // batches read (Reading)
  bool ReadAll = false;     // (Reading)
  std::exception_ptr ReadError;
  std::size_t Joined = 0;   // (Joining)
  std::vector<char> Ready(Count, 0);  // the slot's batch is walked (Joining)
  bool Joiner = false;      // a thread is joining (Joining)
  std::exception_ptr Failure;  // (Joining)
  std::vector<std::thread> Helpers;
  std::function<void()> walk = [&] {
    for (;;) {
      SlotKind* S = nullptr;
      {
        std::lock_guard Hold(Reading);
        if (ReadAll) return;
        {
          std::unique_lock Wait(Joining);
          Freed.wait(Wait, [&] { return Failure || Joined + Count > Taken; });
          if (Failure) {
            ReadAll = true;
            return;
          }
        }
        S = &Slots[Taken % Count];
        try {
          if (!Fill(*S)) ReadAll = true;
        } catch (...) {
          ReadError = std::current_exception();
          ReadAll = true;
        }
        if (ReadAll) return;
        S->Index = Taken++;
        try {  // helpers once there is more than one batch; as many as the system gives
          if (Taken == 1 && More())
            for (int I = 1; I < Threads; ++I) Helpers.emplace_back(walk);
        } catch (const std::system_error&) {
        }
      }
      try {
        Work(*S);
      } catch (...) {
        S->Error = std::current_exception();
      }
      std::unique_lock Hold(Joining);
      Ready[S->Index % Count] = 1;
      if (Joiner) continue;  // the thread joining takes it in turn
      Joiner = true;
      while (!Failure && Ready[Joined % Count]) {
        SlotKind& T = Slots[Joined % Count];
        Hold.unlock();
        std::exception_ptr Error = std::exchange(T.Error, nullptr);
        try {
          if (Error) std::rethrow_exception(Error);
          Join(T);
        } catch (...) {
          Error = std::current_exception();
        }
        Hold.lock();
        if (Error) Failure = Error;
        Ready[Joined % Count] = 0;
        ++Joined;
        Freed.notify_all();
      }
      Joiner = false;
    }
  };
  struct JoinHelpers {  // every helper ends, whatever ends the walk
    std::vector<std::thread>& Threads;
    ~JoinHelpers() {
      for (std::thread& T : Threads) T.join();
    }
  } Ending{Helpers};
  walk();
  // The helpers end once the batches are read; each batch is joined before.
  for (std::thread& T : Helpers) T.join();
  Helpers.clear();
  if (Failure) std::rethrow_exception(Failure);
  if (ReadError) std::rethrow_exception(ReadError);
}

// The batches of the first walk: pieces enough that handing them to a
// thread costs little beside their walk.
constexpr std::size_t TallyBatch = 8;

// A slot of the first walk: its walker, and what it tallied of each piece.
struct TallySlot : Slot {
  bool EndsText = false;  // a Ctrl-Z in its bytes ends the text
  std::optional<Walker> W;
  std::vector<TextTally> Counts;
  struct Runs {
    bool Open;
    int Ending;
    figures::Particles Particles;
    long long Length;
  };
  std::vector<Runs> RunOf;
  std::vector<long long> Lines;
};

// The first walk, over the pieces of the text (on Threads threads) and what
// is left after them: the text's counts, and the seam of each piece (the
// last for the rest, if any).
// The batches of pieces under way at once on so many threads.
static std::size_t batchesUnderWay(int Threads) { return static_cast<std::size_t>(std::max(1, Threads)) + 1; }


static TextTally tallyPieces(host::InputFile& File, const CheckOptions& Options, bool Runs, int Threads,
                             std::size_t Bytes, std::vector<Seam>& Seams, std::vector<host::PieceBatch>& Batches,
                             bool& ReadAtOnce) {
  TextTally Total;
  Seam At;
  Seams.clear();
  std::vector<TallySlot> Slots(batchesUnderWay(Threads));
  // A text of a file read byte for byte is read by every thread at once, a
  // batch each from seam to seam; any other by one reader in turn.
  const std::uint64_t Length = Threads > 1 ? host::pieceLength(File).value_or(0) : 0;
  const std::vector<std::uint64_t> Starts = Length ? host::batchStarts(File, TallyBatch * Bytes) : std::vector<std::uint64_t>{};
  const bool AtOnce = ReadAtOnce = !Starts.empty();
  host::LinePieces Pieces(File, Bytes);
  std::size_t NextBatch = 0;
  bool Ended = false;  // a batch joined ended the text (Ctrl-Z)
  // Each piece's results go through a walker that joinTally reads.
  Walker Joined(Options, true);
  auto more = [&] { return AtOnce ? Starts.size() > 1 : !Pieces.done(); };
  auto fill = [&](TallySlot& S) {
    if (!AtOnce) return Pieces.next(S.Batch, TallyBatch);
    if (NextBatch == Starts.size()) return false;
    ++NextBatch;  // the batch S.Index
    return true;
  };
  auto work = [&](TallySlot& S) {
    if (AtOnce) {
      const std::size_t K = S.Index;
      S.EndsText = host::readBatch(File, Starts[K], K + 1 < Starts.size() ? Starts[K + 1] : Length, Bytes, S.Batch);
    }
    if (!S.W) {
      S.W.emplace(Options, true);
      S.W->TrackRuns = Runs;
    }
    const std::size_t N = S.Batch.Ends.size();
    S.Counts.resize(N);
    S.RunOf.resize(N);
    S.Lines.resize(N);
    for (std::size_t I = 0; I < N; ++I) {
      startPiece(*S.W, Seam{});
      S.Lines[I] = walkPiece(S.Batch.piece(I), *S.W, 1, [](Walker&) {});
      S.Counts[I] = S.W->Counts;
      S.RunOf[I] = {S.W->RunOpen, S.W->RunEnding, S.W->RunParticles, S.W->RunLength};
    }
  };
  auto join = [&](TallySlot& S) {
    if (Ended) return;  // past the text's end
    for (std::size_t I = 0; I < S.Batch.Ends.size(); ++I) {
      if (AtOnce) At.Place = Starts[S.Index] + (I ? S.Batch.Ends[I - 1] : 0);
      Seams.push_back(At);
      Joined.Counts = S.Counts[I];
      Joined.RunOpen = S.RunOf[I].Open;
      Joined.RunEnding = S.RunOf[I].Ending;
      Joined.RunParticles = S.RunOf[I].Particles;
      Joined.RunLength = S.RunOf[I].Length;
      joinTally(Total, At, Joined, S.Lines[I]);
    }
    if (AtOnce) At.Place = Starts[S.Index] + (S.Batch.Ends.empty() ? 0 : S.Batch.Ends.back());
    Ended = S.EndsText;
  };
  runBatches(Slots, Threads, more, fill, work, join);
  for (TallySlot& S : Slots) Batches.push_back(std::move(S.Batch));
  if (AtOnce) {
    Seams.push_back(At);  // where the last piece ends
  } else if (Pieces.restLeft()) {
    Seams.push_back(At);
    Walker W(Options, true);
    W.TrackRuns = Runs;
    host::InputFile Rest = Pieces.rest();
    const long long Lines = walkLines(Rest, W, 1, [](Walker&) {});
    joinTally(Total, At, W, Lines);
  }
  return Total;
}

static TextTally tallyText(host::InputFile& File, const CheckOptions& Options) {
  Walker W(Options, true);
  walkLines(File, W, 1, [](Walker&) {});
  raiseTallyErrors(W.Counts);
  return W.Counts;
}

StyleCounts countReaderStyles(host::InputFile& File, int Threads) {
  if (Threads <= 1) return tallyText(File, CheckOptions{}).Styles;
  std::vector<Seam> Seams;
  std::vector<host::PieceBatch> Batches;
  bool AtOnce = false;
  const TextTally Counts = tallyPieces(File, CheckOptions{}, false, Threads, CheckPieceBytes, Seams, Batches, AtOnce);
  raiseTallyErrors(Counts);
  return Counts.Styles;
}

// The walker keeps a reference to its options.
static const CheckOptions TallyOptions;

StyleTally::StyleTally() : W(std::make_unique<Walker>(TallyOptions, true)) {}
StyleTally::~StyleTally() = default;

void StyleTally::line(std::string_view Line, bool EndsText) {
  W->walkLine(Line, ++Number);
  if (W->LoneLead) (EndsText ? W->Counts.LeadAtEnd : W->Counts.BrokenPair) = true;
}

StyleCounts StyleTally::finish() {
  raiseTallyErrors(W->Counts);
  return W->Counts.Styles;
}

// Sets a walker up for the second walk: the findings, the text's counts known.
static void setUpFindings(Walker& W, const TextTally& Counts, const kanji::GradeTable& Table) {
  const CheckOptions& Options = W.Options;
  W.Counts = Counts;
  if (Options.Style == StyleChoice::Plain) W.Keep = analysis::Style::Plain;
  if (Options.Style == StyleChoice::Polite) W.Keep = analysis::Style::Polite;
  if (Options.Style == StyleChoice::Auto && Counts.Styles.Plain + Counts.Styles.Polite > 0)
    W.Keep = analysis::styleVerdict(Counts.Styles.Plain, Counts.Styles.Polite, Counts.Styles.First).Majority;
  // Of 。 and ．, and of 、 and ，, the one used less; on a tie the one that came second.
  if (Counts.Marus && Counts.Periods) {
    const bool PeriodLess = Counts.Periods < Counts.Marus ||
                            (Counts.Periods == Counts.Marus && !Counts.PeriodFirst);
    W.MinorMaru = PeriodLess ? Period : Maru;
    W.MajorMaru = PeriodLess ? Maru : Period;
  }
  if (Counts.Tens && Counts.Commas) {
    const bool CommaLess = Counts.Commas < Counts.Tens ||
                           (Counts.Commas == Counts.Tens && !Counts.CommaFirst);
    W.MinorTen = CommaLess ? Comma : Ten;
    W.MajorTen = CommaLess ? Ten : Comma;
  }
  if (has(Options.Rules, RuleKind::Grade)) {
    W.Pairs = &kanji::sharedPairGrades(Table);
    W.LowKanjiFree = kanji::lowLeadsHoldNoKanji(*W.Pairs);
  }
}

void checkText(host::InputFile& File, const CheckOptions& Options, const kanji::GradeTable& Table,
               FindingSink& Out, std::span<const long long> Headings) {
  const TextTally Counts = tallyText(File, Options);
  Walker W(Options, false);
  setUpFindings(W, Counts, Table);
  W.Headings = Headings;
  host::rewind(File);
  Finding F;
  walkLines(File, W, 1, [&](Walker& Line) { giveNotes(Line, F, Out); });
}

// A slot of the second walk: its walker and its findings.
struct FindingSlot : Slot {
  std::size_t Count = 0;  // the pieces of its batch, where each thread reads its own
  std::optional<Walker> W;
  std::unique_ptr<PieceFindings> Found;
  std::size_t Findings = 0;  // of the batch
  Finding F;
};

// The findings a batch of the second walk aims at, so that the text of
// those of the batches under way keeps the memory small: a piece holds about
// 2,000 where most kanji are one.
constexpr std::size_t BatchFindings = 2048;

void checkTextInPieces(host::InputFile& File, const CheckOptions& Options, const kanji::GradeTable& Table,
                       const std::function<std::unique_ptr<PieceFindings>()>& Make, int Threads,
                       std::size_t Bytes) {
  std::vector<Seam> Seams;
  std::vector<host::PieceBatch> Batches;  // the first walk's room, for the second
  bool AtOnce = false;                    // each thread reads its pieces: Seams has their places, and their end
  const TextTally Counts =
      tallyPieces(File, Options, has(Options.Rules, RuleKind::SameEnding), Threads, Bytes, Seams, Batches, AtOnce);
  raiseTallyErrors(Counts);
  Walker Ready(Options, false);
  setUpFindings(Ready, Counts, Table);
  host::rewind(File);
  std::vector<FindingSlot> Slots(batchesUnderWay(Threads));
  for (std::size_t I = 0; I < Slots.size(); ++I) {
    Slots[I].Found = Make();
    if (I < Batches.size()) Slots[I].Batch = std::move(Batches[I]);
  }
  host::LinePieces Pieces(File, Bytes);
  auto seamOf = [&](std::size_t Piece) -> const Seam& {
    // A text that is not as the first walk read it.
    if (Piece >= Seams.size()) text::raiseError(text::ChangedWhileRead);
    return Seams[Piece];
  };
  // As many pieces a batch as keep its findings about BatchFindings, from
  // those of the pieces so far.
  std::atomic<std::size_t> PiecesJoined = 0, FindingsJoined = 0;
  const std::size_t PieceCount = AtOnce ? Seams.size() - 1 : 0;
  std::size_t NextPiece = 0;
  auto more = [&] { return AtOnce ? PieceCount > 1 : !Pieces.done(); };
  auto fill = [&](FindingSlot& S) {
    const std::size_t Found = FindingsJoined.load(std::memory_order_relaxed);
    const std::size_t Walked = PiecesJoined.load(std::memory_order_relaxed);
    std::size_t Most = TallyBatch;
    if (Walked == 0) Most = 1;
    else if (Found) Most = std::clamp<std::size_t>(BatchFindings * Walked / Found, 1, TallyBatch);
    if (!AtOnce) return Pieces.next(S.Batch, Most);
    if (NextPiece == PieceCount) return false;
    S.Batch.First = NextPiece;
    S.Count = std::min(Most, PieceCount - NextPiece);
    NextPiece += S.Count;
    return true;
  };
  auto work = [&](FindingSlot& S) {
    if (AtOnce) {
      const std::uint64_t From = Seams[S.Batch.First].Place;
      host::readBytes(File, From, Seams[S.Batch.First + S.Count].Place, S.Batch);
      for (std::size_t I = 1; I <= S.Count; ++I)
        S.Batch.Ends.push_back(static_cast<std::size_t>(Seams[S.Batch.First + I].Place - From));
    }
    if (!S.W) S.W.emplace(Ready);
    Walker& W = *S.W;
    S.Findings = 0;
    struct Counting final : FindingSink {
      PieceFindings& Out;
      std::size_t& Count;
      Counting(PieceFindings& Out, std::size_t& Count) : Out(Out), Count(Count) {}
      void take(const Finding& F) override {
        ++Count;
        Out.take(F);
      }
    } Out(*S.Found, S.Findings);
    for (std::size_t I = 0; I < S.Batch.Ends.size(); ++I) {
      const Seam& At = seamOf(S.Batch.First + I);
      startPiece(W, At);
      walkPiece(S.Batch.piece(I), W, At.Line, [&](Walker& Line) { giveNotes(Line, S.F, Out); });
    }
  };
  auto join = [&](FindingSlot& S) {
    S.Found->give();
    PiecesJoined.fetch_add(S.Batch.Ends.size(), std::memory_order_relaxed);
    FindingsJoined.fetch_add(S.Findings, std::memory_order_relaxed);
  };
  runBatches(Slots, Threads, more, fill, work, join);
  if (!AtOnce && Pieces.restLeft()) {
    const Seam& At = seamOf(PiecesJoined.load());
    Walker W(Ready);
    startPiece(W, At);
    host::InputFile Rest = Pieces.rest();
    PieceFindings& Found = *Slots[0].Found;
    Finding F;
    walkLines(Rest, W, At.Line, [&](Walker& Line) {
      giveNotes(Line, F, Found);
      Found.give();
    });
  }
}

std::vector<Finding> checkText(host::InputFile& File, const CheckOptions& Options,
                               const kanji::GradeTable& Table, std::span<const long long> Headings) {
  struct Gather final : FindingSink {
    std::vector<Finding> Found;
    void take(const Finding& F) override { Found.push_back(F); }
  } All;
  checkText(File, Options, Table, All, Headings);
  return std::move(All.Found);
}

static const char* styleName(analysis::Style S) {
  return S == analysis::Style::Plain ? "常体" : S == analysis::Style::Polite ? "敬体" : "その他";
}

// Appends a text of a finding in UTF-8 as encodeText gives it: each code
// through the table of UTF-8 forms, but for a text with a foreign code, a
// line end or a lead byte at its end, which goes the long way.
static void appendUtf8(std::string& Out, std::string_view Sjis, const text::ForeignCharacters* Foreign) {
  const std::uint32_t* const Forms = text::utf8Forms();
  const std::size_t Start = Out.size();
  for (std::size_t I = 0; std::endian::native == std::endian::little && I < Sjis.size();) {
    const auto Byte = static_cast<unsigned char>(Sjis[I]);
    unsigned Code = Byte;
    if (Byte < 0x80 && Byte != '\r' && Byte != '\n') {
      Out += static_cast<char>(Byte);
      if (++I == Sjis.size()) return;
      continue;
    }
    if (text::isLeadByte(Byte)) {
      const unsigned char Trail = I + 1 < Sjis.size() ? static_cast<unsigned char>(Sjis[I + 1]) : 0;
      if (!Trail || text::isForeignCode(Byte, Trail)) break;
      Code = Byte << 8 | Trail;
    } else if (Byte == '\r' || Byte == '\n') {
      break;
    }
    const std::uint32_t Form = Forms[Code];
    char Bytes[4];
    std::memcpy(Bytes, &Form, 4);
    Out.append(Bytes, Form >> 24);
    I += Code >= 0x100 ? 2 : 1;
    if (I == Sjis.size()) return;
  }
  if (Sjis.empty()) return;
  Out.resize(Start);
  text::TextEncoder Encoder;
  Encoder.Form.Encoding = text::TextEncoding::Utf8;
  Encoder.Foreign = Foreign;
  text::encodeText(Encoder, Sjis, Out);
}

std::string findingText(std::string_view Sjis, const text::ForeignCharacters* Foreign) {
  std::string Out;
  appendUtf8(Out, Sjis, Foreign);
  return Out;
}

static void appendNumber(std::string& Out, long long N) {
  char Digits[24];
  const auto End = std::to_chars(Digits, Digits + sizeof Digits, N).ptr;
  Out.append(Digits, End);
}

// What follows the kanji in the grade rule's message, for each grade code
// (0 to 7) and limit (0 to 6), made once: 」は2年の漢字です（上限1年）.
static const std::string& gradeMessageTail(int GradeCode, long long Limit) {
  static const std::array<std::string, 8 * 7> Tails = [] {
    std::array<std::string, 8 * 7> Made;
    for (int Code = 0; Code < 8; ++Code)
      for (int Most = 0; Most < 7; ++Most) {
        std::string& Out = Made[static_cast<std::size_t>(Code * 7 + Most)];
        Out += "」は";
        if (Code == 0) {
          Out += "小学校で習わない漢字です";
        } else if (Code == 7) {
          Out += "とても難しい漢字です";
        } else {
          appendNumber(Out, Code);
          Out += "年の漢字です";
        }
        Out += "（上限";
        appendNumber(Out, Most);
        Out += "年）";
      }
    return Made;
  }();
  return Tails[static_cast<std::size_t>(GradeCode * 7 + Limit)];
}

// Appends a text of the program's, its length known as it is built.
template <std::size_t N> static void add(std::string& Out, const char (&Text)[N]) { Out.append(Text, N - 1); }

void appendFindingMessage(std::string& Out, const Finding& F, const text::ForeignCharacters* Foreign) {
  auto text = [&](std::string_view Sjis) { appendUtf8(Out, Sjis, Foreign); };
  switch (F.Rule) {
  case RuleKind::Length:
    add(Out, "文が長すぎます（");
    appendNumber(Out, F.Characters);
    add(Out, "文字、上限");
    appendNumber(Out, F.Limit);
    add(Out, "文字）");
    return;
  case RuleKind::Style:
    add(Out, "文体が混じっています（「");
    text(analysis::endingName(F.Ending));
    add(Out, "」は");
    Out += styleName(analysis::endingStyle(F.Ending));
    Out += F.StyleGiven ? "、指定は" : "、本文は";
    Out += styleName(F.Expected);
    add(Out, "）");
    return;
  case RuleKind::Grade:
    add(Out, "「");
    text(F.Text);
    if (F.GradeCode >= 0 && F.GradeCode <= 7 && F.Limit >= 0 && F.Limit <= 6) {
      Out += gradeMessageTail(F.GradeCode, F.Limit);
      return;
    }
    add(Out, "」は");
    if (F.GradeCode == 0) {
      add(Out, "小学校で習わない漢字です");
    } else if (F.GradeCode == 7) {
      add(Out, "とても難しい漢字です");
    } else {
      appendNumber(Out, F.GradeCode);
      add(Out, "年の漢字です");
    }
    add(Out, "（上限");
    appendNumber(Out, F.Limit);
    add(Out, "年）");
    return;
  case RuleKind::Commas:
    add(Out, "読点が");
    appendNumber(Out, F.Characters);
    add(Out, "つあります（上限");
    appendNumber(Out, F.Limit);
    add(Out, "つ）");
    return;
  case RuleKind::KanjiRun:
    add(Out, "漢字が");
    appendNumber(Out, F.Characters);
    add(Out, "字続いています（「");
    text(F.Text);
    add(Out, "」、上限");
    appendNumber(Out, F.Limit);
    add(Out, "字）");
    return;
  case RuleKind::SameEnding:
    add(Out, "「");
    text(analysis::endingName(F.Ending));
    text(F.Text);
    add(Out, "」で終わる文が");
    appendNumber(Out, F.Characters);
    add(Out, "つ続いています（上限");
    appendNumber(Out, F.Limit);
    add(Out, "つ）");
    return;
  case RuleKind::HalfwidthKana:
    add(Out, "半角カタカナ「");
    text(F.Text);
    add(Out, "」は全角の「");
    text(F.Mend.Replacement);
    add(Out, "」にします");
    return;
  case RuleKind::Brackets:
    if (isOpening(static_cast<unsigned char>(F.Text[0]) << 8 | static_cast<unsigned char>(F.Text[1]))) {
      text(F.Text);
      add(Out, "が閉じていません（この行に");
      text(F.Other);
      add(Out, "がありません）");
    } else {
      text(F.Text);
      add(Out, "に対応する");
      text(F.Other);
      add(Out, "がありません");
    }
    return;
  case RuleKind::MixedMarks:
    Out += F.Text == "\x81\x42" || F.Text == "\x81\x44" ? "句点に「" : "読点に「";
    text(F.Text);
    add(Out, "」と「");
    text(F.Other);
    add(Out, "」が混じっています（「");
    text(F.Other);
    add(Out, "」にそろえます：「");
    text(F.Text);
    add(Out, "」");
    appendNumber(Out, F.Characters);
    add(Out, "回、「");
    text(F.Other);
    add(Out, "」");
    appendNumber(Out, F.Limit);
    add(Out, "回）");
    return;
  case RuleKind::Period:
    add(Out, "句点のない文で行が終わっています（文末に「。」を打ちます）");
    return;
  case RuleKind::DoubledParticle:
  case RuleKind::RaDropping:
  case RuleKind::RepeatedWord:
  case RuleKind::DoubledConjunction:
  case RuleKind::DoubledGa:
  case RuleKind::Redundant:
  case RuleKind::DoubleNegative:
  case RuleKind::WeakPhrase:
    Out += F.Note;
    return;
  case RuleKind::Count: break;
  }
}

std::string findingMessage(const Finding& Found, const text::ForeignCharacters* Foreign) {
  std::string Out;
  appendFindingMessage(Out, Found, Foreign);
  return Out;
}

void FirstOfEachKanji::take(const Finding& Found) {
  if (Found.Rule == RuleKind::Grade && !Seen.insert(Found.Text).second) return;
  Out.take(Found);
}

} // namespace figures
