// text/blockScan.cpp: the byte classes of a block are found by the form at
// hand (one byte at a time, or 16 or 32 bytes at a time); what follows from
// them (which bytes start a character, which trail bytes close a terminator)
// is the same bit arithmetic for every form.
#include "text/blockScan.h"

#include <array>
#include <utility>

#ifdef VERDAX_X86
#include <immintrin.h>
#endif

namespace text {

namespace {

// The classes of every byte of a block, before the character boundaries are known.
struct ByteClasses {
  // Judged by value alone: a byte in these ranges may still be the trail of the character before
  // it, so this mask means nothing until findTrails has sorted the leads from the trails.
  std::uint64_t LeadRange = 0;  // 0x81-0x9F, 0xE0-0xFC
  std::uint64_t Is81 = 0;
  // These trail values count only straight after a lead 0x81. Standing alone, 0x42 is the letter
  // B, so finishBlock ANDs the mask with the bytes that follow such a lead.
  std::uint64_t TerminatorTrail = 0;  // 0x42, 0x44, 0x48, 0x49
  std::uint64_t Is40 = 0;
  std::uint64_t Returns = 0, Feeds = 0, Controls = 0, Spaces = 0, Voicing = 0, Nuls = 0;
  // A subset of LeadRange that leaves out 0x81-0x87. Like LeadRange it still holds trail bytes of
  // the same values, which finishBlock takes away.
  std::uint64_t HighLeadRange = 0;  // 0x88-0x9F, 0xE0-0xFC
  // Values below 0x40, 0x7F, and 0xFD-0xFF. The mask goes out unfiltered, so a set bit tells of
  // the byte's value and not that the byte stands in a trail's place.
  std::uint64_t BadTrails = 0;
  // For the scripts: the bytes that lead them and the trail bytes that
  // finish them after each lead byte, and the one-byte letters and kana.
  std::uint64_t Is82 = 0, Is83 = 0;
  std::uint64_t HiraganaTrail = 0;  // after 0x82: 0x9F-0xF1
  std::uint64_t KatakanaTrail = 0;  // after 0x83: 0x40-0x96
  std::uint64_t LetterTrail = 0;    // after 0x82: 0x60-0x79, 0x81-0x9A
  std::uint64_t Hiragana81 = 0;     // after 0x81: 0x54, 0x55
  std::uint64_t Katakana81 = 0;     // after 0x81: 0x52, 0x53, 0x5B
  std::uint64_t Mark81 = 0;         // after 0x81: 0x58-0x5A
  std::uint64_t Comma81 = 0;        // after 0x81: 0x41, 0x43
  // Holds for one-byte characters only: 0x41 is also a trail value, so finishBlock keeps just the
  // bytes that are neither lead nor trail. HalfKana is treated in the same way.
  std::uint64_t AsciiLetter = 0;    // A-Z, a-z
  std::uint64_t HalfKana = 0;       // 0xA6-0xDF
};

constexpr std::uint64_t EvenBits = 0x5555555555555555ULL;
constexpr std::uint64_t OddBits = ~EvenBits;

// The trail bytes of a block, from its lead-range bytes and whether its
// first byte is a trail. In a run of lead-range bytes the bytes at an odd
// distance from the run's first byte are trails, and so is the byte after
// a run of odd length. Adding a run's lowest bit clears the run and sets the
// bit after it, which tells the runs that start on even bits from the others.
constexpr std::uint64_t findTrails(std::uint64_t LeadRange, std::uint64_t FirstIsTrail) {
  // FirstIsTrail is 0 or 1, so it touches byte 0 alone. A byte already claimed by the last lead of
  // the block before cannot lead a character, even when its value lies in the lead range; a run
  // then starts at byte 1 at the earliest.
  const std::uint64_t Leadish = LeadRange & ~FirstIsTrail;
  // A run's first byte is a lead-range byte with none just below it. Runs are at least one clear
  // bit apart, so the carry of each addition below stops in the gap and never reaches the next
  // run.
  const std::uint64_t RunStarts = Leadish & ~(Leadish << 1);
  // For the bytes 81 81 41, Leadish is 011 in binary and the run starts on bit 0: the sum is 100,
  // EvenRuns 011 and EvenAfter 100. Of these only bit 1 is odd, so the second 81 is a trail and
  // the 41 stands alone.
  const std::uint64_t EvenSum = Leadish + (RunStarts & EvenBits);
  const std::uint64_t EvenRuns = Leadish & ~EvenSum;
  const std::uint64_t EvenAfter = EvenSum & ~Leadish;
  // Runs starting on odd bits take the same path with the parities swapped. When a run reaches bit
  // 63 the carry drops off the top of the word, and the byte after it is left to the next block
  // through ScanCarry.
  const std::uint64_t OddSum = Leadish + (RunStarts & OddBits);
  const std::uint64_t OddRuns = Leadish & ~EvenRuns;
  const std::uint64_t OddAfter = OddSum & ~Leadish;
  // A run that starts on an even bit has its trails on odd bits, and the other way round. With
  // three lead-range bytes at 0-2, the trails are bytes 1 and 3, the last being the byte after the
  // run. FirstIsTrail is put back here because Leadish dropped it.
  return ((EvenRuns | EvenAfter) & OddBits) | ((OddRuns | OddAfter) & EvenBits) | FirstIsTrail;
}

// Inlined into each form's loop, whose target it takes.
[[gnu::always_inline]] inline BlockMasks finishBlock(const ByteClasses& Classes, ScanCarry& Carry,
                                                     ScriptMasks* Scripts) {
  BlockMasks Masks;
  // Carry must hold what the block just before this one left, so the blocks of a text go through
  // here in order, without gaps. Everything below rests on Trails.
  const std::uint64_t Trails = findTrails(Classes.LeadRange, Carry.Trail);
  Masks.Starts = ~Trails;
  Masks.Leads = Classes.LeadRange & ~Trails;
  // 0x81 is a valid trail value too. In 82 81 the second byte is a trail, and without this filter
  // the byte after it would be taken for the trail of an 0x81 character.
  const std::uint64_t Lead81 = Classes.Is81 & ~Trails;
  // Moves each lead 0x81 onto the byte behind it. The shift loses bit 63, which returns as bit 0
  // of the next block through Carry.Lead81, so a character split between two blocks is still
  // found.
  const std::uint64_t After81 = Lead81 << 1 | Carry.Lead81;
  // The bit falls on the trail byte, not on the lead: for 81 42 at offsets 10 and 11, bit 11 is
  // set. The same holds for FullSpaces.
  Masks.Terminators = Classes.TerminatorTrail & After81;
  Masks.FullSpaces = Classes.Is40 & After81;
  // These one-byte masks are passed on by value, without a look at the character boundaries. A
  // caller that needs whole characters has Starts to combine them with, for instance for 0xDE or
  // 0xDF, which are also valid trail values.
  Masks.Returns = Classes.Returns;
  Masks.Feeds = Classes.Feeds;
  Masks.Controls = Classes.Controls;
  Masks.Spaces = Classes.Spaces;
  Masks.Voicing = Classes.Voicing;
  Masks.Nuls = Classes.Nuls;
  Masks.HighLeads = Classes.HighLeadRange & ~Trails;
  Masks.BadTrails = Classes.BadTrails;
  const std::uint64_t Lead82 = Classes.Is82 & ~Trails, Lead83 = Classes.Is83 & ~Trails;
  // Scripts is null when the caller wants no script masks; the carries below are kept up either
  // way.
  if (Scripts) {
    const std::uint64_t After82 = Lead82 << 1 | Carry.Lead82, After83 = Lead83 << 1 | Carry.Lead83;
    // Bytes that are a character by themselves. In 83 41 the 41 is a trail, so it counts as
    // katakana and not as the letter A.
    const std::uint64_t Singles = ~Trails & ~Classes.LeadRange;
    // A two-byte character is marked on its trail byte and a one-byte character on its only byte,
    // so each character gives at most one bit in a mask and counting bits counts characters.
    Scripts->Hiragana = (Classes.HiraganaTrail & After82) | (Classes.Hiragana81 & After81);
    Scripts->Katakana = (Classes.KatakanaTrail & After83) | (Classes.Katakana81 & After81) |
                        (Classes.HalfKana & Singles);
    Scripts->Letters = (Classes.LetterTrail & After82) | (Classes.AsciiLetter & Singles);
    Scripts->KanjiMarks = Classes.Mark81 & After81;
    Scripts->Commas = Classes.Comma81 & After81;
  }
  // The carries are replaced only now, after their old values have been used above. A lead at byte
  // 63 makes byte 0 of the next block a trail; a trail at byte 63 leaves 0, since Leads holds no
  // trails.
  Carry.Trail = Masks.Leads >> 63;
  Carry.Lead81 = Lead81 >> 63;
  // When the scripts were not asked for, Is82 and Is83 are empty and 0 is carried. A scan
  // continued with other Wanted flags would therefore miss a script character split at that
  // border.
  Carry.Lead82 = Lead82 >> 63;
  Carry.Lead83 = Lead83 >> 63;
  return Masks;
}

// One byte at a time, through a table of each byte's classes.
enum : std::uint32_t {
  // One bit for each field of ByteClasses, so that a single table entry can hold every class of a
  // byte. 0x42, for one, is at once a terminator trail, a katakana trail and a letter.
  ClassLead = 1,
  Class81 = 2,
  ClassTerminator = 4,
  Class40 = 8,
  ClassReturn = 16,
  ClassFeed = 32,
  ClassControl = 64,
  ClassSpace = 128,
  ClassVoicing = 256,
  ClassNul = 512,
  ClassHighLead = 1024,
  ClassBadTrail = 2048,
  Class82 = 1 << 12,
  Class83 = 1 << 13,
  ClassHiraganaTrail = 1 << 14,
  ClassKatakanaTrail = 1 << 15,
  ClassLetterTrail = 1 << 16,
  ClassHiragana81 = 1 << 17,
  ClassKatakana81 = 1 << 18,
  ClassMark81 = 1 << 19,
  ClassComma81 = 1 << 20,
  ClassAsciiLetter = 1 << 21,
  ClassHalfKana = 1 << 22,
  // Bits 12 to 22, which are exactly Class82 to ClassHalfKana. A script class added outside this
  // range would be neither asked for nor reached in classifyScalar.
  ClassScripts = 0x7FF000,
};
// Worked out at compile time. The ranges must stay equal to those in VERDAX_CLASSIFY_PIECE, or the
// scalar and the vector forms would give different masks for the same text.
constexpr std::array<std::uint32_t, 256> makeClassTable() {
  std::array<std::uint32_t, 256> Table{};
  for (int B = 0; B < 256; ++B) {
    std::uint32_t C = 0;
    // The gap 0xA0-0xDF is left out because the half-width kana there are one-byte characters;
    // taking them as leads would shift every boundary after them.
    if ((B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC))
      C |= ClassLead;
    if (B == 0x81)
      C |= Class81;
    if (B == 0x42 || B == 0x44 || B == 0x48 || B == 0x49)
      C |= ClassTerminator;
    if (B == 0x40)
      C |= Class40;
    if (B == '\r')
      C |= ClassReturn;
    if (B == '\n')
      C |= ClassFeed;
    if (B < 0x20)
      C |= ClassControl;
    if (B == 0x20)
      C |= ClassSpace;
    if (B == 0xDE || B == 0xDF)
      C |= ClassVoicing;
    if (B == 0)
      C |= ClassNul;
    // Differs from ClassLead only in starting at 0x88 instead of 0x81. Each high lead must also be
    // a lead, since finishBlock removes trails found from the lead range alone.
    if ((B >= 0x88 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC))
      C |= ClassHighLead;
    if (B < 0x40 || B == 0x7F || B >= 0xFD)
      C |= ClassBadTrail;
    if (B == 0x82)
      C |= Class82;
    if (B == 0x83)
      C |= Class83;
    if (B >= 0x9F && B <= 0xF1)
      C |= ClassHiraganaTrail;
    if (B >= 0x40 && B <= 0x96)
      C |= ClassKatakanaTrail;
    // Two stretches of 26 values each, capitals and small letters. They are kept apart because
    // 0x7A-0x80 between them are not letters.
    if ((B >= 0x60 && B <= 0x79) || (B >= 0x81 && B <= 0x9A))
      C |= ClassLetterTrail;
    if (B == 0x54 || B == 0x55)
      C |= ClassHiragana81;
    if (B == 0x52 || B == 0x53 || B == 0x5B)
      C |= ClassKatakana81;
    if (B >= 0x58 && B <= 0x5A)
      C |= ClassMark81;
    if (B == 0x41 || B == 0x43)
      C |= ClassComma81;
    if ((B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z'))
      C |= ClassAsciiLetter;
    if (B >= 0xA6 && B <= 0xDF)
      C |= ClassHalfKana;
    Table[static_cast<std::size_t>(B)] = C;
  }
  return Table;
}
constexpr std::array<std::uint32_t, 256> ClassTable = makeClassTable();

// Gives the same classes as the vector forms for one block of ScanBlockBytes bytes. A class that
// Wanted does not name stays all zero, and so do the masks made from it; the lead range is always
// found, as no character boundary can be told without it.
ByteClasses classifyScalar(const unsigned char* Block, unsigned Wanted) {
  // The classes that Wanted asks for.
  std::uint32_t Asked = ClassLead;
  // Is81 is needed by three requests, because each looks for trail bytes that count only after a
  // lead 0x81. Leaving one out here would empty its masks without any error.
  if (Wanted & (ScanTerminators | ScanFullSpaces | ScanScripts))
    Asked |= Class81;
  if (Wanted & ScanTerminators)
    Asked |= ClassTerminator;
  if (Wanted & ScanFullSpaces)
    Asked |= Class40;
  if (Wanted & ScanLineEnds)
    Asked |= ClassReturn | ClassFeed;
  if (Wanted & ScanControls)
    Asked |= ClassControl;
  if (Wanted & ScanBlanks)
    Asked |= ClassSpace | ClassVoicing;
  if (Wanted & ScanNuls)
    Asked |= ClassNul;
  if (Wanted & ScanKanji)
    Asked |= ClassHighLead | ClassBadTrail;
  if (Wanted & ScanScripts)
    Asked |= ClassScripts;
  ByteClasses Classes;
  for (unsigned I = 0; I < ScanBlockBytes; ++I) {
    // Masking the table entry once with Asked replaces a test of Wanted for every byte and class.
    const std::uint64_t C = ClassTable[Block[I]] & Asked;
    const std::uint64_t Bit = std::uint64_t{1} << I;
    // Passes over bytes with no class asked for, which leaves all masks as they are.
    if (!C)
      continue;
    Classes.LeadRange |= (C & ClassLead) ? Bit : 0;
    Classes.Is81 |= (C & Class81) ? Bit : 0;
    Classes.TerminatorTrail |= (C & ClassTerminator) ? Bit : 0;
    Classes.Is40 |= (C & Class40) ? Bit : 0;
    Classes.Returns |= (C & ClassReturn) ? Bit : 0;
    Classes.Feeds |= (C & ClassFeed) ? Bit : 0;
    Classes.Controls |= (C & ClassControl) ? Bit : 0;
    Classes.Spaces |= (C & ClassSpace) ? Bit : 0;
    Classes.Voicing |= (C & ClassVoicing) ? Bit : 0;
    Classes.Nuls |= (C & ClassNul) ? Bit : 0;
    Classes.HighLeadRange |= (C & ClassHighLead) ? Bit : 0;
    Classes.BadTrails |= (C & ClassBadTrail) ? Bit : 0;
    // Without ScanScripts, Asked holds no script bit, so the eleven updates below are skipped for
    // every byte.
    if (!(C & ClassScripts))
      continue;
    Classes.Is82 |= (C & Class82) ? Bit : 0;
    Classes.Is83 |= (C & Class83) ? Bit : 0;
    Classes.HiraganaTrail |= (C & ClassHiraganaTrail) ? Bit : 0;
    Classes.KatakanaTrail |= (C & ClassKatakanaTrail) ? Bit : 0;
    Classes.LetterTrail |= (C & ClassLetterTrail) ? Bit : 0;
    Classes.Hiragana81 |= (C & ClassHiragana81) ? Bit : 0;
    Classes.Katakana81 |= (C & ClassKatakana81) ? Bit : 0;
    Classes.Mark81 |= (C & ClassMark81) ? Bit : 0;
    Classes.Comma81 |= (C & ClassComma81) ? Bit : 0;
    Classes.AsciiLetter |= (C & ClassAsciiLetter) ? Bit : 0;
    Classes.HalfKana |= (C & ClassHalfKana) ? Bit : 0;
  }
  return Classes;
}

// Marks each byte equal to Last whose neighbour just before is First; a negative First lets any
// byte stand before it. It compares raw bytes and knows nothing of characters, so a match may
// begin on a trail byte. Carry is 1 when the byte before Data is First, else 0.
void markPairsScalar(const unsigned char* Data, std::size_t Blocks, int First, unsigned char Last,
                     std::uint64_t& Carry, std::uint64_t* Out) {
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    std::uint64_t IsLast = 0, IsFirst = 0;
    for (unsigned I = 0; I < ScanBlockBytes; ++I) {
      // The byte is widened to int for the comparison, so a negative First equals no byte and
      // IsFirst stays 0.
      IsLast |= std::uint64_t{Data[I] == Last} << I;
      IsFirst |= std::uint64_t{Data[I] == First} << I;
    }
    // With no first byte to look for, Carry is neither read nor written.
    if (First < 0) {
      Out[B] = IsLast;
      continue;
    }
    // With First 0x82 and Last 0xA0 found at offsets 10 and 11, IsFirst has bit 10, the shift
    // moves it to bit 11, and there it meets IsLast. A First at byte 63 goes on to the next block
    // in Carry.
    Out[B] = IsLast & (IsFirst << 1 | Carry);
    Carry = IsFirst >> 63;
  }
}

// Each form marks up to eight tails, into Out or (Add) besides what it holds.
void markTailsScalar(const unsigned char* Data, std::size_t Blocks, const ByteTail* Tails,
                     std::size_t Count, bool Add, std::uint64_t* Out) {
  // A tail may begin before the block, or even before Data, as there is no carry here. The caller
  // must therefore have up to TailLength - 1 readable bytes in front of Data that hold the text
  // before it.
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    std::uint64_t Marks = 0;
    // The index is signed so that I - Back can go below 0 at the start of a block and reach the
    // bytes in front of it.
    for (std::ptrdiff_t I = 0; I < static_cast<std::ptrdiff_t>(ScanBlockBytes); ++I)
      for (std::size_t T = 0; T < Count; ++T) {
        // Bytes runs backwards from the end of the tail: Bytes[0] is its last byte and Bytes[1]
        // the one before. A negative entry allows any byte. The tail 82 B7 is thus written 0xB7,
        // 0x82, then negatives.
        const int* Want = Tails[T].Bytes;
        if (Want[0] >= 0 && Data[I] != Want[0]) continue;  // most bytes end no tail
        bool Ends = true;
        // The test for a negative entry comes first, so the byte at a place left open is not even
        // read.
        for (std::ptrdiff_t Back = 1; Back < static_cast<std::ptrdiff_t>(TailLength); ++Back)
          Ends &= Want[Back] < 0 || Data[I - Back] == Want[Back];
        Marks |= std::uint64_t{Ends} << I;
      }
    Out[B] = Add ? Out[B] | Marks : Marks;
  }
}

#ifdef VERDAX_X86

using ScanFunction = void (*)(const unsigned char*, std::size_t, ScanCarry&, BlockMasks*, ScriptMasks*);

// The classes that Wanted asks for of the Width bytes at Piece, ORed into
// Classes at bit Shift. One text for both widths: the macro's arguments name
// the intrinsics of the vector width (a lambda would not take the target of
// the function it stands in). Each class is a compare or two and one
// movemask; a class not asked for costs nothing. A lead-range byte is one
// that lies at most 0x1E above 0x81 or 0x1C above 0xE0, unsigned.
// Inside VERDAX_CLASSIFY_PIECE, with its intrinsics: the bytes of Of that
// lie in [Low, Low + Span] (at most Span above Low, unsigned), and a
// vector's movemask at the piece's place.
#define VERDAX_WITHIN(SUB, MIN, EQ, SET1, Of, Low, Span)                                          \
  EQ(MIN(SUB(Of, SET1(static_cast<char>(Low))), SET1(static_cast<char>(Span))),                  \
     SUB(Of, SET1(static_cast<char>(Low))))
// The cast through unsigned matters for 32-byte vectors: their movemask is an int whose top bit is
// byte 31, and widening it directly would spread that bit over the upper half of the mask.
// Widening before the shift keeps the bits of pieces placed at 16 or above.
#define VERDAX_MASK(MOVEMASK, Vector, Shift)                                                       \
  (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(Vector))) << (Shift))

// SSE2 and AVX2 have no unsigned "at most" for bytes, so min(x, Span) == x stands in. 0x9F - 0x81
// is 0x1E and passes; 0xA0 gives 0x1F and fails; 0x40 wraps round to 0xBF and fails. ORing one bit
// in joins values that differ only there: 0xDE and 0xDF by 1, 0x41 and 0x43 by 2, capitals and
// small letters by 0x20. The macro uses the names Classes and Wanted of the function around it,
// and Wanted must be a compile-time constant.
#define VERDAX_CLASSIFY_PIECE(LOAD, SET1, SUB, MIN, EQ, OR, MOVEMASK, Piece, Shift)                \
  do {                                                                                             \
    const auto Bytes = LOAD(Piece);                                                                \
    const auto Lead1 = SUB(Bytes, SET1(static_cast<char>(0x81)));                                  \
    const auto Lead2 = SUB(Bytes, SET1(static_cast<char>(0xE0)));                                  \
    Classes.LeadRange |= (static_cast<std::uint64_t>(static_cast<unsigned>(                        \
                              MOVEMASK(OR(EQ(MIN(Lead1, SET1(static_cast<char>(0x1E))), Lead1),    \
                                          EQ(MIN(Lead2, SET1(static_cast<char>(0x1C))), Lead2))))) \
                          << (Shift));                                                             \
    if constexpr ((Wanted & (ScanTerminators | ScanFullSpaces | ScanScripts)) != 0)                \
      Classes.Is81 |= (static_cast<std::uint64_t>(static_cast<unsigned>(                           \
                           MOVEMASK(EQ(Bytes, SET1(static_cast<char>(0x81))))))                    \
                       << (Shift));                                                                \
    if constexpr ((Wanted & ScanTerminators) != 0)                                                 \
      Classes.TerminatorTrail |= (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(       \
                                      OR(OR(EQ(Bytes, SET1(0x42)), EQ(Bytes, SET1(0x44))),         \
                                         OR(EQ(Bytes, SET1(0x48)), EQ(Bytes, SET1(0x49)))))))      \
                                  << (Shift));                                                     \
    if constexpr ((Wanted & ScanFullSpaces) != 0)                                                  \
      Classes.Is40 |=                                                                              \
          (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(EQ(Bytes, SET1(0x40)))))      \
           << (Shift));                                                                            \
    if constexpr ((Wanted & ScanLineEnds) != 0) {                                                  \
      Classes.Returns |=                                                                           \
          (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(EQ(Bytes, SET1('\r')))))      \
           << (Shift));                                                                            \
      Classes.Feeds |=                                                                             \
          (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(EQ(Bytes, SET1('\n')))))      \
           << (Shift));                                                                            \
    }                                                                                              \
    if constexpr ((Wanted & ScanControls) != 0)                                                    \
      Classes.Controls |= (static_cast<std::uint64_t>(static_cast<unsigned>(                       \
                               MOVEMASK(EQ(MIN(Bytes, SET1(static_cast<char>(0x1F))), Bytes))))    \
                           << (Shift));                                                            \
    if constexpr ((Wanted & ScanBlanks) != 0) {                                                    \
      Classes.Spaces |=                                                                            \
          (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(EQ(Bytes, SET1(0x20)))))      \
           << (Shift));                                                                            \
      Classes.Voicing |= (static_cast<std::uint64_t>(static_cast<unsigned>(                        \
                              MOVEMASK(EQ(OR(Bytes, SET1(1)), SET1(static_cast<char>(0xDF))))))    \
                          << (Shift));                                                             \
    }                                                                                              \
    if constexpr ((Wanted & ScanNuls) != 0)                                                        \
      Classes.Nuls |=                                                                              \
          (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(EQ(Bytes, SET1(0)))))         \
           << (Shift));                                                                            \
    if constexpr ((Wanted & ScanKanji) != 0) { \
      const auto High = SUB(Bytes, SET1(static_cast<char>(0x88))); \
      Classes.HighLeadRange |= (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(OR(EQ(MIN(High, SET1(static_cast<char>(0x17))), High), EQ(MIN(Lead2, SET1(static_cast<char>(0x1C))), Lead2))))) << (Shift)); \
      const auto Top = SUB(Bytes, SET1(static_cast<char>(0xFD))); \
      Classes.BadTrails |= (static_cast<std::uint64_t>(static_cast<unsigned>(MOVEMASK(OR(OR(EQ(MIN(Bytes, SET1(static_cast<char>(0x3F))), Bytes), EQ(Bytes, SET1(0x7F))), EQ(MIN(Top, SET1(static_cast<char>(2))), Top))))) << (Shift)); \
    } \
    if constexpr ((Wanted & ScanScripts) != 0) { \
      Classes.Is82 |= VERDAX_MASK(MOVEMASK, EQ(Bytes, SET1(static_cast<char>(0x82))), Shift); \
      Classes.Is83 |= VERDAX_MASK(MOVEMASK, EQ(Bytes, SET1(static_cast<char>(0x83))), Shift); \
      Classes.HiraganaTrail |= VERDAX_MASK(MOVEMASK, VERDAX_WITHIN(SUB, MIN, EQ, SET1, Bytes, 0x9F, 0xF1 - 0x9F), Shift); \
      Classes.KatakanaTrail |= VERDAX_MASK(MOVEMASK, VERDAX_WITHIN(SUB, MIN, EQ, SET1, Bytes, 0x40, 0x96 - 0x40), Shift); \
      Classes.LetterTrail |= VERDAX_MASK(MOVEMASK, OR(VERDAX_WITHIN(SUB, MIN, EQ, SET1, Bytes, 0x60, 0x19), VERDAX_WITHIN(SUB, MIN, EQ, SET1, Bytes, 0x81, 0x19)), Shift); \
      Classes.Hiragana81 |= VERDAX_MASK(MOVEMASK, EQ(OR(Bytes, SET1(1)), SET1(0x55)), Shift); \
      Classes.Katakana81 |= VERDAX_MASK(MOVEMASK, OR(EQ(OR(Bytes, SET1(1)), SET1(0x53)), EQ(Bytes, SET1(0x5B))), Shift); \
      Classes.Mark81 |= VERDAX_MASK(MOVEMASK, VERDAX_WITHIN(SUB, MIN, EQ, SET1, Bytes, 0x58, 2), Shift); \
      Classes.Comma81 |= VERDAX_MASK(MOVEMASK, EQ(OR(Bytes, SET1(2)), SET1(0x43)), Shift); \
      Classes.AsciiLetter |= VERDAX_MASK(MOVEMASK, VERDAX_WITHIN(SUB, MIN, EQ, SET1, OR(Bytes, SET1(0x20)), 0x61, 0x19), Shift); \
      Classes.HalfKana |= VERDAX_MASK(MOVEMASK, VERDAX_WITHIN(SUB, MIN, EQ, SET1, Bytes, 0xA6, 0xDF - 0xA6), Shift); \
    } \
  } while (0)

// An unaligned load, so Data may start anywhere, and markTailsSse2 can load at At - Back.
static __m128i loadSse2(const unsigned char* At) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
}

// Wanted is a template argument so that the classes not asked for drop out at compile time. Four
// pieces of 16 bytes fill one ByteClasses at bits 0, 16, 32 and 48, and finishBlock then works on
// the whole block as in the scalar form.
template <unsigned Wanted>
void scanSse2(const unsigned char* Data, std::size_t Blocks, ScanCarry& Carry, BlockMasks* Out,
              ScriptMasks* Scripts) {
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    ByteClasses Classes;
    for (unsigned P = 0; P < 4; ++P)
      VERDAX_CLASSIFY_PIECE(loadSse2, _mm_set1_epi8, _mm_sub_epi8, _mm_min_epu8, _mm_cmpeq_epi8,
                            _mm_or_si128, _mm_movemask_epi8, Data + 16 * P, 16 * P);
    // Script masks are stored only when they were asked for and there is a place for them; Scripts
    // then needs one entry for each block, like Out.
    Out[B] = finishBlock(Classes, Carry, (Wanted & ScanScripts) && Scripts ? Scripts + B : nullptr);
  }
}

// The target attribute lets this function use AVX2 while the rest is built for a plainer
// processor. It and its callers may run only where the processor has AVX2, which is what Kind
// tells the public functions.
__attribute__((target("avx2"))) static __m256i loadAvx2(const unsigned char* At) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At));
}

// The same scan with two pieces of 32 bytes, at bits 0 and 32. Both widths must fill ByteClasses
// alike, since nothing after finishBlock knows which one ran.
template <unsigned Wanted>
__attribute__((target("avx2"))) void scanAvx2(const unsigned char* Data, std::size_t Blocks,
                                              ScanCarry& Carry, BlockMasks* Out,
                                              ScriptMasks* Scripts) {
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    ByteClasses Classes;
    for (unsigned P = 0; P < 2; ++P)
      VERDAX_CLASSIFY_PIECE(loadAvx2, _mm256_set1_epi8, _mm256_sub_epi8, _mm256_min_epu8,
                            _mm256_cmpeq_epi8, _mm256_or_si256, _mm256_movemask_epi8, Data + 32 * P,
                            32 * P);
    Out[B] = finishBlock(Classes, Carry, (Wanted & ScanScripts) && Scripts ? Scripts + B : nullptr);
  }
}

// Each form's scan made for every set of wanted masks.
template <std::size_t... Wanted>
constexpr std::array<ScanFunction, sizeof...(Wanted)> sse2Scans(std::index_sequence<Wanted...>) {
  // Entry W holds the scan made for Wanted == W, because the index sequence counts up from 0. The
  // request can thus be used directly as an index.
  return {&scanSse2<Wanted>...};
}
template <std::size_t... Wanted>
constexpr std::array<ScanFunction, sizeof...(Wanted)> avx2Scans(std::index_sequence<Wanted...>) {
  return {&scanAvx2<Wanted>...};
}
// ScanEverything + 1 entries cover each value of Wanted & ScanEverything, which cannot exceed
// ScanEverything. Every entry is a compiled function of its own, so a larger ScanEverything makes
// the program grow accordingly.
constexpr auto Sse2Scans = sse2Scans(std::make_index_sequence<ScanEverything + 1>());
constexpr auto Avx2Scans = avx2Scans(std::make_index_sequence<ScanEverything + 1>());

// The bytes of four vectors that equal Want, A in bits 0-15 up to D in bits 48-63. Each part fills
// only 16 bits before its shift, so the parts do not overlap.
static std::uint64_t equalMask(__m128i A, __m128i B, __m128i C, __m128i D, __m128i Want) {
  auto M = [&](__m128i V) {
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, Want))));
  };
  return M(A) | M(B) << 16 | M(C) << 32 | M(D) << 48;
}

void markPairsSse2(const unsigned char* Data, std::size_t Blocks, int First, unsigned char Last,
                   std::uint64_t& Carry, std::uint64_t* Out) {
  const __m128i WantLast = _mm_set1_epi8(static_cast<char>(Last));
  // For a negative First this vector holds only its low byte, 0xFF for -1, which would match real
  // bytes. The test of First < 0 in the loop must come before any use of it.
  const __m128i WantFirst = _mm_set1_epi8(static_cast<char>(First));
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    const __m128i V0 = loadSse2(Data), V1 = loadSse2(Data + 16), V2 = loadSse2(Data + 32),
                  V3 = loadSse2(Data + 48);
    const std::uint64_t IsLast = equalMask(V0, V1, V2, V3, WantLast);
    if (First < 0) {
      Out[B] = IsLast;
      continue;
    }
    const std::uint64_t IsFirst = equalMask(V0, V1, V2, V3, WantFirst);
    // The same step as in markPairsScalar, and Carry has the same meaning, so a text may be
    // continued in another form.
    Out[B] = IsLast & (IsFirst << 1 | Carry);
    Carry = IsFirst >> 63;
  }
}

// Joins two vectors of comparison results into one mask, Low in bits 0-31. Going through uint32_t
// keeps byte 31 of Low from filling the upper half with ones.
__attribute__((target("avx2"))) static std::uint64_t mask256(__m256i Low, __m256i High) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(Low))) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(High))) << 32;
}

__attribute__((target("avx2"))) void markPairsAvx2(const unsigned char* Data, std::size_t Blocks,
                                                   int First, unsigned char Last,
                                                   std::uint64_t& Carry, std::uint64_t* Out) {
  const __m256i WantLast = _mm256_set1_epi8(static_cast<char>(Last));
  const __m256i WantFirst = _mm256_set1_epi8(static_cast<char>(First));
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    const __m256i Low = loadAvx2(Data), High = loadAvx2(Data + 32);
    const std::uint64_t IsLast =
        mask256(_mm256_cmpeq_epi8(Low, WantLast), _mm256_cmpeq_epi8(High, WantLast));
    if (First < 0) {
      Out[B] = IsLast;
      continue;
    }
    const std::uint64_t IsFirst =
        mask256(_mm256_cmpeq_epi8(Low, WantFirst), _mm256_cmpeq_epi8(High, WantFirst));
    // The 64-bit shift also covers a pair split between Low and High: a First at byte 31 meets a
    // Last at byte 32. Only pairs across blocks need Carry.
    Out[B] = IsLast & (IsFirst << 1 | Carry);
    Carry = IsFirst >> 63;
  }
}

void markTailsSse2(const unsigned char* Data, std::size_t Blocks, const ByteTail* Tails,
                   std::size_t Count, bool Add, std::uint64_t* Out) {
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    std::uint64_t Marks = 0;
    for (unsigned P = 0; P < 4; ++P) {
      const unsigned char* At = Data + 16 * P;
      __m128i Any = _mm_setzero_si128();
      for (std::size_t T = 0; T < Count; ++T) {
        // Starts with every byte as a match, and each place that the tail sets takes some away. A
        // tail that sets no place would mark every byte.
        __m128i Ends = _mm_set1_epi8(-1);
        // Loading from At - Back lines up each byte with the one Back places before it, so one
        // comparison tests 16 possible ends. Places left open are skipped, load and all.
        for (std::size_t Back = 0; Back < TailLength; ++Back)
          if (Tails[T].Bytes[Back] >= 0)
            Ends = _mm_and_si128(Ends, _mm_cmpeq_epi8(loadSse2(At - Back),
                                                      _mm_set1_epi8(static_cast<char>(Tails[T].Bytes[Back]))));
        Any = _mm_or_si128(Any, Ends);
      }
      Marks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(Any))) << (16 * P);
    }
    Out[B] = Add ? Out[B] | Marks : Marks;
  }
}

// Eight tails at most, tail T in bit T of two nibble tables for each of its
// bytes: a byte is byte I of tail T (from the end) when the entries of its
// low and its high nibble in the tables of place I both have bit T (every
// entry has it where any byte will do). One value a bit makes the tables
// exact.
struct NibbleTables {
  __m256i Low[TailLength], High[TailLength];
};

// The byte shuffle looks up within each 128-bit half alone, so the 16 entries are repeated in both
// halves.
__attribute__((target("avx2"))) static __m256i nibbleTable(const unsigned char* Table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Table)));
}

// The tails whose byte at place Back each byte of Bytes may be.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i
nibbleBits(__m256i Bytes, __m256i Low, __m256i High) {
  // The mask serves both lookups. The shift works on 16-bit units and draws in bits of the
  // neighbouring byte, which must be cleared; and for the low nibble, an index with its top bit
  // set would make the shuffle give 0.
  const __m256i Nibble = _mm256_set1_epi8(0x0F);
  return _mm256_and_si256(
      _mm256_shuffle_epi8(Low, _mm256_and_si256(Bytes, Nibble)),
      _mm256_shuffle_epi8(High, _mm256_and_si256(_mm256_srli_epi16(Bytes, 4), Nibble)));
}

// The bytes of At[0 .. 32) that end a tail of the tables, whose places
// Places and on allow any byte.
template <std::size_t Places>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline std::uint64_t
tailEnds(const unsigned char* At, const NibbleTables& T) {
  // Bit T of a byte in Both says that tail T still fits there. Each further place can only clear
  // bits, so what is left at the end are the tails that fit at every place.
  __m256i Both = nibbleBits(loadAvx2(At), T.Low[0], T.High[0]);
  for (std::size_t Back = 1; Back < Places; ++Back)
    Both = _mm256_and_si256(Both, nibbleBits(loadAvx2(At - Back), T.Low[Back], T.High[Back]));
  // Any bit left means that some tail ends here, and the quick test for bytes is equality with
  // zero. This gives the bytes where no tail ends, hence the inversion below.
  const __m256i None = _mm256_cmpeq_epi8(Both, _mm256_setzero_si256());
  // The inversion also sets the upper 32 bits, which must be cleared, or the first half of a block
  // would mark every byte of the second.
  return ~static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(None))) &
         0xFFFFFFFFULL;
}

// Places is a template argument so that the loop over the places has a fixed length, and only
// Places - 1 bytes before Data are read.
template <std::size_t Places>
__attribute__((target("avx2"))) void markTailsAvx2(const unsigned char* Data, std::size_t Blocks,
                                                   const NibbleTables& Tables, bool Add,
                                                   std::uint64_t* Out) {
  for (std::size_t B = 0; B < Blocks; ++B, Data += ScanBlockBytes) {
    const std::uint64_t Marks =
        tailEnds<Places>(Data, Tables) | tailEnds<Places>(Data + 32, Tables) << 32;
    Out[B] = Add ? Out[B] | Marks : Marks;
  }
}

// Turns the tails into nibble tables once, then runs the loop made for the number of places in
// use. Count may be at most 8, as each tail needs a bit of its own in a byte.
__attribute__((target("avx2"))) void markTailsAvx2(const unsigned char* Data, std::size_t Blocks,
                                                   const ByteTail* Tails, std::size_t Count,
                                                   bool Add, std::uint64_t* Out) {
  // All zero at first, so the bits of absent tails match nothing in a group of fewer than eight.
  unsigned char Low[TailLength][16] = {}, High[TailLength][16] = {};
  std::size_t Places = 1;  // up to the last place that some tail sets
  for (std::size_t T = 0; T < Count; ++T)
    for (std::size_t Back = 0; Back < TailLength; ++Back) {
      const int Byte = Tails[T].Bytes[Back];
      if (Byte >= 0 && Back + 1 > Places) Places = Back + 1;
      // For tail 2 and byte 0xB7, bit 2 (value 4) goes into Low[Back][7] and High[Back][11]; only
      // 0xB7 finds it in both. A negative entry sets the bit in all 16 entries of both tables, so
      // that place never rules the tail out.
      for (int N = 0; N < 16; ++N) {
        if (Byte < 0 || (Byte & 15) == N) Low[Back][N] |= static_cast<unsigned char>(1u << T);
        if (Byte < 0 || Byte >> 4 == N) High[Back][N] |= static_cast<unsigned char>(1u << T);
      }
    }
  NibbleTables Tables;
  for (std::size_t Back = 0; Back < TailLength; ++Back) {
    Tables.Low[Back] = nibbleTable(Low[Back]);
    Tables.High[Back] = nibbleTable(High[Back]);
  }
  // Places starts at 1, so there is no case 0. The default handles four places; longer tails would
  // need further cases here, or their first bytes would go unchecked.
  switch (Places) {
  case 1: markTailsAvx2<1>(Data, Blocks, Tables, Add, Out); break;
  case 2: markTailsAvx2<2>(Data, Blocks, Tables, Add, Out); break;
  case 3: markTailsAvx2<3>(Data, Blocks, Tables, Add, Out); break;
  default: markTailsAvx2<4>(Data, Blocks, Tables, Add, Out); break;
  }
}

#endif  // VERDAX_X86

}  // namespace

// Writes one BlockMasks for each block and moves Carry on past the last, so a long text can be
// scanned in several calls that pass the same Carry. Blocks counts whole blocks: a shorter rest
// has to be brought to full length by the caller.
void scanBlocks(InstructionSet Kind, const unsigned char* Data, std::size_t Blocks, unsigned Wanted,
                ScanCarry& Carry, BlockMasks* Out, ScriptMasks* Scripts) {
#ifdef VERDAX_X86
  if (Kind == InstructionSet::Avx2) {
    // Masking with ScanEverything keeps the index inside the table whatever other bits Wanted has.
    Avx2Scans[Wanted & ScanEverything](Data, Blocks, Carry, Out, Scripts);
    return;
  }
  // Relies on the order of InstructionSet: each kind from Sse2 upward other than Avx2 takes the
  // 16-byte form.
  if (Kind >= InstructionSet::Sse2) {
    Sse2Scans[Wanted & ScanEverything](Data, Blocks, Carry, Out, Scripts);
    return;
  }
#endif
  (void)Kind;
  // The blocks must go in rising order, because each call of finishBlock reads the Carry that the
  // one before left.
  for (std::size_t B = 0; B < Blocks; ++B)
    Out[B] = finishBlock(classifyScalar(Data + B * ScanBlockBytes, Wanted), Carry,
                         (Wanted & ScanScripts) && Scripts ? Scripts + B : nullptr);
}

// Out gets one mask for each block, with the bit on the second byte of a pair. Carry lets a text
// be searched in several calls; it should be 0 where no byte comes before.
void markPairs(InstructionSet Kind, const unsigned char* Data, std::size_t Blocks, int First,
               unsigned char Last, std::uint64_t& Carry, std::uint64_t* Out) {
#ifdef VERDAX_X86
  if (Kind == InstructionSet::Avx2) {
    markPairsAvx2(Data, Blocks, First, Last, Carry, Out);
    return;
  }
  if (Kind >= InstructionSet::Sse2) {
    markPairsSse2(Data, Blocks, First, Last, Carry, Out);
    return;
  }
#endif
  (void)Kind;
  markPairsScalar(Data, Blocks, First, Last, Carry, Out);
}

void markTails(InstructionSet Kind, const unsigned char* Data, std::size_t Blocks,
               const ByteTail* Tails, std::size_t Count, std::uint64_t* Out) {
  // Eight, because the AVX2 form gives each tail one bit of a table byte. The other forms keep to
  // the same groups, so all three share this loop.
  constexpr std::size_t Group = 8;
  // The test From == 0 makes the first round run even with no tails, so that Out is cleared and
  // not left as it was. Ten tails take two rounds, of 8 and then 2.
  for (std::size_t From = 0; From == 0 || From < Count; From += Group) {
    const std::size_t Size = Count - From < Group ? Count - From : Group;
    // The first round overwrites whatever Out held and later rounds add to it, so the result is
    // the union over all groups.
    const bool Add = From > 0;
#ifdef VERDAX_X86
    if (Kind == InstructionSet::Avx2) {
      markTailsAvx2(Data, Blocks, Tails + From, Size, Add, Out);
      // Goes on to the next group rather than returning, which would leave out every tail after
      // the eighth.
      continue;
    }
    if (Kind >= InstructionSet::Sse2) {
      markTailsSse2(Data, Blocks, Tails + From, Size, Add, Out);
      continue;
    }
#endif
    markTailsScalar(Data, Blocks, Tails + From, Size, Add, Out);
  }
}

}  // namespace text
