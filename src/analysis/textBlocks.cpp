#include "analysis/textBlocks.h"

#include <algorithm>
#include <cstring>

namespace analysis {

static std::size_t wholeBlocks(std::size_t Bytes) {
  // Rounds up: one byte more than a block gives two blocks, and 0 stays 0.
  return (Bytes + text::ScanBlockBytes - 1) / text::ScanBlockBytes * text::ScanBlockBytes;
}

TextBlocks openBlocks(host::InputFile& File, unsigned Wanted, std::size_t LookBack,
                      std::size_t LookAhead) {
  TextBlocks Blocks;
  Blocks.File = &File;
  Blocks.Wanted = Wanted;
  Blocks.Kind = text::activeInstructionSet();
  Blocks.LookBack = wholeBlocks(std::max<std::size_t>(LookBack, text::ScanBlockBytes));
  Blocks.LookAhead = wholeBlocks(LookAhead);
  Blocks.Capacity = Blocks.LookBack + Blocks.LookAhead + ChunkBytes;
  // The buffers come from the texts read before on this thread, as they left
  // them: only what the scan reads before the file's bytes fill it is cleared.
  Blocks.Bytes = text::ReusedArray<unsigned char>(Blocks.Capacity);
  Blocks.Masks = text::ReusedArray<text::BlockMasks>(Blocks.Capacity / text::ScanBlockBytes);
  // Before the text: no byte, no character.
  std::memset(Blocks.Bytes.get(), 0, Blocks.LookBack);
  std::memset(Blocks.Masks.get(), 0,
              Blocks.LookBack / text::ScanBlockBytes * sizeof(text::BlockMasks));
  if (Wanted & text::ScanScripts) {
    Blocks.Scripts = text::ReusedArray<text::ScriptMasks>(Blocks.Capacity / text::ScanBlockBytes);
    std::memset(Blocks.Scripts.get(), 0,
                Blocks.LookBack / text::ScanBlockBytes * sizeof(text::ScriptMasks));
  }
  Blocks.From = Blocks.To = Blocks.End = Blocks.LookBack;
  Blocks.TextStart = static_cast<std::ptrdiff_t>(Blocks.LookBack);
  return Blocks;
}

// Copies up to Max bytes of the file; fewer only at its physical end.
static std::size_t pull(host::InputFile& File, unsigned char* To, std::size_t Max) {
  std::size_t Got = 0;
  while (Got < Max) {
    if (File.Pos == File.Length && !host::fillBuffer(File)) {
      File.Ended = true;
      break;
    }
    const std::size_t N = std::min(Max - Got, File.Length - File.Pos);
    std::memcpy(To + Got, File.Buffer.get() + File.Pos, N);
    File.Pos += N;
    Got += N;
  }
  return Got;
}

bool nextChunk(TextBlocks& Blocks) {
  if (Blocks.Ended) {
    // What was held back for looking ahead is given now.
    Blocks.From = Blocks.To;
    Blocks.To = Blocks.End;
    if (Blocks.Rider && Blocks.From < Blocks.To) Blocks.Rider->take(Blocks);
    return Blocks.From < Blocks.To;
  }
  // Keep the bytes after To and LookBack bytes before it; To is on a block's
  // edge until the text has ended.
  const std::size_t Keep = Blocks.To - Blocks.LookBack;
  const std::size_t Kept = Blocks.End - Keep;
  std::memmove(Blocks.Bytes.get(), Blocks.Bytes.get() + Keep, Kept);
  std::memmove(Blocks.Masks.get(), Blocks.Masks.get() + Keep / text::ScanBlockBytes,
               Kept / text::ScanBlockBytes * sizeof(text::BlockMasks));
  if (Blocks.Scripts.get())
    std::memmove(Blocks.Scripts.get(), Blocks.Scripts.get() + Keep / text::ScanBlockBytes,
                 Kept / text::ScanBlockBytes * sizeof(text::ScriptMasks));
  Blocks.TextStart -= static_cast<std::ptrdiff_t>(Keep);
  Blocks.From = Blocks.LookBack;

  unsigned char* const Fresh = Blocks.Bytes.get() + Kept;
  std::size_t Got = pull(*Blocks.File, Fresh, Blocks.Capacity - Kept);
  if (const void* Stop = std::memchr(Fresh, 0x1A, Got)) {
    Got = static_cast<std::size_t>(static_cast<const unsigned char*>(Stop) - Fresh);
    Blocks.Ended = Blocks.CtrlZ = true;
  }
  if (Kept + Got < Blocks.Capacity)
    Blocks.Ended = true;
  Blocks.End = Kept + Got;
  const std::size_t Scanned = wholeBlocks(Blocks.End);
  std::memset(Blocks.Bytes.get() + Blocks.End, 0, Scanned - Blocks.End);
  text::scanBlocks(Blocks.Kind, Fresh, (Scanned - Kept) / text::ScanBlockBytes, Blocks.Wanted,
                   Blocks.Carry, Blocks.Masks.get() + Kept / text::ScanBlockBytes,
                   Blocks.Scripts.get() ? Blocks.Scripts.get() + Kept / text::ScanBlockBytes : nullptr);
  if (Blocks.Ended && Scanned < Blocks.Capacity) {
    // The block after the text: no byte, no character, whatever the buffer held.
    std::memset(Blocks.Bytes.get() + Scanned, 0, text::ScanBlockBytes);
    Blocks.Masks[Scanned / text::ScanBlockBytes] = {};
    if (Blocks.Scripts.get()) Blocks.Scripts[Scanned / text::ScanBlockBytes] = {};
  }
  Blocks.To = Blocks.Ended ? Blocks.End : Blocks.End - Blocks.LookAhead;
  if (Blocks.Skip) {
    // The bytes before a piece of a text, read for looking back on.
    Blocks.From = std::min(Blocks.From + Blocks.Skip, Blocks.To);
    Blocks.Skip = 0;
  }
  if (Blocks.Rider && Blocks.From < Blocks.To) Blocks.Rider->take(Blocks);
  return Blocks.From < Blocks.To || !Blocks.Ended;
}

}  // namespace analysis
