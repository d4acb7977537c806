// host/linePieces.h: a text cut into pieces of whole lines, for an analysis
// that walks the pieces on several threads and joins what each found in the
// order of the text. A piece ends after a CR (and the LF that goes with it)
// that ends a line wherever the reading of the text began, so a reader of
// the piece alone gives the lines that readTextLine gives for those bytes
// of the whole text; the cuts depend on the text alone, so every pass over
// it cuts it alike. A piece holds whole lines up to PieceBytes, or one line
// up to LongestPiece; a stretch with no such CR (a line longer still, a
// binary file) ends the cutting: the rest of the text is read as it comes,
// through one reader, as the last piece.
#pragma once
#include "host/files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Pieces in a row, as they are handed to a thread.
struct PieceBatch {
  std::unique_ptr<char[]> Bytes;
  std::size_t Capacity = 0;
  std::vector<std::size_t> Ends;  // where each piece ends in Bytes
  std::size_t First = 0;          // the number of the first piece in the text, from 0
  std::string_view piece(std::size_t I) const {
    const std::size_t Start = I ? Ends[I - 1] : 0;
    return {Bytes.get() + Start, Ends[I] - Start};
  }
};

class LinePieces {
public:
  /// The longest piece: a line up to this long is a piece of its own.
  static constexpr std::size_t LongestPiece = 256 * 1024;
  /// Pieces of at most PieceBytes bytes of File (in the internal form), read
  /// on from where File stands; File is read by the pieces from now on.
  LinePieces(InputFile& File, std::size_t PieceBytes);

  /// The next pieces, up to Most of them, into Batch; false when the cut is
  /// done (the text is used up, or the rest is to be read whole: see rest).
  /// A read error raises its number.
  bool next(PieceBatch& Batch, std::size_t Most);
  /// No more pieces will come.
  bool done() const { return Stopped; }
  /// After the pieces: whether text is left, and a reader of it, to be read
  /// through once, while File stays open; its lines, its end and its errors
  /// are those of the whole text's reader.
  bool restLeft() const { return !Carry.empty() || !End; }
  InputFile rest();

private:
  std::size_t readMore(char* To);
  InputFile& File;
  std::size_t PieceBytes;
  std::size_t Given = 0;  // pieces given
  std::string Carry;      // bytes read and not given yet, from a line's start
  bool End = false;       // no bytes past Carry: the text's end or its Ctrl-Z (kept) was met
  bool Stopped = false;   // no more pieces
};

/// Where a piece of a text that can be read in pieces at once (pieceLength)
/// starts, and where the bytes it looks back on do.
struct LineSeam {
  std::uint64_t Start = 0, Before = 0;
};
/// How far after the place aimed at a seam is looked for, and how far
/// before it for the start of the bytes looked back on.
inline constexpr std::size_t SeamSearch = 16 * 1024;
/// A piece starts right after a CR LF that ends a line for every reader of
/// the text however it began (readTextLine's and the paragraph reader's):
/// the byte before the CR is no control character (an LF before it would
/// keep the CR in its line, a NUL would hide what comes before). The bytes it
/// looks back on, LookBack at least, start after a byte that is not in the
/// lead range, so that the scanner classifies them from there as it does in
/// the whole text. The first such seam at or after At, within SeamSearch;
/// nullopt when none lies there.
std::optional<LineSeam> lineSeamNear(const InputFile& Text, std::uint64_t At, std::size_t LookBack);
/// The starts of the batches of a text that can be read in pieces at once:
/// 0, then the seams near every BatchBytes, a batch running on past a place
/// far from any seam (in a line longer than SeamSearch); none when a batch
/// would run on past a few such places, where the text is to be cut by
/// LinePieces.
std::vector<std::uint64_t> batchStarts(const InputFile& Text, std::uint64_t BatchBytes);
/// Bytes From to To of such a text, read at their place (on any thread) into
/// Batch and cut into pieces of whole lines: at most PieceBytes, or a line
/// and no more, the last ending at To. The text ends at its first Ctrl-Z,
/// which the last piece keeps: true when it is in these bytes.
bool readBatch(const InputFile& Text, std::uint64_t From, std::uint64_t To, std::size_t PieceBytes,
               PieceBatch& Batch);
/// Bytes From to To of such a text into Batch, whose Ends are to be set.
void readBytes(const InputFile& Text, std::uint64_t From, std::uint64_t To, PieceBatch& Batch);

/// Up to Count pieces of the text of at least LeastPiece bytes, by where
/// each starts (the first at 0): one when the text is short, cannot be read
/// in pieces or looks back further than SeamSearch.
std::vector<LineSeam> lineSeams(const InputFile& Text, std::size_t Count, std::uint64_t LeastPiece,
                                std::size_t LookBack);

} // namespace host
