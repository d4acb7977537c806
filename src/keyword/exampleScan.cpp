// keyword/exampleScan.cpp: the example scan on the block scanner. The text
// is read in chunks with its NUL bytes dropped (the line reader drops them
// too), and each chunk is classified 64 bytes at a time. A line starts after
// a CR, so it starts a character, and within a line the characters are those
// of the whole stream; only a lead byte that ends a line takes its trail from
// the margin, which the contexts and the comparison see instead of the CR.
// Line ends are decided from the CR and LF bytes alone, sentence ends are
// counted a block at a time, and a keyword's candidates are the bytes where
// its first two stand, marked for eight keywords in one pass. Bytes before a
// chunk are kept for the context before an occurrence, and bytes after it
// held back for the keyword and the context after it.
#include "keyword/exampleScan.h"

#include "output/echo.h"
#include "host/files.h"
#include "text/blockScan.h"
#include "text/sjis.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace keyword {

namespace {

constexpr std::size_t BlockBytes = text::ScanBlockBytes;
constexpr std::size_t ChunkBytes = 64 * 1024;
constexpr int ContextChars = 15;
// The blanks that widen a line at both ends: fifteen "　".
constexpr std::string_view Margin = "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40"
                                    "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40";
constexpr long long MarginBytes = static_cast<long long>(Margin.size());
constexpr unsigned char Cr = 0x0D;
constexpr long long Far = std::numeric_limits<long long>::max() / 2;
// Keywords whose candidates one pass over a chunk marks.
constexpr std::size_t KeywordsAtOnce = 8;

// The text in chunks. Positions in it are offsets in the stream of its
// bytes without their NULs; Bytes[I] is the byte at Base + I.
struct Window {
  host::InputFile* File = nullptr;
  text::InstructionSet Kind = text::InstructionSet::Portable;
  unsigned Wanted = 0;
  text::ScanCarry Carry;
  std::size_t LookBack = 0, LookAhead = 0, Capacity = 0;  // whole blocks
  std::unique_ptr<unsigned char[]> Bytes;     // Capacity bytes and one block of zeros
  std::unique_ptr<text::BlockMasks[]> Masks;  // one per block of Bytes
  std::size_t From = 0;  // the first byte given to the scan this time
  std::size_t To = 0;    // the end of the bytes given
  std::size_t End = 0;   // the end of the bytes read
  long long Base = 0;
  bool Ended = false;      // the text's end is in Bytes
  bool LastWasCr = false;  // the last byte read from the file was a CR
  // CRs that a NUL followed in the file: the LF after such a CR stays in
  // the next line, as the line reader leaves it.
  std::vector<long long> CrsBeforeNul;
};

// The end of a line: the CR at End, the next line beginning at Next (past
// the LF that goes with the CR). An LF read a chunk after its CR is an end
// of its own that begins no line.
struct LineEnd {
  long long End;
  long long Next;
  bool NewLine;
};

// Where the cutting into lines stands.
struct LineState {
  long long LastSpecial = -2;  // the last CR or LF met
  bool AfterBareLf = false;    // it is an LF kept in the line: a CR now stays in the line too
  bool DropLf = false;         // it is a CR that ended a line: an LF now goes with it
};

// A keyword as the scan looks for it.
struct Needle {
  std::string_view Keyword;
  bool Matchable = false;   // whole characters (the empty keyword is)
  bool IntoMargin = false;  // all of it but its first byte could be the margin's
};

std::size_t wholeBlocks(std::size_t Bytes) {
  return (Bytes + BlockBytes - 1) / BlockBytes * BlockBytes;
}

// The bits of block B for the bytes From to To.
std::uint64_t bitsIn(std::size_t B, std::size_t From, std::size_t To) {
  const std::size_t First = B * BlockBytes;
  std::uint64_t Bits = ~std::uint64_t{0};
  if (From > First)
    Bits = From - First >= BlockBytes ? 0 : Bits << (From - First);
  if (To < First + BlockBytes)
    Bits &= To <= First ? 0 : ~(~std::uint64_t{0} << (To - First));
  return Bits;
}

Window openWindow(host::InputFile& File, std::size_t LookAhead) {
  Window W;
  W.File = &File;
  W.Kind = text::activeInstructionSet();
  W.Wanted = text::ScanTerminators | text::ScanLineEnds;
  W.LookBack = BlockBytes;  // the thirty bytes of fifteen characters before an occurrence
  W.LookAhead = wholeBlocks(std::max(LookAhead, BlockBytes));
  W.Capacity = W.LookBack + W.LookAhead + ChunkBytes;
  W.Bytes = std::make_unique<unsigned char[]>(W.Capacity + BlockBytes);
  W.Masks = std::make_unique<text::BlockMasks[]>(W.Capacity / BlockBytes + 1);
  W.From = W.To = W.End = W.LookBack;
  W.Base = -static_cast<long long>(W.LookBack);
  return W;
}

// Reads the text's next bytes into Bytes from At up to the capacity, its
// NULs dropped; its physical end or a Ctrl-Z ends the window. Gives the new
// end of the bytes read.
std::size_t readInto(Window& W, std::size_t At) {
  host::InputFile& File = *W.File;
  while (At < W.Capacity) {
    if (File.Pos == File.Length && !host::fillBuffer(File)) {
      W.Ended = true;
      break;
    }
    const unsigned char* Source = File.Buffer.get() + File.Pos;
    std::size_t Take = std::min(W.Capacity - At, File.Length - File.Pos);
    const void* Stop = std::memchr(Source, 0x1A, Take);
    if (Stop)
      Take = static_cast<std::size_t>(static_cast<const unsigned char*>(Stop) - Source);
    File.Pos += Take;
    if (!std::memchr(Source, 0, Take)) {
      std::memcpy(W.Bytes.get() + At, Source, Take);
      At += Take;
      if (Take > 0)
        W.LastWasCr = Source[Take - 1] == Cr;
    } else {
      for (std::size_t I = 0; I < Take; ++I) {
        if (Source[I] == 0) {
          if (W.LastWasCr)
            W.CrsBeforeNul.push_back(W.Base + static_cast<long long>(At) - 1);
          W.LastWasCr = false;
        } else {
          W.Bytes[At++] = Source[I];
          W.LastWasCr = Source[I] == Cr;
        }
      }
    }
    if (Stop) {
      W.Ended = true;
      break;
    }
  }
  return At;
}

// Reads and classifies the next chunk; the scan is then given From to To.
// False when nothing is left.
bool nextChunk(Window& W) {
  if (W.Ended)
    return false;
  // Keep LookBack bytes before To and the bytes held back after it; To is
  // on a block's edge until the text has ended.
  const std::size_t Keep = W.To - W.LookBack;
  const std::size_t Kept = W.End - Keep;
  std::memmove(W.Bytes.get(), W.Bytes.get() + Keep, Kept);
  std::memmove(W.Masks.get(), W.Masks.get() + Keep / BlockBytes,
               Kept / BlockBytes * sizeof(text::BlockMasks));
  W.Base += static_cast<long long>(Keep);
  W.From = W.LookBack;
  // The CRs before the bytes given are behind the cutting into lines.
  const long long Given = W.Base + static_cast<long long>(W.From);
  W.CrsBeforeNul.erase(W.CrsBeforeNul.begin(),
                       std::lower_bound(W.CrsBeforeNul.begin(), W.CrsBeforeNul.end(), Given));
  W.End = readInto(W, Kept);
  const std::size_t Scanned = wholeBlocks(W.End);
  std::memset(W.Bytes.get() + W.End, 0, Scanned + BlockBytes - W.End);
  text::scanBlocks(W.Kind, W.Bytes.get() + Kept, (Scanned - Kept) / BlockBytes, W.Wanted,
                   W.Carry, W.Masks.get() + Kept / BlockBytes);
  W.Masks[Scanned / BlockBytes] = text::BlockMasks{};
  W.To = W.Ended ? W.End : W.End - W.LookAhead;
  return W.From < W.To;
}

// Cuts the bytes From to To into lines as the line reader does: a CR ends a
// line unless the byte kept before it is a bare LF, an LF right after a CR
// that ended a line goes with it, every other LF stays in its line.
void cutLines(const Window& W, LineState& State, std::size_t From, std::size_t To,
              std::vector<LineEnd>& Ends) {
  auto Nul = std::lower_bound(W.CrsBeforeNul.begin(), W.CrsBeforeNul.end(),
                              W.Base + static_cast<long long>(From));
  for (std::size_t B = From / BlockBytes; B * BlockBytes < To; ++B) {
    std::uint64_t Specials = (W.Masks[B].Returns | W.Masks[B].Feeds) & bitsIn(B, From, To);
    for (; Specials; Specials &= Specials - 1) {
      const std::size_t At = B * BlockBytes + static_cast<std::size_t>(std::countr_zero(Specials));
      const long long Pos = W.Base + static_cast<long long>(At);
      if (Pos != State.LastSpecial + 1)
        State.AfterBareLf = State.DropLf = false;  // other bytes stood between
      State.LastSpecial = Pos;
      if (W.Bytes[At] == Cr) {
        State.DropLf = false;
        if (State.AfterBareLf) {
          State.AfterBareLf = false;
          continue;
        }
        Ends.push_back({Pos, Pos + 1, true});
        while (Nul != W.CrsBeforeNul.end() && *Nul < Pos)
          ++Nul;
        State.DropLf = Nul == W.CrsBeforeNul.end() || *Nul != Pos;
      } else if (State.DropLf) {
        State.DropLf = false;
        if (!Ends.empty() && Ends.back().End == Pos - 1)
          Ends.back().Next = Pos + 1;
        else
          Ends.push_back({Pos, Pos + 1, false});
      } else {
        State.AfterBareLf = true;
      }
    }
  }
}

Needle needleOf(std::string_view Keyword) {
  Needle N;
  N.Keyword = Keyword;
  std::size_t Pos = 0;
  while (Pos < Keyword.size())
    Pos += text::isLeadByte(static_cast<unsigned char>(Keyword[Pos])) ? 2 : 1;
  N.Matchable = Pos == Keyword.size();
  N.IntoMargin = Keyword.size() >= 2 && Keyword.size() - 1 <= Margin.size() &&
                 Margin.starts_with(Keyword.substr(1));
  return N;
}

// What one pass keeps from chunk to chunk, and its buffers.
struct Pass {
  Window W;
  std::vector<Needle> Needles;
  bool HalfWidth = false;
  LineState Lines;
  long long LinesBefore = 0;   // lines ended before From
  long long LineStart = 0;     // where the line that holds From begins
  long long SentenceEnds = 0;  // sentence ends before From
  std::vector<LineEnd> Ends;   // those from From to the end of the bytes read
  std::vector<std::uint64_t> Stops;    // the characters that end a sentence, per block
  std::vector<long long> StopsBefore;  // sentence ends before each block, from From
  std::vector<std::uint64_t> Marks;    // where keywords could go on, per block
  std::vector<text::ByteTail> Tails;   // their first two bytes
  std::string Before, After;           // contexts that take the margin's blanks
};

// The sentence ends that begin a character in the blocks of the bytes given.
void markSentenceEnds(Pass& P, std::size_t First, std::size_t Last) {
  const Window& W = P.W;
  if (P.HalfWidth) {
    // "｡", ".", "?" and "!", wherever they begin a character.
    static constexpr text::ByteTail HalfWidthStops[] = {
        {{0xA1, -1, -1, -1}}, {{'.', -1, -1, -1}}, {{'?', -1, -1, -1}}, {{'!', -1, -1, -1}}};
    text::markTails(W.Kind, W.Bytes.get() + First * BlockBytes, Last - First, HalfWidthStops,
                    std::size(HalfWidthStops), P.Stops.data());
    for (std::size_t B = First; B < Last; ++B)
      P.Stops[B - First] &= W.Masks[B].Starts;
  }
  for (std::size_t B = First; B < Last; ++B) {
    // A full-width end is marked at its trail byte.
    const std::uint64_t Full = W.Masks[B].Terminators >> 1 | W.Masks[B + 1].Terminators << 63;
    P.Stops[B - First] = (P.HalfWidth ? P.Stops[B - First] : 0) | Full;
  }
  P.Stops[0] &= bitsIn(First, W.From, W.To);
  P.Stops[Last - 1 - First] &= bitsIn(Last - 1, W.From, W.To);
  long long Count = 0;
  for (std::size_t B = First; B < Last; ++B) {
    P.StopsBefore[B - First] = Count;
    for (std::uint64_t Each = P.Stops[B - First]; Each; Each &= Each - 1)
      ++Count;  // a block holds one or two, seldom more
  }
}

// The character starts among the bytes From to To (at most 63 of them), bit
// I for the byte at From + I.
std::uint64_t startBits(const Window& W, long long From, long long To) {
  const std::size_t At = static_cast<std::size_t>(From - W.Base);
  const std::size_t B = At / BlockBytes, Shift = At % BlockBytes;
  std::uint64_t Bits = W.Masks[B].Starts >> Shift;
  if (Shift > 0)
    Bits |= W.Masks[B + 1].Starts << (BlockBytes - Shift);
  return Bits & ((std::uint64_t{1} << (To - From)) - 1);
}

// The fifteen characters of the widened line before the character at Pos,
// in a line that begins at Start: the line's own, after the margin's.
std::string_view contextBefore(Pass& P, long long Start, long long Pos) {
  const Window& W = P.W;
  // Fifteen characters take at most thirty bytes.
  const long long Low = std::max(Start, Pos - 2 * ContextChars);
  std::uint64_t Starts = startBits(W, Low, Pos);
  int Chars = text::countBits(Starts);
  for (; Chars > ContextChars; --Chars)
    Starts &= Starts - 1;
  const long long From = Chars > 0 ? Low + std::countr_zero(Starts) : Pos;
  const std::string_view Own(reinterpret_cast<const char*>(W.Bytes.get() + (From - W.Base)),
                             static_cast<std::size_t>(Pos - From));
  if (Chars == ContextChars)
    return Own;
  P.Before.assign(Margin.substr(0, static_cast<std::size_t>(2 * (ContextChars - Chars))));
  P.Before += Own;
  return P.Before;
}

// The up to fifteen characters of the widened line from Pos, in a line that
// ends at LineEnd: the line's own, then the margin's.
std::string_view contextAfter(Pass& P, long long Pos, long long LineEnd) {
  const Window& W = P.W;
  const char* const Bytes = reinterpret_cast<const char*>(W.Bytes.get() + (Pos - W.Base));
  if (LineEnd - Pos > 2 * ContextChars) {
    // All in the line: they end where the sixteenth character starts, the
    // last start of the thirty-one bytes from Pos when every one takes two.
    std::uint64_t Starts = startBits(W, Pos, Pos + 2 * ContextChars + 1);
    for (int Extra = text::countBits(Starts) - (ContextChars + 1); Extra > 0; --Extra)
      Starts &= ~(std::uint64_t{1} << (63 - std::countl_zero(Starts)));
    return {Bytes, static_cast<std::size_t>(63 - std::countl_zero(Starts))};
  }
  long long To = Pos;
  for (int Chars = 0; Chars < ContextChars && To < LineEnd + MarginBytes; ++Chars) {
    if (To < LineEnd)
      To += text::isLeadByte(W.Bytes[static_cast<std::size_t>(To - W.Base)]) ? 2 : 1;
    else
      To += (To - LineEnd) % 2 == 0 ? 2 : 1;  // the margin's blanks, or the half that a lead byte left
  }
  const long long InLine = std::min(To, LineEnd);
  P.After.assign(Bytes, static_cast<std::size_t>(std::max(InLine - Pos, 0LL)));
  if (To > LineEnd) {
    const long long Skip = std::max(Pos, LineEnd) - LineEnd;
    P.After.append(Margin.substr(static_cast<std::size_t>(Skip),
                                 static_cast<std::size_t>(To - LineEnd - Skip)));
  }
  return P.After;
}

// True when the keyword's bytes stand at Pos of the widened line that ends
// at LineEnd (its margin after it).
bool matchesAt(const Pass& P, std::string_view Key, long long Pos, long long LineEnd) {
  const long long Size = static_cast<long long>(Key.size());
  if (Size > LineEnd - Pos + MarginBytes)
    return false;
  const std::size_t InLine = static_cast<std::size_t>(std::min(Size, LineEnd - Pos));
  return std::memcmp(P.W.Bytes.get() + (Pos - P.W.Base), Key.data(), InLine) == 0 &&
         Margin.substr(0, Key.size() - InLine) == Key.substr(InLine);
}

// Marks the bytes of the blocks First to Last that follow the first byte of
// a keyword of the group, and are its second byte if it has one (one block
// further, for the last block's last byte). A keyword whose bytes after the
// first could be the margin's is marked at the end of a line whose last byte
// is its first.
void markCandidates(Pass& P, const std::vector<std::size_t>& Group, std::size_t First,
                    std::size_t Last) {
  const Window& W = P.W;
  std::vector<text::ByteTail>& Tails = P.Tails;
  Tails.clear();
  for (std::size_t K : Group) {
    const std::string_view Key = P.Needles[K].Keyword;
    Tails.push_back({{Key.size() > 1 ? static_cast<unsigned char>(Key[1]) : -1,
                      static_cast<unsigned char>(Key[0]), -1, -1}});
  }
  text::markTails(W.Kind, W.Bytes.get() + First * BlockBytes, Last - First + 1, Tails.data(),
                  Tails.size(), P.Marks.data());
  for (std::size_t K : Group) {
    const Needle& N = P.Needles[K];
    if (!N.IntoMargin)
      continue;
    const auto Mark = [&](long long LineEnd) {
      const long long At = LineEnd - W.Base;
      if (At > static_cast<long long>(W.From) && At <= static_cast<long long>(W.To) &&
          W.Bytes[static_cast<std::size_t>(At - 1)] == static_cast<unsigned char>(N.Keyword[0]))
        P.Marks[static_cast<std::size_t>(At) / BlockBytes - First] |= std::uint64_t{1}
                                                                       << (At % BlockBytes);
    };
    for (const LineEnd& E : P.Ends)
      if (E.NewLine)
        Mark(E.End);
    if (W.Ended)
      Mark(W.Base + static_cast<long long>(W.End));
  }
}

// Gives the occurrences of a group of keywords among the bytes given: all
// of them empty, or at most KeywordsAtOnce of one byte or more.
void findOccurrences(Pass& P, const std::vector<std::size_t>& Group, bool Empty,
                     std::size_t First, std::size_t Last, ExampleSink& Sink) {
  if (!Empty)
    markCandidates(P, Group, First, Last);
  const Window& W = P.W;
  std::size_t Next = 0;  // the first line end after the occurrence
  long long NewLines = 0;
  for (std::size_t B = First; B < Last; ++B) {
    const std::size_t I = B - First;
    if (!Empty && B + 8 <= Last &&
        (P.Marks[I] | P.Marks[I + 1] | P.Marks[I + 2] | P.Marks[I + 3] | P.Marks[I + 4] |
         P.Marks[I + 5] | P.Marks[I + 6] | P.Marks[I + 7] | (P.Marks[I + 8] & 1)) == 0) {
      B += 7;  // eight blocks without a candidate
      continue;
    }
    // Where a keyword would begin: the byte before each mark.
    std::uint64_t Bits = (Empty ? ~std::uint64_t{0} : P.Marks[I] >> 1 | P.Marks[I + 1] << 63) &
                         W.Masks[B].Starts & bitsIn(B, W.From, W.To);
    for (; Bits; Bits &= Bits - 1) {
      const int Bit = std::countr_zero(Bits);
      const long long Pos = W.Base + static_cast<long long>(B * BlockBytes) + Bit;
      for (; Next < P.Ends.size() && P.Ends[Next].Next <= Pos; ++Next)
        NewLines += P.Ends[Next].NewLine;
      if (Next < P.Ends.size() && P.Ends[Next].End <= Pos)
        continue;  // a CR or LF that ends a line stands in no line
      const long long Start = Next > 0 ? P.Ends[Next - 1].Next : P.LineStart;
      const long long LineEnd = Next < P.Ends.size() ? P.Ends[Next].End
                                : W.Ended             ? W.Base + static_cast<long long>(W.End)
                                                      : Far;
      Example Found;
      Found.Record = P.LinesBefore + NewLines + 1;
      // The empty keyword compares nothing, and so counts no sentence end.
      const std::uint64_t UpTo = Bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << Bit) - 1;
      Found.Sentence = Empty ? 1
                             : 1 + P.SentenceEnds + P.StopsBefore[I] +
                                   text::countBits(P.Stops[I] & UpTo);
      const unsigned char Byte = W.Bytes[static_cast<std::size_t>(Pos - W.Base)];
      bool Before = false;
      for (std::size_t K : Group) {
        const std::string_view Key = P.Needles[K].Keyword;
        if (!Empty && (Byte != static_cast<unsigned char>(Key[0]) || !matchesAt(P, Key, Pos, LineEnd)))
          continue;
        if (!Before) {
          Found.Before = contextBefore(P, Start, Pos);
          Before = true;
        }
        Found.Keyword = K;
        Found.After = contextAfter(P, Pos + static_cast<long long>(Key.size()), LineEnd);
        Sink.take(Found);
      }
    }
  }
}

} // namespace

void scanExamples(output::Echo& Echo, host::InputFile& Text,
                  const std::vector<std::string_view>& Keywords, bool HalfWidth,
                  ExampleSink& Sink) {
  Pass P;
  std::size_t Longest = 0;
  for (std::string_view Keyword : Keywords) {
    P.Needles.push_back(needleOf(Keyword));
    Longest = std::max(Longest, Keyword.size());
  }
  P.HalfWidth = HalfWidth;
  // The keywords that can match, in groups whose candidates are marked together.
  std::vector<std::size_t> Empty;
  std::vector<std::vector<std::size_t>> Groups;
  for (std::size_t K = 0; K < P.Needles.size(); ++K) {
    if (!P.Needles[K].Matchable)
      continue;
    if (P.Needles[K].Keyword.empty()) {
      Empty.push_back(K);
      continue;
    }
    if (Groups.empty() || Groups.back().size() == KeywordsAtOnce)
      Groups.emplace_back();
    Groups.back().push_back(K);
  }
  // Held back: the longest keyword and the context after it.
  P.W = openWindow(Text, Longest + Margin.size() + 1);
  const std::size_t Blocks = P.W.Capacity / BlockBytes + 1;
  P.Stops.resize(Blocks);
  P.StopsBefore.resize(Blocks);
  P.Marks.resize(Blocks);
  while (nextChunk(P.W)) {
    Window& W = P.W;
    const std::size_t First = W.From / BlockBytes;
    const std::size_t Last = wholeBlocks(W.To) / BlockBytes;
    P.Ends.clear();
    cutLines(W, P.Lines, W.From, W.To, P.Ends);
    const std::size_t GivenEnds = P.Ends.size();
    LineState Ahead = P.Lines;
    cutLines(W, Ahead, W.To, W.End, P.Ends);
    markSentenceEnds(P, First, Last);
    if (!Empty.empty())
      findOccurrences(P, Empty, true, First, Last, Sink);
    for (const std::vector<std::size_t>& Group : Groups)
      findOccurrences(P, Group, false, First, Last, Sink);
    for (std::size_t I = 0; I < GivenEnds; ++I) {
      P.LinesBefore += P.Ends[I].NewLine;
      P.LineStart = P.Ends[I].Next;
    }
    P.SentenceEnds += P.StopsBefore[Last - 1 - First] + text::countBits(P.Stops[Last - 1 - First]);
    Echo.pollBreak();
  }
}

} // namespace keyword
