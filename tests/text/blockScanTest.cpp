/*
 * Checks the block scanner, which describes each 64 bytes of Shift-JIS text by 64-bit masks,
 * against a plain reading one character at a time. readByCharacter gives the expected facts,
 * scanWhole runs one instruction set over the padded text, and expectLikeCharacterReading compares
 * the two bit by bit for each set the machine has. Fixed cases put characters on block edges, and
 * random texts add combinations nobody listed. Marking of pairs and tails is checked separately,
 * against masks worked out in the tests.
 */
#include "text/blockScan.h"

#include "text/sjis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using text::BlockMasks;
using text::InstructionSet;

// The masks of a whole text as a character-at-a-time reading finds them, one
// bool per byte, as the reference for every form.
struct ByteFacts {
  // Starts, Leads and HighLeads are set at a character's first byte, Terminators and FullSpaces at
  // its second.
  std::vector<bool> Starts, Leads, HighLeads, Terminators, FullSpaces;
  std::vector<bool> Hiragana, Katakana, Letters, KanjiMarks, Commas;  // at a character's last byte
};

ByteFacts readByCharacter(const std::string& Text) {
  ByteFacts Facts;
  const std::size_t N = Text.size();
  Facts.Starts.assign(N, false);
  Facts.Leads.assign(N, false);
  Facts.HighLeads.assign(N, false);
  Facts.Terminators.assign(N, false);
  Facts.FullSpaces.assign(N, false);
  for (auto* Script : {&Facts.Hiragana, &Facts.Katakana, &Facts.Letters, &Facts.KanjiMarks, &Facts.Commas})
    Script->assign(N, false);
  for (std::size_t I = 0; I < N;) {
    auto Byte = static_cast<unsigned char>(Text[I]);
    Facts.Starts[I] = true;
    if (!text::isLeadByte(Byte)) {
      Facts.Letters[I] = (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z');
      Facts.Katakana[I] = Byte >= 0xA6 && Byte <= 0xDF;
      ++I;
      continue;
    }
    // A lead byte at the very end has no trail to read. It still counts as a start and a lead, but
    // gets no script.
    if (I + 1 < N) {
      // The two bytes are joined with the lead on top, so 82 A0 becomes 0x82A0 and falls in the
      // hiragana range below.
      const int Code = Byte << 8 | static_cast<unsigned char>(Text[I + 1]);
      Facts.Hiragana[I + 1] = (Code >= 0x829F && Code <= 0x82F1) || Code == 0x8154 || Code == 0x8155;
      Facts.Katakana[I + 1] = (Code >= 0x8340 && Code <= 0x8396) || Code == 0x8152 ||
                              Code == 0x8153 || Code == 0x815B;
      Facts.Letters[I + 1] = (Code >= 0x8260 && Code <= 0x8279) || (Code >= 0x8281 && Code <= 0x829A);
      Facts.KanjiMarks[I + 1] = Code >= 0x8158 && Code <= 0x815A;
      Facts.Commas[I + 1] = Code == 0x8141 || Code == 0x8143;
    }
    Facts.Leads[I] = true;
    Facts.HighLeads[I] = Byte >= 0x88;
    if (I + 1 < N && Byte == 0x81) {
      auto Trail = static_cast<unsigned char>(Text[I + 1]);
      // The mark goes on the trail byte, so a terminator split over two blocks shows up in the
      // second one.
      Facts.Terminators[I + 1] = Trail == 0x42 || Trail == 0x44 || Trail == 0x48 || Trail == 0x49;
      Facts.FullSpaces[I + 1] = Trail == 0x40;
    }
    // The trail is skipped whatever its value, even a CR or a NUL. After a lead at the very end
    // this gives N + 1, which also ends the loop.
    I += 2;
  }
  return Facts;
}

struct Scanned {
  std::vector<BlockMasks> Masks;
  std::vector<text::ScriptMasks> Scripts;
};

Scanned scanWhole(InstructionSet Kind, std::string Text) {
  // Rounds up to whole blocks: 65 bytes become 128, and an empty text stays empty and gives no
  // blocks. After a final lead byte the first 'a' becomes its trail, which does no harm because
  // callers compare only the bytes of the original text.
  Text.resize((Text.size() + 63) / 64 * 64, 'a');
  Scanned Out{std::vector<BlockMasks>(Text.size() / 64), std::vector<text::ScriptMasks>(Text.size() / 64)};
  text::ScanCarry Carry;
  // Two calls, so that the carry between calls is tried as well as within one.
  const std::size_t Half = Out.Masks.size() / 2;
  auto Data = reinterpret_cast<const unsigned char*>(Text.data());
  text::scanBlocks(Kind, Data, Half, text::ScanEverything, Carry, Out.Masks.data(), Out.Scripts.data());
  text::scanBlocks(Kind, Data + Half * 64, Out.Masks.size() - Half, text::ScanEverything, Carry,
                   Out.Masks.data() + Half, Out.Scripts.data() + Half);
  return Out;
}

template <typename Masks>
bool bit(const std::vector<Masks>& Blocks, std::uint64_t Masks::*Field, std::size_t I) {
  // The lowest bit is the first byte of a block: byte 65 is bit 1 of block 1.
  return (Blocks[I / 64].*Field >> (I % 64)) & 1;
}

std::vector<InstructionSet> availableKinds() {
  std::vector<InstructionSet> Kinds;
  // Sets the machine lacks are left out, since their instructions could not be run.
  for (InstructionSet Kind : {InstructionSet::Portable, InstructionSet::Sse2, InstructionSet::Ssse3,
                               InstructionSet::Avx2})
    if (text::isAvailable(Kind))
      Kinds.push_back(Kind);
  return Kinds;
}

const char* kindName(InstructionSet Kind) {
  switch (Kind) {
  case InstructionSet::Portable: return "portable";
  case InstructionSet::Sse2: return "SSE2";
  case InstructionSet::Ssse3: return "SSSE3";
  case InstructionSet::Avx2: return "AVX2";
  }
  return "?";
}

// ASSERT leaves only this function, so a mismatch ends the comparison for this text while the
// caller goes on to its next one.
void expectLikeCharacterReading(const std::string& Text, const std::string& Name) {
  const ByteFacts Facts = readByCharacter(Text);
  for (InstructionSet Kind : availableKinds()) {
    const Scanned Whole = scanWhole(Kind, Text);
    const std::vector<BlockMasks>& Masks = Whole.Masks;
    const std::vector<text::ScriptMasks>& Scripts = Whole.Scripts;
    for (std::size_t I = 0; I < Text.size(); ++I) {
      SCOPED_TRACE(Name + ", " + kindName(Kind) + ", byte " + std::to_string(I));
      ASSERT_EQ(bit(Masks, &BlockMasks::Starts, I), Facts.Starts[I]);
      ASSERT_EQ(bit(Masks, &BlockMasks::Leads, I), Facts.Leads[I]);
      ASSERT_EQ(bit(Masks, &BlockMasks::HighLeads, I), Facts.HighLeads[I]);
      ASSERT_EQ(bit(Masks, &BlockMasks::Terminators, I), Facts.Terminators[I]);
      ASSERT_EQ(bit(Masks, &BlockMasks::FullSpaces, I), Facts.FullSpaces[I]);
      // The masks from here to BadTrails go by the byte's value alone, even inside a character: in
      // 82 0D the CR is the trail of 82 and is still marked in Returns.
      const auto Byte = static_cast<unsigned char>(Text[I]);
      ASSERT_EQ(bit(Masks, &BlockMasks::Returns, I), Byte == '\r');
      ASSERT_EQ(bit(Masks, &BlockMasks::Feeds, I), Byte == '\n');
      ASSERT_EQ(bit(Masks, &BlockMasks::Controls, I), Byte < 0x20);
      ASSERT_EQ(bit(Masks, &BlockMasks::Spaces, I), Byte == 0x20);
      ASSERT_EQ(bit(Masks, &BlockMasks::Voicing, I), Byte == 0xDE || Byte == 0xDF);
      ASSERT_EQ(bit(Masks, &BlockMasks::Nuls, I), Byte == 0);
      ASSERT_EQ(bit(Masks, &BlockMasks::BadTrails, I), !text::isTrailByte(Byte));
      ASSERT_EQ(bit(Scripts, &text::ScriptMasks::Hiragana, I), Facts.Hiragana[I]);
      ASSERT_EQ(bit(Scripts, &text::ScriptMasks::Katakana, I), Facts.Katakana[I]);
      ASSERT_EQ(bit(Scripts, &text::ScriptMasks::Letters, I), Facts.Letters[I]);
      ASSERT_EQ(bit(Scripts, &text::ScriptMasks::KanjiMarks, I), Facts.KanjiMarks[I]);
      ASSERT_EQ(bit(Scripts, &text::ScriptMasks::Commas, I), Facts.Commas[I]);
    }
  }
}

std::string filler(std::size_t Bytes) { return std::string(Bytes, 'a'); }

TEST(BlockScanTest, BoundaryCasesMatchACharacterAtATimeReading) {
  const std::string Maru = "\x81\x42", Kanji = "\x8E\x71", Space = "\x81\x40";
  // filler(63) puts the next byte last in its block. The first text has 66 bytes, so it is padded
  // to two blocks and scanWhole's two calls also part between 81 and 42. In the long runs parity
  // decides: 130 bytes of 81 form 65 characters and leave 42 alone, while with 131 the last 81
  // takes 42 as its trail and makes a terminator.
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"a terminator split across two blocks", filler(63) + Maru + "x"},
      {"a terminator split across two calls", filler(64 * 2 - 1) + Maru + filler(64 * 3)},
      {"a two-byte character across a block edge", filler(63) + Kanji + Kanji},
      {"a full-width space across a block edge", filler(63) + Space},
      {"0x81 as the trail of a character before 0x42", filler(62) + "\x81\x81\x42"},
      {"a run of lead-range bytes longer than a block, even", std::string(130, '\x81') + "\x42"},
      {"a run of lead-range bytes longer than a block, odd", std::string(131, '\x81') + "\x42"},
      {"runs of lead-range bytes of every length",
       [] {
         std::string T;
         // After an odd run 42 is the trail of the last E0, after an even one it stands alone.
         // Either way the blank that follows is a character of its own, so each run begins at a
         // character start.
         for (int Length = 0; Length < 70; ++Length)
           T += std::string(static_cast<std::size_t>(Length), '\xE0') + "\x42 ";
         return T;
       }()},
      {"Ctrl-Z and NUL at block edges", filler(63) + "\x1A" + std::string(63, '\0') + "\x1A\x1A"},
      {"Ctrl-Z as a trail byte", filler(63) + "\x81\x1A"},
      {"a CR as a trail byte", filler(10) + "\x82\r\n" + filler(60)},
      {"a lead byte at the very end", filler(63) + "\x81"},
      {"half-width katakana and voicing marks", "\xC3\xDE\xB0\xC0\xDF\x81\xDE\x20\x81\x40"},
      {"kana, letters and marks across block edges",
       filler(63) + "\x82\xA0" + filler(61) + "\x83\x40" + filler(62) + "\x81\x5B\x81\x41" +
           filler(60) + "\x82\x60\x81\x58" + filler(55) + "\x82\x82\x9F"},
      {"the empty text", ""},
  };
  for (const auto& Case : Cases)
    expectLikeCharacterReading(Case.Text, Case.Name);
}

TEST(BlockScanTest, RandomTextsMatchACharacterAtATimeReading) {
  // The fixed seed repeats the same sequence in every run, so a failing round can be looked at
  // again.
  std::mt19937 Random(13);
  // Bytes drawn mostly from the ones that matter: leads, terminator trails,
  // CR, LF, Ctrl-Z, NUL, blanks and voicing marks.
  const unsigned char Pool[] = {0x81, 0x82, 0x87, 0x88, 0x9F, 0xE0, 0xFC, 0x42, 0x3F, 0x7F, 0x44, 0x48, 0x49, 0x40,
                                '\r', '\n', 0x1A, 0,    ' ',  0xDE, 0xDF, 'a',  0xA0, 0xFD,
                                // the edges of the scripts' ranges
                                0x83, 0x9E, 0xF1, 0xF2, 0x96, 0x97, 0x5F, 0x60, 0x79, 0x7A, 0x9A, 0x9B,
                                0x52, 0x55, 0x56, 0x5B, 0x57, 0x5A, 0x41, 0x43, 0xA5, 0xA6, 'Z', '['};
  for (int Round = 0; Round < 300; ++Round) {
    // Up to 700 bytes make at most 11 blocks. Lengths that are no multiple of 64 try the padding
    // as well.
    std::string Text(std::uniform_int_distribution<std::size_t>(1, 700)(Random), '\0');
    // About one byte in three may have any value, so that bytes missing from Pool are met too.
    for (char& Byte : Text)
      Byte = static_cast<char>(Random() % 3 == 0 ? Random() % 256 : Pool[Random() % sizeof Pool]);
    expectLikeCharacterReading(Text, "random text " + std::to_string(Round));
  }
}

TEST(BlockScanTest, PairsAreMarkedAtTheirSecondByteAcrossBlocksAndCalls) {
  // Places 8E 71 at bytes 63 and 64, over a block edge, and the reversed 71 8E at 125 and 126,
  // which must not count as the pair.
  std::string Text = filler(63) + "\x8E\x71" + filler(60) + "\x71\x8E" + filler(200);
  Text[200] = '\x8E';
  Text[201] = '\x71';
  // Cuts the 327 bytes built above to exactly five blocks.
  Text.resize(64 * 5, 'a');
  auto Data = reinterpret_cast<const unsigned char*>(Text.data());
  for (InstructionSet Kind : availableKinds()) {
    SCOPED_TRACE(kindName(Kind));
    // Carry starts at 0, meaning no first byte stands before the text. The first call ends on the
    // 8E at byte 63 and must hand that on, or the pair ending at byte 64 would be lost.
    std::uint64_t Out[5] = {}, Carry = 0;
    text::markPairs(Kind, Data, 1, 0x8E, 0x71, Carry, Out);
    text::markPairs(Kind, Data + 64, 4, 0x8E, 0x71, Carry, Out + 1);
    EXPECT_EQ(Out[0], 0u);
    EXPECT_EQ(Out[1], 1u);  // byte 64, after 0x8E at 63
    EXPECT_EQ(Out[3], std::uint64_t{1} << (201 - 192));
    EXPECT_EQ(Out[2] | Out[4], 0u);
    std::uint64_t Single[5] = {}, Unused = 0;
    // A first byte of -1 accepts anything, so 71 alone is marked: in block 1 at bytes 64 and 125,
    // which are bits 0 and 61. The shift binds tighter than the | in the expected value.
    text::markPairs(Kind, Data, 5, -1, 0x71, Unused, Single);
    EXPECT_EQ(Single[1], 1u | std::uint64_t{1} << (125 - 64));
  }
}

TEST(BlockScanTest, TailsAreMarkedAtTheirLastByteInEveryForm) {
  // The bytes before the blocks count as those before their first byte; a
  // tail may stand across a block edge; a negative byte is any byte; more
  // than eight tails take more than one pass.
  std::mt19937 Random(5);
  const unsigned char Pool[] = {0x8E, 0x71, 0x81, 0x42, 0x8A, 0xE0, 'a', 0x40, 0x00, 0xFF};
  for (int Round = 0; Round < 300; ++Round) {
    // A tail reaches back three bytes from the one it ends at, so three bytes stand before the
    // blocks and Data[-3] can be read.
    std::string Text(3 + 64 * 5, '\0');
    // Even rounds draw from the first four values of Pool, which makes matches frequent; odd
    // rounds draw from indexes 0 to 8 for more variety.
    for (char& Byte : Text)
      Byte = static_cast<char>(Pool[Random() % 4 + (Round % 2) * (Random() % 6)]);
    // One to twelve tails, so that some rounds stay within eight and others go beyond.
    std::vector<text::ByteTail> Tails(1 + Random() % 12);
    for (text::ByteTail& Tail : Tails)
      for (int& Byte : Tail.Bytes)
        Byte = Random() % 4 == 0 ? -1 : Pool[Random() % 4 + (Round % 2) * (Random() % 6)];
    auto Data = reinterpret_cast<const unsigned char*>(Text.data()) + 3;
    std::uint64_t Want[5] = {};
    // The index is signed because I - Back falls to -3 at the first byte.
    for (std::ptrdiff_t I = 0; I < 64 * 5; ++I)
      for (const text::ByteTail& Tail : Tails) {
        bool Ends = true;
        // Bytes[0] is the tail's last byte and higher indexes lie further back: {71, 8E, -1, -1}
        // matches the text 8E 71 at its 71.
        for (std::ptrdiff_t Back = 0; Back < 4; ++Back)
          Ends = Ends && (Tail.Bytes[Back] < 0 || Data[I - Back] == Tail.Bytes[Back]);
        // All tails share one mask, so a bit tells that some tail ends there, not which one, and
        // two ending at the same byte set it once.
        if (Ends) Want[I / 64] |= std::uint64_t{1} << (I % 64);
      }
    for (InstructionSet Kind : availableKinds()) {
      SCOPED_TRACE(std::string(kindName(Kind)) + ", round " + std::to_string(Round));
      std::uint64_t Out[5] = {};
      // No carry is passed: what precedes the first block is read from the memory before Data.
      text::markTails(Kind, Data, 5, Tails.data(), Tails.size(), Out);
      for (int B = 0; B < 5; ++B)
        EXPECT_EQ(Out[B], Want[B]) << "block " << B;
    }
  }
}

}  // namespace
