// kanji/pairScan.h: what the kanji scans share as they walk a text a block
// at a time: the lead bytes that are characters, and the bit instructions.
// The scans count and find bits in every block, so they are compiled twice:
// once for any x86-64 (or other) processor, where a bit count is a dozen
// instructions, and once with popcnt and the BMI instructions
// (VERDAX_BIT_INSTRUCTIONS), taken at the top instruction set.
#pragma once
#include "analysis/textBlocks.h"
#include "text/blockScan.h"

#include <cstddef>
#include <cstdint>

namespace kanji {

/// True when the scans take their form with the bit instructions: the top
/// instruction set is in use.
inline bool useBitInstructions() { return text::activeInstructionSet() == text::InstructionSet::Avx2; }

/// The number of bits set; a popcnt instruction in a function compiled with
/// VERDAX_BIT_INSTRUCTIONS when Hardware is true.
template <bool Hardware>
[[gnu::always_inline]] inline int bitCount(std::uint64_t Bits) {
  if constexpr (Hardware)
    return __builtin_popcountll(Bits);
  else
    return text::countBits(Bits);
}

/// The lead bytes of block B among the given bits, but a lead byte that ends
/// the text, which is no character (error 62 once the rest is done).
inline std::uint64_t textLeads(const analysis::TextBlocks& Blocks, std::size_t B,
                               std::uint64_t Given) {
  std::uint64_t Leads = Blocks.Masks[B].Leads & Given;
  if (analysis::endsInLead(Blocks) && (Blocks.End - 1) / text::ScanBlockBytes == B)
    Leads &= ~(std::uint64_t{1} << ((Blocks.End - 1) % text::ScanBlockBytes));
  return Leads;
}

/// The lead bytes among Leads (block B of a scan that asked for
/// text::ScanKanji) whose pairs a scan looks up: all of them, or with
/// LowKanjiFree (see lowLeadsHoldNoKanji) those from 0x88 on and the others
/// whose trail byte is no trail byte. The block after B must have been
/// scanned when a lead byte ends it.
inline std::uint64_t pairsToLookUp(const analysis::TextBlocks& Blocks, std::size_t B,
                                   std::uint64_t Leads, bool LowKanjiFree) {
  if (!LowKanjiFree)
    return Leads;
  const text::BlockMasks& Masks = Blocks.Masks[B];
  const std::uint64_t Low = Leads & ~Masks.HighLeads;
  // A trail byte stands one place after its lead byte, the last in the next block.
  std::uint64_t BadNext = Masks.BadTrails >> 1;
  if (Low >> 63)
    BadNext |= Blocks.Masks[B + 1].BadTrails << 63;
  return (Leads & Masks.HighLeads) | (Low & BadNext);
}

} // namespace kanji
