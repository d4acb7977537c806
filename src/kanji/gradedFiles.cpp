// kanji/gradedFiles.cpp: the grade-annotated kanji list and full text. Both
// walk the text through the block scanner and look up every pair from lead
// byte 0x88 on; each is written through the piece of its grade code (the
// piece of a kanji that is not marked being the pair alone, or nothing), so
// that no branch waits on whether a kanji is marked.
#include "kanji/gradedFiles.h"

#include "analysis/reading.h"
#include "analysis/textBlocks.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/linePieces.h"
#include "kanji/headings.h"
#include "kanji/pairScan.h"
#include "text/sjis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace kanji {

using text::sjisText;

// A number as the program prints it: its text form and one blank.
static std::string printed(double Number) { return text::numberText(Number) + " "; }

static bool isMarked(int Grade, double MinimumGrade) {
  return Grade == 0 || Grade >= MinimumGrade;  // grade code 7 passes, N being at most 7
}

namespace {
// What a pair becomes in an output file, by its grade code offset by two
// (InvalidTrail, NotKanji, 0 ... 7): a piece of Length bytes taken from
// Piece, with the pair's two bytes put at PairAt. Every pair that is looked
// up is written through it, marked or not, so that writing it takes no
// branch on the grade.
struct PairPieces {
  std::array<std::array<char, 16>, 10> Piece{};
  std::array<unsigned char, 10> PairAt{};
  std::array<unsigned char, 10> Length{};
};

// The bytes made for the output file, handed over a piece at a time.
struct OutputBytes {
  // A piece, and what may be put between two looks at whether one is full:
  // a block's pairs (9 bytes for each of its 32 pairs at most, 40 for a form
  // feed in the kanji list) with a run of up to a chunk copied before them,
  // and then the rest of the chunk.
  static constexpr std::size_t Capacity =
      host::WritePiece + 2 * analysis::ChunkBytes + 64 * text::ScanBlockBytes;
  std::unique_ptr<char[]> Bytes;
  std::size_t Used = 0;
};

// Bytes made for the output file and kept to be written later.
struct KeptBytes {
  std::unique_ptr<char[]> Bytes;
  std::size_t Size = 0;
};

// The buffers of OutputBytes::Capacity that the threads making pieces of a
// text share: each is used again once written, not given back and faulted
// in anew.
class BufferPool {
public:
  std::unique_ptr<char[]> take() {
    std::lock_guard Held(Lock);
    if (Free.empty())
      return std::make_unique_for_overwrite<char[]>(OutputBytes::Capacity);
    std::unique_ptr<char[]> Buffer = std::move(Free.back());
    Free.pop_back();
    return Buffer;
  }
  void give(std::unique_ptr<char[]> Buffer) {
    std::lock_guard Held(Lock);
    Free.push_back(std::move(Buffer));
  }

private:
  std::mutex Lock;
  std::vector<std::unique_ptr<char[]>> Free;
};

// A buffer from Pool, or a new one when there is none.
std::unique_ptr<char[]> outputBuffer(BufferPool* Pool) {
  return Pool ? Pool->take() : std::make_unique_for_overwrite<char[]>(OutputBytes::Capacity);
}
} // namespace

// The full text: 【漢 3 】 for a marked level 1 kanji, 【弌7】 for grade code
// 7, the pair alone otherwise.
static PairPieces fullTextPieces(double MinimumGrade) {
  const std::string Open = sjisText("【"), Close = sjisText("】");
  PairPieces Pieces;
  for (int Grade = -1; Grade <= 7; ++Grade) {
    const auto I = static_cast<std::size_t>(Grade + 2);
    std::string Piece = "  ";
    if (Grade >= 0 && isMarked(Grade, MinimumGrade)) {
      Pieces.PairAt[I] = 2;
      Piece = Open + Piece + (Grade == 7 ? std::string("7") : " " + std::to_string(Grade) + " ") + Close;
    }
    std::memcpy(Pieces.Piece[I].data(), Piece.data(), Piece.size());
    Pieces.Length[I] = static_cast<unsigned char>(Piece.size());
  }
  return Pieces;
}

// The kanji list: [漢 3 ] for a marked level 1 kanji, [弌7] for grade code
// 7, nothing otherwise.
static PairPieces kanjiListPieces(double MinimumGrade) {
  PairPieces Pieces;
  for (int Grade = 0; Grade <= 7; ++Grade) {
    const auto I = static_cast<std::size_t>(Grade + 2);
    Pieces.PairAt[I] = 1;
    if (!isMarked(Grade, MinimumGrade))
      continue;
    const std::string Piece = "[  " + (Grade == 7 ? std::string("7") : " " + std::to_string(Grade) + " ") + "]";
    std::memcpy(Pieces.Piece[I].data(), Piece.data(), Piece.size());
    Pieces.Length[I] = static_cast<unsigned char>(Piece.size());
  }
  return Pieces;
}

// Writes the piece of the pair at Pair, of grade code Grade, at To; returns
// the bytes put. Up to 16 bytes are written.
[[gnu::always_inline]] static inline std::size_t putPair(char* To, const PairPieces& Pieces, int Grade,
                                                  const unsigned char* Pair) {
  const auto I = static_cast<std::size_t>(Grade + 2);
  std::memcpy(To, Pieces.Piece[I].data(), 16);
  std::memcpy(To + Pieces.PairAt[I], Pair, 2);
  return Pieces.Length[I];
}

// The first byte of two read in one load, and the code they make (lead
// byte first), whatever the byte order of the processor.
static constexpr bool LittleEndian = std::endian::native == std::endian::little;
[[gnu::always_inline]] static inline unsigned firstOf(std::uint16_t Pair) {
  return LittleEndian ? Pair & 0xFFu : Pair >> 8;
}
[[gnu::always_inline]] static inline std::uint16_t codeOf(std::uint16_t Pair) {
  return LittleEndian ? static_cast<std::uint16_t>(Pair << 8 | Pair >> 8) : Pair;
}

// The legend line that both files share.
static std::string gradeLegend() {
  return sjisText(" 0は小学校で習わないJIS第１水準の漢字．7はJIS第２水準の漢字．");
}

namespace {
// Writing one of the files: the text read and the output file, and what a
// pair becomes in it.
struct GradedWriter {
  output::Echo& Echo;
  host::OutputFile* Out;  // null when the bytes are kept in Kept, a piece of the text's
  std::vector<KeptBytes>* Kept;
  BufferPool* Pool;  // where Kept's buffers come from
  const signed char* Grades;  // PairGrades
  bool LowKanjiFree;          // see lowLeadsHoldNoKanji
  PairPieces Pieces;
  bool Shows;  // the full text shows what it writes
  std::size_t Copied = 0;  // the full text: the first byte of the text not yet copied
  std::uint64_t Line = 1;  // the kanji list: the line and page of the text
  std::uint64_t Page = 1;
  std::size_t Shown = 0;  // the bytes put that have been shown
  // A file that takes the bytes as they are gets them from Written in whole
  // pieces that end where the file reaches a multiple of the piece size; any
  // other converts them on their way.
  bool AsIs = !Out || host::writesAsIs(*Out);
  std::size_t Room = Out ? host::pieceRoom(*Out) : host::WritePiece;  // the bytes that make the next piece
  OutputBytes Written{outputBuffer(Pool)};

  // Shows the bytes put since the last time.
  void show() {
    if (Shows)
      Echo.text(std::string_view(Written.Bytes.get() + Shown, Written.Used - Shown));
    Shown = Written.Used;
  }
  // Writes out the first Cut bytes put (shown before); the rest moves to the front.
  void writeFirst(std::size_t Cut) {
    if (!Out) {
      // Kept as they are: the rest goes to the front of a new buffer.
      OutputBytes Next{outputBuffer(Pool)};
      std::memcpy(Next.Bytes.get(), Written.Bytes.get() + Cut, Written.Used - Cut);
      Next.Used = Written.Used - Cut;
      Kept->push_back({std::move(Written.Bytes), Cut});
      Written = std::move(Next);
      Shown -= Cut;
      return;
    }
    const std::string_view Bytes(Written.Bytes.get(), Cut);
    if (AsIs)
      host::writeThrough(*Out, Bytes);
    else
      host::writeText(*Out, Bytes);
    std::memmove(Written.Bytes.get(), Written.Bytes.get() + Cut, Written.Used - Cut);
    Written.Used -= Cut;
    Shown -= Cut;
    Room = AsIs ? host::pieceRoom(*Out) : host::WritePiece;
  }
  // Writes out a piece once one is full.
  void sendPiece() {
    if (Written.Used >= Room) {
      show();
      writeFirst(Room);
    }
  }
  // Shows and writes out every byte put.
  void sendAll() {
    show();
    writeFirst(Written.Used);
  }
  void put(std::string_view Bytes) {
    std::memcpy(Written.Bytes.get() + Written.Used, Bytes.data(), Bytes.size());
    Written.Used += Bytes.size();
  }

  // Inlined into a form for each kind of processor.
  void listChunk(const analysis::TextBlocks& Blocks);
  void textChunk(const analysis::TextBlocks& Blocks);
};
} // namespace

// The kanji list of the given bytes of a chunk: the pairs looked up and the
// line ends and page ends, in the order of the text.
[[gnu::always_inline]] inline void GradedWriter::listChunk(const analysis::TextBlocks& Blocks) {
  // What the loops read is held in locals, which the bytes they write cannot change.
  const unsigned char* const Bytes = Blocks.Bytes.get();
  const signed char* const GradeOf = Grades;
  const std::size_t First = Blocks.From / text::ScanBlockBytes;
  const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
  for (std::size_t B = First; B < Last; ++B) {
    sendPiece();
    const text::BlockMasks& Masks = Blocks.Masks[B];
    const std::uint64_t Given = analysis::givenBits(Blocks, B);
    const std::uint64_t Leads = textLeads(Blocks, B, Given);
    std::uint64_t Events = (Masks.Starts & ~Masks.Leads & Masks.Controls & Given) |
                           pairsToLookUp(Blocks, B, Leads, LowKanjiFree);
    // The place to write is kept in a local: stored in Written, it would be
    // read back after every byte written through a char pointer.
    char* To = Written.Bytes.get() + Written.Used;
    for (; Events; Events &= Events - 1) {
      const std::size_t Pos = B * text::ScanBlockBytes + static_cast<std::size_t>(std::countr_zero(Events));
      // The pair in one load: its first byte tells a control from a lead.
      std::uint16_t Pair;
      std::memcpy(&Pair, Bytes + Pos, 2);
      if (firstOf(Pair) < 0x20) [[unlikely]] {
        Written.Used = static_cast<std::size_t>(To - Written.Bytes.get());
        if (Bytes[Pos] == 13) {
          put("\r\n");
          const std::size_t Length = putLineHeading(Written.Bytes.get() + Written.Used, ++Line);
          Echo.text(std::string_view(Written.Bytes.get() + Written.Used, Length));
          Written.Used += Length;
        } else if (Bytes[Pos] == 12) {
          put("\r\n" + pageHeading(++Page) + "\r\n");
          Line = 1;
          put(lineHeading(1));
        }
        To = Written.Bytes.get() + Written.Used;
        continue;
      }
      const int Grade = GradeOf[codeOf(Pair)];
      if (Grade == InvalidTrail) [[unlikely]] {
        Written.Used = static_cast<std::size_t>(To - Written.Bytes.get());
        sendAll();  // a device or a FIFO written in place keeps what came before
        text::raiseError(5);
      }
      To += putPair(To, Pieces, Grade, reinterpret_cast<const unsigned char*>(&Pair));
    }
    Written.Used = static_cast<std::size_t>(To - Written.Bytes.get());
  }
  sendPiece();
}

// The full text of the given bytes of a chunk: every pair looked up ends the
// run of text before it, which is copied in one piece, and is written as its
// piece.
[[gnu::always_inline]] inline void GradedWriter::textChunk(const analysis::TextBlocks& Blocks) {
  // What the loops read is held in locals, which the bytes they write cannot change.
  const unsigned char* const Bytes = Blocks.Bytes.get();
  const signed char* const GradeOf = Grades;
  const std::size_t Capacity = Blocks.Capacity;
  const std::size_t First = Blocks.From / text::ScanBlockBytes;
  const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
  auto copyTo = [&](std::size_t End) {
    std::memcpy(Written.Bytes.get() + Written.Used, Bytes + Copied, End - Copied);
    Written.Used += End - Copied;
    Copied = End;
  };
  for (std::size_t B = First; B < Last; ++B) {
    sendPiece();
    const std::uint64_t Leads = textLeads(Blocks, B, analysis::givenBits(Blocks, B));
    // The place to write and the first byte not copied are kept in locals:
    // stored in the writer, they would be read back after every byte
    // written through a char pointer.
    char* To = Written.Bytes.get() + Written.Used;
    std::size_t From = Copied;
    for (std::uint64_t Bits = pairsToLookUp(Blocks, B, Leads, LowKanjiFree); Bits; Bits &= Bits - 1) {
      const std::size_t Pos = B * text::ScanBlockBytes + static_cast<std::size_t>(std::countr_zero(Bits));
      std::uint16_t Pair;
      std::memcpy(&Pair, Bytes + Pos, 2);
      const int Grade = GradeOf[codeOf(Pair)];
      if (Grade == InvalidTrail) [[unlikely]] {
        // A device or a FIFO written in place keeps the text up to the
        // character that failed; a file is given up whole all the same.
        Written.Used = static_cast<std::size_t>(To - Written.Bytes.get());
        Copied = From;
        copyTo(Pos);
        sendAll();
        text::raiseError(5);
      }
      // Most runs between two kanji are short: 32 bytes are copied whatever
      // their length, where the buffer holds them.
      const std::size_t Run = Pos - From;
      if (Run <= 32 && From + 32 <= Capacity) [[likely]]
        std::memcpy(To, Bytes + From, 32);
      else
        std::memcpy(To, Bytes + From, Run);
      To += Run;
      To += putPair(To, Pieces, Grade, reinterpret_cast<const unsigned char*>(&Pair));
      From = Pos + 2;
    }
    Written.Used = static_cast<std::size_t>(To - Written.Bytes.get());
    Copied = From;
  }
  // Up to the end of the last character given, so that the screen sees
  // whole characters; a lead byte that ends the text is not copied.
  std::size_t End = Blocks.To;
  if (Blocks.Ended)
    End -= analysis::endsInLead(Blocks);
  else if ((Blocks.Masks[(End - 1) / text::ScanBlockBytes].Leads >> ((End - 1) % text::ScanBlockBytes)) & 1)
    End += 1;  // its trail byte, held back
  if (End > Copied)
    copyTo(End);
  show();
  sendPiece();
}

VERDAX_BIT_INSTRUCTIONS static void listChunkFast(GradedWriter& Writer,
                                                  const analysis::TextBlocks& Blocks) {
  Writer.listChunk(Blocks);
}
static void listChunkPortable(GradedWriter& Writer, const analysis::TextBlocks& Blocks) {
  Writer.listChunk(Blocks);
}
VERDAX_BIT_INSTRUCTIONS static void textChunkFast(GradedWriter& Writer,
                                                  const analysis::TextBlocks& Blocks) {
  Writer.textChunk(Blocks);
}
static void textChunkPortable(GradedWriter& Writer, const analysis::TextBlocks& Blocks) {
  Writer.textChunk(Blocks);
}

// Walks the text that Blocks reads into Writer's full text.
static void walkFullText(GradedWriter& Writer, analysis::TextBlocks& Blocks, output::Echo& Echo) {
  const bool Fast = useBitInstructions();
  std::size_t Before = Blocks.From;  // where From stood before the chunk was read
  Writer.Copied = Blocks.From;
  analysis::walkText(
      Blocks, Echo,
      [&] {
        Writer.Copied -= Before - Blocks.From;  // the bytes moved to the front
        if (Fast)
          textChunkFast(Writer, Blocks);
        else
          textChunkPortable(Writer, Blocks);
        Before = Blocks.To;
      },
      [&] { Writer.sendAll(); });
}

// A lead byte's trail byte is always in the buffer, and so are the 32 bytes
// after any byte given: a block is held back.
static analysis::TextBlocks fullTextBlocks(host::InputFile& In) {
  return analysis::openBlocks(In, text::ScanKanji, text::ScanBlockBytes, text::ScanBlockBytes);
}

namespace {
// The full text of one piece of the text, kept until it is its turn to be
// written: what it made up to its end or its error, and whether a Ctrl-Z
// ended the text in it.
struct PieceText {
  std::vector<KeptBytes> Kept;
  std::exception_ptr Error;
  bool CtrlZ = false;
  bool Done = false;
};
} // namespace

// The bytes of input in a piece that a thread makes the full text of, and
// the least text that is read in pieces.
static constexpr std::uint64_t FullTextPiece = 512 << 10, LeastPiecedText = 8 << 20;
// More threads than this make no piece sooner: the writing is the limit.
static constexpr unsigned MostPieceThreads = 6;

// The line and the page of the text where a piece of it starts, for the
// kanji list.
struct LinePlace {
  std::uint64_t Line = 1, Page = 1;
};

// What the threads making the pieces share: the place where each piece
// starts, known once the pieces before it are counted.
struct PieceChain {
  std::mutex Lock;
  std::condition_variable PieceDone, RoomAhead, PlaceKnown;
  std::vector<std::optional<LinePlace>> Places;
  bool Stop = false;
  // The place where piece K starts, once known (nullopt when stopped).
  std::optional<LinePlace> placeOf(std::size_t K) {
    std::unique_lock Held(Lock);
    PlaceKnown.wait(Held, [&] { return Stop || Places[K]; });
    return Stop ? std::nullopt : Places[K];
  }
  void setPlace(std::size_t K, LinePlace Place) {
    {
      std::lock_guard Held(Lock);
      Places[K] = Place;
    }
    PlaceKnown.notify_all();
  }
};

// Makes the pieces that Starts cut the text into, each with
// Make(K, Text, Piece, Pool, Chain), on Threads threads, a few pieces ahead of
// the one written, and writes them out in order on this one: the bytes and
// the first error, in the order of the text, are those of one reading of
// the whole. False when no thread could be started (nothing is written then).
template <typename Maker>
static bool writeInPieces(host::InputFile& In, host::OutputFile& Out, const std::vector<std::uint64_t>& Starts,
                          unsigned Threads, Maker Make) {
  const std::uint64_t Length = *host::pieceLength(In);
  // The threads wait for the writing (on this thread) once a few pieces
  // are made ahead of it, which bounds the memory the pieces hold.
  Threads = std::min(Threads, MostPieceThreads);
  const std::size_t Count = Starts.size(), Ahead = Threads + 2;
  std::vector<PieceText> Texts(Count);
  BufferPool Pool;
  PieceChain Chain;
  Chain.Places.resize(Count + 1);
  Chain.Places[0] = LinePlace{};
  std::size_t Next = 0, Written = 0;

  auto work = [&] {
    for (;;) {
      std::size_t K;
      {
        std::unique_lock Held(Chain.Lock);
        Chain.RoomAhead.wait(Held, [&] { return Chain.Stop || Next >= Count || Next < Written + Ahead; });
        if (Chain.Stop || Next >= Count) return;
        K = Next++;
      }
      PieceText Piece;
      try {
        host::InputFile Text = host::openPiece(In, Starts[K], K + 1 < Count ? Starts[K + 1] : Length);
        Make(K, Text, Piece, Pool, Chain);
      } catch (...) {
        Piece.Error = std::current_exception();
      }
      {
        std::lock_guard Held(Chain.Lock);
        Piece.Done = true;
        Texts[K] = std::move(Piece);
      }
      Chain.PieceDone.notify_all();
    }
  };

  std::vector<std::thread> Workers;
  // Whatever ends the writing, the threads are stopped and joined.
  struct Joined {
    std::vector<std::thread>& Workers;
    PieceChain& Chain;
    ~Joined() {
      {
        std::lock_guard Held(Chain.Lock);
        Chain.Stop = true;
      }
      Chain.RoomAhead.notify_all();
      Chain.PlaceKnown.notify_all();
      for (std::thread& Worker : Workers) Worker.join();
    }
  } Joiner{Workers, Chain};
  try {
    for (unsigned T = 0; T < Threads; ++T) Workers.emplace_back(work);
  } catch (const std::system_error&) {
    if (Workers.empty()) return false;  // the host starts no thread: the text is read whole
  }
  for (std::size_t K = 0; K < Count; ++K) {
    PieceText Piece;
    {
      std::unique_lock Held(Chain.Lock);
      Chain.PieceDone.wait(Held, [&] { return Texts[K].Done; });
      Piece = std::move(Texts[K]);
      Written = K + 1;
    }
    Chain.RoomAhead.notify_all();
    for (KeptBytes& Bytes : Piece.Kept) {
      host::writeThrough(Out, std::string_view(Bytes.Bytes.get(), Bytes.Size));
      Pool.give(std::move(Bytes.Bytes));
    }
    if (Piece.Error) std::rethrow_exception(Piece.Error);
    if (Piece.CtrlZ) break;
  }
  return true;
}

// The pieces of a long Shift-JIS text, written to a file that is put in
// place only when whole and takes the bytes as they are, by where each
// starts; none when the text is to be read whole on this thread.
static std::vector<std::uint64_t> textPieces(const host::InputFile& In, const host::OutputFile& Out,
                                             unsigned Threads) {
  std::vector<std::uint64_t> Starts;
  const std::uint64_t Length = host::pieceLength(In).value_or(0);
  if (Threads < 2 || Out.Temporary.empty() || !host::writesAsIs(Out) || Length < LeastPiecedText)
    return Starts;
  for (const host::LineSeam& Seam : host::lineSeams(In, Length / FullTextPiece, FullTextPiece, 0))
    Starts.push_back(Seam.Start);
  if (Starts.size() < 2) Starts.clear();
  return Starts;
}

// A lead byte's trail byte is always in the buffer: a block is held back.
static analysis::TextBlocks kanjiListBlocks(host::InputFile& In) {
  return analysis::openBlocks(In, text::ScanControls | text::ScanKanji, text::ScanBlockBytes,
                              text::ScanBlockBytes);
}

// Walks the text that Blocks reads into Writer's kanji list.
static void walkKanjiList(GradedWriter& Writer, analysis::TextBlocks& Blocks, output::Echo& Echo) {
  const bool Fast = useBitInstructions();
  analysis::walkText(
      Blocks, Echo,
      [&] {
        if (Fast)
          listChunkFast(Writer, Blocks);
        else
          listChunkPortable(Writer, Blocks);
      },
      [&] { Writer.sendAll(); });
}

// The place after a piece of the text that starts at Start: the line ends
// and form feeds that the kanji list turns a line or a page at, as the scan
// finds them (a CR that a lead byte takes as its trail byte is none).
static LinePlace placeAfter(host::InputFile& Text, LinePlace Start) {
  analysis::TextBlocks Blocks = kanjiListBlocks(Text);
  while (analysis::nextChunk(Blocks)) {
    const unsigned char* const Bytes = Blocks.Bytes.get();
    const std::size_t First = Blocks.From / text::ScanBlockBytes;
    const std::size_t Last = (Blocks.To + text::ScanBlockBytes - 1) / text::ScanBlockBytes;
    for (std::size_t B = First; B < Last; ++B) {
      const text::BlockMasks& Masks = Blocks.Masks[B];
      for (std::uint64_t Events = Masks.Starts & ~Masks.Leads & Masks.Controls & analysis::givenBits(Blocks, B);
           Events; Events &= Events - 1) {
        const unsigned char Byte = Bytes[B * text::ScanBlockBytes + static_cast<std::size_t>(std::countr_zero(Events))];
        if (Byte == 13) {
          ++Start.Line;
        } else if (Byte == 12) {
          ++Start.Page;
          Start.Line = 1;
        }
      }
    }
  }
  return Start;
}

void writeKanjiList(output::Echo& Echo, host::InputFile& In, host::OutputFile& Out,
                    const std::string& TargetFile, const GradeTable& Table, double MinimumGrade,
                    unsigned Threads) {
  host::writeLine(Out, sjisText("［漢配］") + printed(MinimumGrade) +
                           sjisText("学年以上の配当漢字　 対象FILE ") + TargetFile);
  host::writeLine(Out, sjisText(" [ ]中の数字が，その漢字の配当学年です。"));
  host::writeLine(Out, gradeLegend());
  host::writeLine(Out, pageHeading(1));
  host::writeText(Out, lineHeading(1));
  Echo.clear();

  const PairGrades& Pairs = sharedPairGrades(Table);
  const PairPieces Pieces = kanjiListPieces(MinimumGrade);
  const std::vector<std::uint64_t> Starts = textPieces(In, Out, Threads);
  // A piece's line headings go on from the place where it starts: each
  // thread counts its piece's lines first, which takes a fraction of making
  // its list, and hands the place after it on to the next piece.
  if (!Starts.empty() &&
      writeInPieces(In, Out, Starts, Threads,
                    [&](std::size_t K, host::InputFile& Text, PieceText& Piece, BufferPool& Pool, PieceChain& Chain) {
                      const LinePlace Counted = placeAfter(Text, LinePlace{0, 0});
                      const std::optional<LinePlace> Start = Chain.placeOf(K);
                      if (!Start) return;  // the writing stopped
                      Chain.setPlace(K + 1, Counted.Page ? LinePlace{Counted.Line, Start->Page + Counted.Page}
                                                         : LinePlace{Start->Line + Counted.Line, Start->Page});
                      host::rewind(Text);
                      output::NoEcho Quiet;
                      GradedWriter Writer{Quiet, nullptr, &Piece.Kept, &Pool, Pairs.Grades.data(),
                                          lowLeadsHoldNoKanji(Pairs), Pieces, false};
                      Writer.Line = Start->Line;
                      Writer.Page = Start->Page;
                      analysis::TextBlocks Blocks = kanjiListBlocks(Text);
                      walkKanjiList(Writer, Blocks, Quiet);
                      Piece.CtrlZ = Blocks.CtrlZ;
                      Pool.give(std::move(Writer.Written.Bytes));
                    }))
    return;
  GradedWriter Writer{Echo, &Out, nullptr, nullptr, Pairs.Grades.data(), lowLeadsHoldNoKanji(Pairs), Pieces,
                      false};
  analysis::TextBlocks Blocks = kanjiListBlocks(In);
  walkKanjiList(Writer, Blocks, Echo);
}

void writeFullText(output::Echo& Echo, host::InputFile& In, host::OutputFile& Out,
                   const std::string& TargetFile, const GradeTable& Table, double MinimumGrade,
                   unsigned Threads) {
  host::writeLine(Out, sjisText("［漢配］") + printed(MinimumGrade) +
                           sjisText("学年以上の配当漢字チェック　対象FILE ") + TargetFile);
  host::writeLine(Out, sjisText("【　】で囲まれた漢字がチェックされた漢字です。"));
  host::writeLine(Out, sjisText(" カッコの中の数字が，その漢字の配当学年です。"));
  host::writeLine(Out, gradeLegend());
  host::writeLine(Out, "\r");
  Echo.clear();

  const PairGrades& Pairs = sharedPairGrades(Table);
  const PairPieces Pieces = fullTextPieces(MinimumGrade);
  const std::vector<std::uint64_t> Starts = textPieces(In, Out, Threads);
  if (!Starts.empty() &&
      writeInPieces(In, Out, Starts, Threads,
                    [&](std::size_t, host::InputFile& Text, PieceText& Piece, BufferPool& Pool, PieceChain&) {
                      output::NoEcho Quiet;
                      GradedWriter Writer{Quiet, nullptr, &Piece.Kept, &Pool, Pairs.Grades.data(),
                                          lowLeadsHoldNoKanji(Pairs), Pieces, false};
                      analysis::TextBlocks Blocks = fullTextBlocks(Text);
                      walkFullText(Writer, Blocks, Quiet);
                      Piece.CtrlZ = Blocks.CtrlZ;
                      Pool.give(std::move(Writer.Written.Bytes));
                    }))
    return;
  GradedWriter Writer{Echo, &Out, nullptr, nullptr, Pairs.Grades.data(), lowLeadsHoldNoKanji(Pairs),
                      fullTextPieces(MinimumGrade), true};
  analysis::TextBlocks Blocks = fullTextBlocks(In);
  walkFullText(Writer, Blocks, Echo);
}

} // namespace kanji
