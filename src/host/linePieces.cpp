// host/linePieces.cpp: cutting a text into pieces of whole lines. A CR ends
// a line unless a bare LF came before it (an LF kept in the line keeps the
// CR after it too, a NUL between them dropped); so a CR whose byte before is
// neither LF nor NUL, or that starts a piece, ends one wherever the line
// began, however a long line was cut before it.
#include "host/linePieces.h"

#include "host/runTimeError.h"
#include "text/sjis.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace host {

namespace {

// The rest of a text: the bytes the pieces took and did not give, then those
// the text's reader still has to come.
class RestSource final : public ByteSource {
public:
  RestSource(std::string Head, InputFile& Text, bool End) : Head(std::move(Head)), Text(Text), End(End) {}
  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    if (At < Head.size()) {
      const std::size_t N = std::min(Size, Head.size() - At);
      std::memcpy(Buffer, Head.data() + At, N);
      At += N;
      return N;
    }
    if (End || (Text.Pos == Text.Length && !fillBuffer(Text))) {
      End = true;
      return 0;
    }
    const std::size_t N = std::min(Size, Text.Length - Text.Pos);
    std::memcpy(Buffer, Text.Buffer.get() + Text.Pos, N);
    Text.Pos += N;
    return N;
  }
  void rewind() override {}  // read once

private:
  std::string Head;
  std::size_t At = 0;
  InputFile& Text;
  bool End;
};

} // namespace

LinePieces::LinePieces(InputFile& File, std::size_t PieceBytes)
    : File(File), PieceBytes(PieceBytes), End(File.Ended) {}

// Reads on into To, which has room for a buffer's bytes: what File's buffer
// still holds, then the source's blocks. The text ends at its first Ctrl-Z,
// which is kept, as the reader of the piece must meet it.
std::size_t LinePieces::readMore(char* To) {
  std::size_t Got = 0;
  if (File.Pos < File.Length) {
    Got = std::min(File.Length - File.Pos, BufferSize);
    std::memcpy(To, File.Buffer.get() + File.Pos, Got);
    File.Pos += Got;
  } else if (File.Source) {
    Got = namingErrors(File.Name, [&] { return File.Source->read(reinterpret_cast<unsigned char*>(To), BufferSize); });
  }
  if (Got == 0) End = true;
  if (const void* Stop = std::memchr(To, 0x1A, Got)) {
    Got = static_cast<std::size_t>(static_cast<const char*>(Stop) - To) + 1;
    End = true;
  }
  if (End) File.Ended = true;
  return Got;
}

// Where the line that a CR at At ends is cut: after the CR and the LF that
// goes with it; 0 when the CR ends no line wherever the line began. The byte
// after the CR is there.
static std::size_t cutAfter(const char* Bytes, std::size_t Start, std::size_t At) {
  if (At != Start && (Bytes[At - 1] == '\n' || Bytes[At - 1] == '\0')) return 0;
  return At + 1 + (Bytes[At + 1] == '\n');
}

bool LinePieces::next(PieceBatch& Batch, std::size_t Most) {
  Batch.Ends.clear();
  Batch.First = Given;
  if (Stopped) return false;
  std::size_t Size = 0, Start = 0;  // the bytes in the batch, the piece's first
  auto room = [&](std::size_t Bytes) {  // for Bytes in all, the batch's kept
    if (Batch.Capacity >= Bytes) return;
    const std::size_t Capacity = std::max(Bytes, (Most + 2) * PieceBytes + 2 * BufferSize);
    std::unique_ptr<char[]> Larger(new char[Capacity]);
    if (Size) std::memcpy(Larger.get(), Batch.Bytes.get(), Size);
    Batch.Bytes = std::move(Larger);
    Batch.Capacity = Capacity;
  };
  room(Carry.size());
  if (!Carry.empty()) std::memcpy(Batch.Bytes.get(), Carry.data(), Carry.size());
  Size = Carry.size();
  auto read = [&] {
    room(Size + BufferSize);
    Size += readMore(Batch.Bytes.get() + Size);
  };
  while (Batch.Ends.size() < Most && Start < Most * PieceBytes) {
    while (!End && Size - Start < PieceBytes) read();
    if (End && Size - Start <= PieceBytes) {  // the last piece
      if (Size > Start) Batch.Ends.push_back(Size);
      Start = Size;
      Stopped = true;
      break;
    }
    // The last CR in the piece that ends a line, with the byte after it in
    // the piece.
    const char* Bytes = Batch.Bytes.get();
    std::size_t Before = Start + std::min(Size - Start - 1, PieceBytes);
    std::size_t Cut = 0;
    while (const void* Found = memrchr(Bytes + Start, '\r', Before - Start)) {
      Before = static_cast<std::size_t>(static_cast<const char*>(Found) - Bytes);
      if ((Cut = cutAfter(Bytes, Start, Before))) break;
    }
    // A line longer than a piece: the piece runs to its end, up to a longest.
    for (std::size_t From = Start + std::min(Size - Start - 1, PieceBytes); !Cut;) {
      Bytes = Batch.Bytes.get();
      if (const void* Found = std::memchr(Bytes + From, '\r', Size - 1 - From)) {
        From = static_cast<std::size_t>(static_cast<const char*>(Found) - Bytes);
        Cut = cutAfter(Bytes, Start, From++);
        continue;
      }
      From = Size - 1;
      if (End || Size - Start > LongestPiece) break;
      read();
    }
    if (!Cut && End && Size - Start <= LongestPiece) {  // the last piece
      Batch.Ends.push_back(Size);
      Start = Size;
      Stopped = true;
      break;
    }
    if (!Cut) {  // the rest is read whole
      Stopped = true;
      break;
    }
    Batch.Ends.push_back(Cut);
    Start = Cut;
  }
  Carry.assign(Batch.Bytes.get() + Start, Size - Start);
  Given += Batch.Ends.size();
  return !Batch.Ends.empty();
}

InputFile LinePieces::rest() {
  InputFile Rest = openInput(std::make_unique<RestSource>(std::move(Carry), File, End));
  Carry.clear();
  Rest.Name = File.Name;
  Rest.Form = File.Form;
  return Rest;
}

// Bytes From to To of the text (fewer at its end).
static std::string bytesAt(const InputFile& Text, std::uint64_t From, std::uint64_t To) {
  InputFile Piece = openPiece(Text, From, To);
  std::string Bytes;
  while (fillBuffer(Piece))
    Bytes.append(reinterpret_cast<const char*>(Piece.Buffer.get()), Piece.Length);
  return Bytes;
}

std::optional<LineSeam> lineSeamNear(const InputFile& Text, std::uint64_t At, std::size_t LookBack) {
  const std::uint64_t Length = pieceLength(Text).value_or(0);
  LineSeam S;
  // A line is seldom long: the first KiB, then the rest of the search.
  for (const std::size_t Search : {std::size_t{1024}, SeamSearch}) {
    const std::string After = bytesAt(Text, At, std::min(Length, At + Search));
    for (std::size_t I = 1; I + 1 < After.size() && !S.Start; ++I) {
      if (After[I] == '\r' && After[I + 1] == '\n' && static_cast<unsigned char>(After[I - 1]) >= 0x20)
        S.Start = At + I + 2;
    }
    if (S.Start || At + Search >= Length) break;
  }
  if (!S.Start || S.Start >= Length) return std::nullopt;
  if (S.Start <= LookBack) return S;  // the bytes it looks back on start the text
  if (LookBack == 0) {  // nothing looked back on (the byte before is the LF)
    S.Before = S.Start;
    return S;
  }
  const std::uint64_t Latest = S.Start - LookBack;  // the latest the bytes looked back on may start
  const std::uint64_t From = Latest > SeamSearch ? Latest - SeamSearch : 0;
  const std::string Earlier = bytesAt(Text, From, Latest);
  for (std::size_t I = Earlier.size(); I > 0; --I)
    if (!text::isLeadByte(static_cast<unsigned char>(Earlier[I - 1]))) {
      S.Before = From + I;
      return S;
    }
  if (From == 0) return S;
  return std::nullopt;
}

// How many places a batch may run across where no seam lies near.
constexpr std::uint64_t BatchesAcrossLongLines = 4;

std::vector<std::uint64_t> batchStarts(const InputFile& Text, std::uint64_t BatchBytes) {
  std::vector<std::uint64_t> Starts{0};
  const std::uint64_t Length = pieceLength(Text).value_or(0);
  for (std::uint64_t At = BatchBytes; At < Length; At += BatchBytes) {
    const std::optional<LineSeam> S = lineSeamNear(Text, At, 0);
    if (!S) {
      // No seam within SeamSearch (a long line): the batch runs on to the
      // next place, unless none comes before the text's end; a batch that
      // would grow past a few places holds lines too long to read this way.
      if (At + SeamSearch >= Length) break;
      if (At - Starts.back() >= BatchesAcrossLongLines * BatchBytes) return {};
      continue;
    }
    if (S->Start > Starts.back()) Starts.push_back(S->Start);
  }
  return Starts;
}

void readBytes(const InputFile& Text, std::uint64_t From, std::uint64_t To, PieceBatch& Batch) {
  const auto Size = static_cast<std::size_t>(To - From);
  if (Batch.Capacity < Size + BufferSize) {
    Batch.Capacity = Size + BufferSize;
    Batch.Bytes.reset(new char[Batch.Capacity]);
  }
  InputFile Piece = openPiece(Text, From, To);
  std::size_t Have = 0;
  for (;;) {
    const std::size_t Got = namingErrors(Piece.Name, [&] {
      return Piece.Source->read(reinterpret_cast<unsigned char*>(Batch.Bytes.get() + Have), BufferSize);
    });
    if (!Got) break;
    Have += Got;
  }
  Batch.Ends.clear();
}

bool readBatch(const InputFile& Text, std::uint64_t From, std::uint64_t To, std::size_t PieceBytes,
               PieceBatch& Batch) {
  readBytes(Text, From, To, Batch);
  const char* Bytes = Batch.Bytes.get();
  std::size_t Size = static_cast<std::size_t>(To - From);
  bool Ends = false;
  if (const void* Stop = std::memchr(Bytes, 0x1A, Size)) {
    Size = static_cast<std::size_t>(static_cast<const char*>(Stop) - Bytes) + 1;
    Ends = true;
  }
  for (std::size_t Start = 0; Start < Size;) {
    std::size_t Cut = 0;
    if (Size - Start > PieceBytes) {
      // The last CR in the piece that ends a line, else the first after it.
      std::size_t Before = Start + PieceBytes;
      while (const void* Found = memrchr(Bytes + Start, '\r', Before - Start)) {
        Before = static_cast<std::size_t>(static_cast<const char*>(Found) - Bytes);
        if ((Cut = cutAfter(Bytes, Start, Before))) break;
      }
      for (std::size_t From = Start + PieceBytes; !Cut && From + 1 < Size;) {
        const void* Found = std::memchr(Bytes + From, '\r', Size - 1 - From);
        if (!Found) break;
        From = static_cast<std::size_t>(static_cast<const char*>(Found) - Bytes);
        Cut = cutAfter(Bytes, Start, From++);
      }
    }
    if (!Cut) Cut = Size;
    Batch.Ends.push_back(Cut);
    Start = Cut;
  }
  return Ends;
}

std::vector<LineSeam> lineSeams(const InputFile& Text, std::size_t Count, std::uint64_t LeastPiece,
                                std::size_t LookBack) {
  std::vector<LineSeam> Seams(1);
  const std::optional<std::uint64_t> Length = pieceLength(Text);
  if (!Length || Count < 2 || LookBack > SeamSearch) return Seams;
  const std::uint64_t Pieces = std::min<std::uint64_t>(Count, *Length / std::max<std::uint64_t>(LeastPiece, 1));
  for (std::uint64_t K = 1; K < Pieces; ++K)
    if (const std::optional<LineSeam> S = lineSeamNear(Text, *Length * K / Pieces, LookBack);
        S && S->Start > Seams.back().Start)
      Seams.push_back(*S);
  return Seams;
}

} // namespace host
