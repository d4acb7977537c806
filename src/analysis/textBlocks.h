// analysis/textBlocks.h: an open text read in large chunks and classified by
// the block scanner, for the scans that walk a whole text. The bytes and
// masks of the blocks before a chunk stay in front of it, so that a scan can
// look back past the chunk's first byte (a sentence end's last characters, a
// keyword's first bytes); a few blocks after it can be held back, so that a
// scan can look ahead too. The text ends at its physical end or at its first
// Ctrl-Z, as a character reading ends; NUL bytes are kept.
//
// The folder analysis/: the analyses of the text as prose, which take bytes
// and give figures and report lines: the walk of a whole text by blocks and
// by lines, the paragraphs, the sentence endings and the sentence lengths.
// They report progress to an output::Echo and never draw or ask.
#pragma once
#include "host/files.h"
#include "output/echo.h"
#include "text/blockScan.h"
#include "text/reusedBuffer.h"
#include "text/runTimeError.h"

#include <cstddef>
#include <cstdint>

namespace analysis {

/// Bytes read for one chunk.
inline constexpr std::size_t ChunkBytes = 64 * 1024;

struct TextBlocks;

/// A scan that rides a reading driven by another: it is given the bytes
/// From to To of every chunk, in order, as the reading takes them, so that
/// several analyses read and classify the text once.
struct ChunkRider {
  virtual void take(const TextBlocks& Blocks) = 0;

protected:
  ~ChunkRider() = default;
};

struct TextBlocks {
  host::InputFile* File = nullptr;
  ChunkRider* Rider = nullptr;  // given each chunk too, when set
  text::InstructionSet Kind = text::InstructionSet::Portable;
  unsigned Wanted = 0;  // the masks the scan asks for (text::ScanWants)
  text::ScanCarry Carry;
  std::size_t LookBack = 0;   // bytes kept before From, whole blocks
  std::size_t LookAhead = 0;  // bytes held back after To until the text ends, whole blocks
  std::size_t Skip = 0;       // the first bytes read, only looked back on (set before the first chunk)
  std::size_t Capacity = 0;   // bytes of Bytes
  text::ReusedArray<unsigned char> Bytes;     // the kept bytes, then the chunk
  text::ReusedArray<text::BlockMasks> Masks;  // one per block of Bytes
  text::ReusedArray<text::ScriptMasks> Scripts;  // the same, when the scan asks for text::ScanScripts
  std::size_t From = 0;                       // the first byte of Bytes not yet given to the scan
  std::size_t To = 0;                         // the end of the bytes given this time
  std::size_t End = 0;                        // the end of the text's bytes in Bytes
  std::ptrdiff_t TextStart = 0;               // where the text's first byte is, or was, in Bytes
  bool Ended = false;                         // the text's end is in Bytes
  bool CtrlZ = false;                         // ... and it is a Ctrl-Z, not the physical end
};

/// Starts reading an open file for a scan that asks for the masks of Wanted
/// (text::ScanWants); it may look back LookBack bytes before any byte it is
/// given, and ahead LookAhead bytes (fewer at the text's end).
TextBlocks openBlocks(host::InputFile& File, unsigned Wanted, std::size_t LookBack,
                      std::size_t LookAhead = 0);

/// Reads the next chunk and classifies it; the scan is then given the bytes
/// From to To. False when nothing is left. Read errors are raised.
bool nextChunk(TextBlocks& Blocks);

/// The mask bits of block B that stand for bytes of the text, and of the
/// bytes given this time (From to To).
inline std::uint64_t givenBits(const TextBlocks& Blocks, std::size_t Block) {
  const std::size_t First = Block * text::ScanBlockBytes;
  std::uint64_t Bits = ~std::uint64_t{0};
  if (Blocks.From > First)
    Bits &= ~std::uint64_t{0} << (Blocks.From - First);
  if (Blocks.To < First + text::ScanBlockBytes)
    Bits &= Blocks.To <= First ? 0 : ~(~std::uint64_t{0} << (Blocks.To - First));
  return Bits;
}

/// True when the byte at Pos (not before the text's first byte) begins a character.
inline bool startsCharacter(const TextBlocks& Blocks, std::size_t Pos) {
  return (Blocks.Masks[Pos / text::ScanBlockBytes].Starts >> (Pos % text::ScanBlockBytes)) & 1;
}

/// True when the text has ended and its last byte is a lead byte that begins
/// a character: a character reading ends there with error 62.
inline bool endsInLead(const TextBlocks& Blocks) {
  const std::size_t Last = Blocks.End - 1;
  return Blocks.Ended && static_cast<std::ptrdiff_t>(Blocks.End) > Blocks.TextStart &&
         (Blocks.Masks[Last / text::ScanBlockBytes].Leads >> (Last % text::ScanBlockBytes)) & 1;
}

/// The walk of a scan over the whole text: EachChunk takes the chunks in
/// turn, the break key is polled after each, then AfterLast puts out what
/// the chunks left, and a lead byte that ends the text is error 62.
template <typename Step, typename Finish>
void walkText(TextBlocks& Blocks, output::Echo& Echo, Step&& EachChunk, Finish&& AfterLast) {
  while (nextChunk(Blocks)) {
    EachChunk();
    Echo.pollBreak();
  }
  AfterLast();
  if (endsInLead(Blocks))
    text::raiseError(62);
}

template <typename Step> void walkText(TextBlocks& Blocks, output::Echo& Echo, Step&& EachChunk) {
  walkText(Blocks, Echo, EachChunk, [] {});
}

}  // namespace analysis
