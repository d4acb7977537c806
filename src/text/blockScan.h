// text/blockScan.h: Shift-JIS text classified 64 bytes at a time. Every byte
// outside the lead range ends a character, and inside a run of lead-range
// bytes leads and trails alternate, so the parity of each run gives the bytes
// that start a character; the bytes that the analyses look for are masks over
// the same block, and their counts are popcounts. A portable form and SSE2 and
// AVX2 forms (as the instruction set in use allows) give the same masks.
#pragma once
#include "text/instructionSet.h"

#include <cstddef>
#include <cstdint>

namespace text {

/// Bytes in one block; bit I of a mask stands for byte I of its block.
inline constexpr std::size_t ScanBlockBytes = 64;

/// What one block holds.
struct BlockMasks {
  std::uint64_t Starts;       // the byte begins a character
  std::uint64_t Leads;        // the byte begins a two-byte character
  std::uint64_t Terminators;  // the trail byte of 。．？！ (0x81 then 0x42, 0x44, 0x48, 0x49)
  std::uint64_t FullSpaces;   // the trail byte of the full-width space (0x81 0x40)
  std::uint64_t Returns;      // CR
  std::uint64_t Feeds;        // LF
  std::uint64_t Controls;     // below 0x20 (CR and LF among them)
  std::uint64_t Spaces;       // 0x20
  std::uint64_t Voicing;      // the half-width voicing marks 0xDE and 0xDF
  std::uint64_t Nuls;         // NUL
  std::uint64_t HighLeads;    // a lead byte of 0x88 or more (where the kanji are) that begins a character
  std::uint64_t BadTrails;    // a byte that cannot follow a lead byte: below 0x40, 0x7F, 0xFD-0xFF
};

/// The scripts of the characters of a block, each marked at its last byte
/// (the trail byte of a two-byte character); apart from BlockMasks, so that
/// only the scan that asks for them holds them.
struct ScriptMasks {
  std::uint64_t Hiragana;     // ぁ-ん (0x829F-0x82F1), ゝ ゞ
  std::uint64_t Katakana;     // ァ-ヶ (0x8340-0x8396), ヽ ヾ ー, half-width ｦ-ﾟ (0xA6-0xDF)
  std::uint64_t Letters;      // A-Z a-z, full-width Ａ-Ｚ ａ-ｚ
  std::uint64_t KanjiMarks;   // 々 〆 〇 (0x8158-0x815A)
  std::uint64_t Commas;       // 、 ， (0x8141, 0x8143)
};

/// The masks a scan asks for besides Starts and Leads, which it always gets;
/// the others stay zero.
enum ScanWants : unsigned {
  ScanTerminators = 1,  // Terminators
  ScanFullSpaces = 2,   // FullSpaces
  ScanLineEnds = 4,     // Returns and Feeds
  ScanControls = 8,     // Controls
  ScanBlanks = 16,      // Spaces and Voicing
  ScanNuls = 32,        // Nuls
  ScanKanji = 64,       // HighLeads and BadTrails
  ScanScripts = 128,    // the ScriptMasks, given apart
  ScanEverything = 255,
};

/// What one block tells the next: whether its first byte is a trail byte,
/// and whether the last byte was 0x81, 0x82 or 0x83 beginning a character.
struct ScanCarry {
  std::uint64_t Trail = 0;   // 0 or 1
  std::uint64_t Lead81 = 0;  // 0 or 1
  std::uint64_t Lead82 = 0;
  std::uint64_t Lead83 = 0;
};

/// The number of bits set: inline, where std::popcount would call out of
/// the loop on a processor without a popcount instruction (the build's
/// baseline).
constexpr int countBits(std::uint64_t Bits) {
  Bits -= (Bits >> 1) & 0x5555555555555555ULL;
  Bits = (Bits & 0x3333333333333333ULL) + ((Bits >> 2) & 0x3333333333333333ULL);
  Bits = (Bits + (Bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((Bits * 0x0101010101010101ULL) >> 56);
}
static_assert(countBits(0) == 0 && countBits(~0ULL) == 64 && countBits(0x8000000000000001ULL) == 2);

/// Classifies Blocks whole blocks from Data into Out[0 .. Blocks), the masks
/// of Wanted (ScanWants) among them, the carry taken from the block before
/// and left for the one after; with ScanScripts, the scripts into
/// Scripts[0 .. Blocks).
void scanBlocks(InstructionSet Kind, const unsigned char* Data, std::size_t Blocks, unsigned Wanted,
                ScanCarry& Carry, BlockMasks* Out, ScriptMasks* Scripts = nullptr);

/// Marks the bytes equal to Last whose byte before equals First (any byte
/// when First is negative) into Out[0 .. Blocks). Carry is 1 when the byte
/// before Data equals First, and is left so for the next call.
void markPairs(InstructionSet Kind, const unsigned char* Data, std::size_t Blocks, int First,
               unsigned char Last, std::uint64_t& Carry, std::uint64_t* Out);

/// The last bytes of something looked for, the last first: Bytes[0] is
/// the byte itself, Bytes[1] the one before it, and so on; a negative
/// value stands for any byte.
inline constexpr std::size_t TailLength = 4;
struct ByteTail {
  int Bytes[TailLength];
};

/// Marks into Out[0 .. Blocks) the bytes of Data that end any of Tails[0 ..
/// Count), in one pass for every eight tails. The three bytes before Data
/// are read as those before its first byte.
void markTails(InstructionSet Kind, const unsigned char* Data, std::size_t Blocks,
               const ByteTail* Tails, std::size_t Count, std::uint64_t* Out);

}  // namespace text
