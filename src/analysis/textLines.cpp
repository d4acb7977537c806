#include "analysis/textLines.h"

#include "text/sjis.h"

#include <bit>

namespace analysis {

void TextLines::append(const unsigned char* Bytes, std::size_t From, std::size_t To) {
  if (From == To) return;
  if (InView && ViewStart + ViewLength == From) {
    ViewLength += To - From;
    return;
  }
  if (!InView && Gathered.empty()) {
    InView = true;
    ViewStart = From;
    ViewLength = To - From;
    return;
  }
  if (InView) {  // a NUL was dropped: the line is gathered from here on
    Gathered.assign(reinterpret_cast<const char*>(Bytes + ViewStart), ViewLength);
    InView = false;
  }
  Gathered.append(reinterpret_cast<const char*>(Bytes + From), To - From);
}

void TextLines::give(LineTaker& Out, const unsigned char* Bytes, bool EndsText) {
  if (InView)
    Out.line(std::string_view(reinterpret_cast<const char*>(Bytes + ViewStart), ViewLength), EndsText);
  else
    Out.line(Gathered, EndsText);
  InView = false;
  Gathered.clear();
  Begun = AfterBareLf = EndedAtReturn = false;
}

void TextLines::take(const TextBlocks& Blocks, LineTaker& Out) {
  const unsigned char* const Bytes = Blocks.Bytes.get();
  std::size_t Pos = Blocks.From;
  const std::size_t To = Blocks.To;
  auto lineText = [&] {
    return InView ? std::string_view(reinterpret_cast<const char*>(Bytes + ViewStart), ViewLength)
                  : std::string_view(Gathered);
  };
  while (Pos < To) {
    if (EndedAtReturn) {
      // More of the text follows the CR; an LF right after it goes with it.
      give(Out, Bytes, false);
      if (Bytes[Pos] == '\n' && ++Pos == To) break;
    }
    Begun = true;
    if (size() == MaxBytes) {
      // A full line takes only the bytes that end it or are dropped; any
      // other byte starts the next line.
      const unsigned char Next = Bytes[Pos];
      if (Next == 0) {
        ++Pos;
        continue;
      }
      if (Next == '\r' && !AfterBareLf) {
        ++Pos;
        EndedAtReturn = true;
        continue;
      }
      give(Out, Bytes, false);
      continue;
    }
    // The bytes up to the next CR, LF or NUL, or up to the line's limit.
    const std::size_t Limit = std::min(To, Pos + (MaxBytes - size()));
    std::size_t Stop = Pos;
    for (;;) {
      const std::size_t Block = Stop / text::ScanBlockBytes;
      const text::BlockMasks& M = Blocks.Masks[Block];
      const std::size_t Shift = Stop % text::ScanBlockBytes;
      const std::uint64_t Stops = (M.Returns | M.Feeds | M.Nuls) >> Shift;
      const std::size_t Next = Stops ? Stop + static_cast<std::size_t>(std::countr_zero(Stops))
                                     : (Block + 1) * text::ScanBlockBytes;
      if (Stops || Next >= Limit) {
        Stop = std::min(Next, Limit);
        break;
      }
      Stop = Next;
    }
    if (Stop > Pos) {
      append(Bytes, Pos, Stop);
      AfterBareLf = false;
    }
    Pos = Stop;
    if (Stop == Limit) {
      if (size() == MaxBytes) {
        // A lead byte that has lost its trail byte to the cut starts the
        // next line.
        const std::string_view Line = lineText();
        std::size_t At = 0;
        while (At + 1 < Line.size()) At += text::isLeadByte(static_cast<unsigned char>(Line[At])) ? 2 : 1;
        if (At + 1 == Line.size() && text::isLeadByte(static_cast<unsigned char>(Line[At]))) {
          if (InView) --ViewLength;
          else Gathered.pop_back();
          --Pos;  // the lead byte was taken from this chunk just now
          give(Out, Bytes, false);
        }
      }
      continue;
    }
    const unsigned char Byte = Bytes[Pos++];
    if (Byte == 0) continue;
    if (Byte == '\n' || AfterBareLf) {
      append(Bytes, Pos - 1, Pos);
      AfterBareLf = Byte == '\n';
      continue;
    }
    EndedAtReturn = true;
  }
  // The bytes of a view move with the next chunk.
  if (InView) {
    Gathered.assign(reinterpret_cast<const char*>(Bytes + ViewStart), ViewLength);
    InView = false;
  }
}

void TextLines::finish(const TextBlocks& Blocks, LineTaker& Out) {
  // A CR that the text's physical end follows ends it with the line; one
  // that a Ctrl-Z follows leaves a byte to read.
  if (Begun) give(Out, Blocks.Bytes.get(), !EndedAtReturn || !Blocks.CtrlZ);
}

}  // namespace analysis
