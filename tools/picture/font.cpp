// picture/font.cpp: the PCF reader. A PCF file is a table of contents and
// tables, each with a format word that says its byte order, its bit order
// and how its bitmap rows are padded; only the tables a picture needs are
// read: the accelerators (the cell's ascent), the metrics, the bitmaps and
// the encoding.
#include "picture/font.h"

#include <zlib.h>

#include <cstring>

namespace picture {

enum : std::uint32_t {
  PcfAccelerators = 1 << 1,
  PcfMetrics = 1 << 2,
  PcfBitmaps = 1 << 3,
  PcfEncodings = 1 << 5,
  PcfBdfAccelerators = 1 << 8,
};
static constexpr std::uint32_t GlyphPadMask = 3;         // rows padded to 1, 2, 4 or 8 bytes
static constexpr std::uint32_t MostSignificantByte = 1 << 2;
static constexpr std::uint32_t MostSignificantBit = 1 << 3;
static constexpr std::uint32_t ScanUnitShift = 4;      // rows stored in units of 1, 2 or 4 bytes
static constexpr std::uint32_t CompressedMetrics = 0x100;
static constexpr int NoGlyph = 0xFFFF;

// A bounds-checked reader of one table, in its byte order.
struct TableReader {
  const std::string& Bytes;
  std::size_t Pos;
  std::size_t End;
  bool BigEndian = false;
  // Stays set once a read has run past End. Such reads return 0, so a caller can read several
  // fields and test this once.
  bool Failed = false;

  unsigned byte() {
    if (Pos >= End) {
      Failed = true;
      return 0;
    }
    return static_cast<unsigned char>(Bytes[Pos++]);
  }
  std::uint32_t u32() {
    // A braced list is evaluated from left to right, so the bytes are taken in file order; 00 00
    // 01 02 gives 258 when big-endian.
    std::uint32_t B[4] = {byte(), byte(), byte(), byte()};
    return BigEndian ? B[0] << 24 | B[1] << 16 | B[2] << 8 | B[3]
                     : B[3] << 24 | B[2] << 16 | B[1] << 8 | B[0];
  }
  int i32() { return static_cast<std::int32_t>(u32()); }
  int i16() {
    unsigned A = byte(), B = byte();
    return static_cast<std::int16_t>(BigEndian ? A << 8 | B : B << 8 | A);
  }
  // The format word comes first and is always little-endian.
  std::uint32_t format() {
    // Must be the first read of a table, since it sets the byte order for the reads after it.
    BigEndian = false;
    std::uint32_t Format = u32();
    BigEndian = (Format & MostSignificantByte) != 0;
    return Format;
  }
};

static bool readWholeFile(const std::string& Path, std::string& Bytes) {
  gzFile File = gzopen(Path.c_str(), "rb");  // reads plain files as they are
  if (!File)
    return false;
  char Chunk[1 << 16];
  int N;
  while ((N = gzread(File, Chunk, sizeof Chunk)) > 0)
    Bytes.append(Chunk, static_cast<std::size_t>(N));
  // gzread ends with 0 at the end of the data and -1 on an error; gzclose stands first so that the
  // file is closed in both cases.
  return gzclose(File) == Z_OK && N == 0;
}

static void readMetrics(TableReader& R, BitmapFont& Font) {
  std::uint32_t Format = R.format();
  bool Compressed = (Format & CompressedMetrics) != 0;
  int Count = Compressed ? R.i16() : R.i32();
  // A glyph takes at least 5 bytes, so a count above the bytes left must be wrong; it is refused
  // before it sets the size of the array.
  if (Count < 0 || static_cast<std::size_t>(Count) > R.End - R.Pos) {
    R.Failed = true;
    return;
  }
  Font.Glyphs.resize(static_cast<std::size_t>(Count));
  for (Glyph& G : Font.Glyphs) {
    int Left, Right, Ascent, Descent;
    if (Compressed) {
      // The compressed form stores each number plus 0x80, so 0x88 means 8 and 0x7F means -1.
      Left = static_cast<int>(R.byte()) - 0x80;
      Right = static_cast<int>(R.byte()) - 0x80;
      R.byte();  // the advance: every glyph fills its cell
      Ascent = static_cast<int>(R.byte()) - 0x80;
      Descent = static_cast<int>(R.byte()) - 0x80;
    } else {
      Left = R.i16(), Right = R.i16();
      R.i16();
      Ascent = R.i16(), Descent = R.i16();
      R.i16();  // attributes
    }
    G.LeftBearing = Left;
    G.Ascent = Ascent;
    // A row is kept in one 32-bit word, hence the limit of 32 dots, and drawGlyph's shift relies
    // on it. Negative sizes become 0, an empty glyph.
    G.Width = std::max(0, std::min(Right - Left, 32));
    G.Height = std::max(0, std::min(Ascent + Descent, 64));
  }
}

static void readBitmaps(TableReader& R, BitmapFont& Font) {
  std::uint32_t Format = R.format();
  int Count = R.i32();
  if (Count != static_cast<int>(Font.Glyphs.size())) {
    R.Failed = true;
    return;
  }
  std::vector<std::uint32_t> Offsets(static_cast<std::size_t>(Count));
  for (std::uint32_t& Offset : Offsets)
    Offset = R.u32();
  std::uint32_t Sizes[4] = {R.u32(), R.u32(), R.u32(), R.u32()};
  const std::size_t Data = R.Pos;
  const std::size_t Size = Sizes[Format & GlyphPadMask];
  if (R.Failed || Size > R.End - Data) {
    R.Failed = true;
    return;
  }
  const std::size_t Pad = std::size_t{1} << (Format & GlyphPadMask);
  const bool MsbFirst = (Format & MostSignificantBit) != 0;
  // Where bytes and bits are in opposite orders, the bytes of each scan unit
  // come reversed.
  const std::size_t Unit = std::size_t{1} << (Format >> ScanUnitShift & 3);
  const bool SwapUnits = MsbFirst != ((Format & MostSignificantByte) != 0) && Unit > 1;
  for (std::size_t I = 0; I < Offsets.size(); ++I) {
    Glyph& G = Font.Glyphs[I];
    // The dots are rounded up to bytes, then to the padding: 8 dots with a padding of 4 need 1
    // byte and take 4.
    const std::size_t RowBytes = ((static_cast<std::size_t>(G.Width) + 7) / 8 + Pad - 1) / Pad * Pad;
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (Offsets[I] > Size || RowBytes * static_cast<std::size_t>(G.Height) > Size - Offsets[I]) {
      R.Failed = true;
      return;
    }
    G.Rows.assign(static_cast<std::size_t>(G.Height), 0);
    for (int Y = 0; Y < G.Height; ++Y) {
      const std::size_t Row = Data + Offsets[I] + RowBytes * static_cast<std::size_t>(Y);
      for (int X = 0; X < G.Width; ++X) {
        std::size_t At = static_cast<std::size_t>(X / 8);
        // Mirrors the byte within its unit: with units of 4, byte 0 is found at 3 and byte 5 at 6.
        if (SwapUnits)
          At = At / Unit * Unit + (Unit - 1 - At % Unit);
        // A unit wider than the padded row can send the mirrored index past the row; that dot
        // stays blank instead of coming from the next row.
        if (At >= RowBytes)
          continue;
        unsigned Byte = static_cast<unsigned char>(R.Bytes[Row + At]);
        bool Set = MsbFirst ? (Byte >> (7 - X % 8) & 1) : (Byte >> (X % 8) & 1);
        if (Set)
          G.Rows[static_cast<std::size_t>(Y)] |= 0x80000000u >> X;
      }
    }
  }
}

static void readEncodings(TableReader& R, BitmapFont& Font) {
  R.format();
  Font.FirstByte2 = R.i16();
  Font.LastByte2 = R.i16();
  Font.FirstByte1 = R.i16();
  Font.LastByte1 = R.i16();
  R.i16();  // the default character
  const long Count = static_cast<long>(Font.LastByte2 - Font.FirstByte2 + 1) *
                     (Font.LastByte1 - Font.FirstByte1 + 1);
  // The order of each range is tested as well as the count, since two reversed ranges could
  // multiply to a positive number.
  if (R.Failed || Font.LastByte2 < Font.FirstByte2 || Font.LastByte1 < Font.FirstByte1 ||
      Count * 2 > static_cast<long>(R.End - R.Pos)) {
    R.Failed = true;
    return;
  }
  Font.GlyphOfCode.resize(static_cast<std::size_t>(Count));
  for (std::int32_t& Index : Font.GlyphOfCode) {
    // i16 gives 0xFFFF as -1; the mask turns it back so that it can match NoGlyph.
    int Value = R.i16() & 0xFFFF;
    // An index past the glyphs is stored as -1 too, so findGlyph need not check for it.
    Index = Value == NoGlyph || Value >= static_cast<int>(Font.Glyphs.size()) ? -1 : Value;
  }
}

static void readAccelerators(TableReader& R, BitmapFont& Font) {
  R.format();
  for (int I = 0; I < 8; ++I)
    R.byte();  // the flags and the drawing direction
  Font.Ascent = R.i32();
  Font.Descent = R.i32();
}

std::optional<BitmapFont> loadPcfFont(const std::string& Path, std::string& Error) {
  std::string Bytes;
  if (!readWholeFile(Path, Bytes)) {
    Error = "cannot read " + Path;
    return std::nullopt;
  }
  TableReader Contents{Bytes, 0, Bytes.size()};
  if (Bytes.compare(0, 4, "\1fcp") != 0) {
    Error = Path + " is no PCF font";
    return std::nullopt;
  }
  Contents.Pos = 4;
  struct Entry {
    std::uint32_t Type, Offset, Size;
  };
  std::vector<Entry> Tables;
  // A count of 64 or more reads no entry at all, and the file is then refused for lacking tables.
  for (int Count = Contents.i32(); Count > 0 && Count < 64; --Count) {
    Entry E;
    E.Type = Contents.u32();
    Contents.u32();  // the format, which each table repeats
    E.Size = Contents.u32();
    E.Offset = Contents.u32();
    // An entry that points outside the file is dropped here, so the readers made below stay within
    // Bytes. The file is refused only if a needed table is then lacking.
    if (E.Offset <= Bytes.size() && E.Size <= Bytes.size() - E.Offset)
      Tables.push_back(E);
  }
  auto table = [&](std::uint32_t Type) -> std::optional<TableReader> {
    for (const Entry& E : Tables)
      if (E.Type == Type)
        return TableReader{Bytes, E.Offset, std::size_t{E.Offset} + E.Size};
    return std::nullopt;
  };
  BitmapFont Font;
  auto Metrics = table(PcfMetrics), Bitmaps = table(PcfBitmaps), Encodings = table(PcfEncodings);
  // The BDF accelerators are preferred where the file has both tables.
  auto Accelerators = table(PcfBdfAccelerators) ? table(PcfBdfAccelerators) : table(PcfAccelerators);
  if (!Metrics || !Bitmaps || !Encodings || !Accelerators) {
    Error = Path + " lacks a table of a PCF font";
    return std::nullopt;
  }
  // The metrics come first: the bitmaps need the glyph sizes and the encoding needs the glyph
  // count.
  readMetrics(*Metrics, Font);
  if (!Metrics->Failed)
    readBitmaps(*Bitmaps, Font);
  readEncodings(*Encodings, Font);
  readAccelerators(*Accelerators, Font);
  if (Contents.Failed || Metrics->Failed || Bitmaps->Failed || Encodings->Failed ||
      Accelerators->Failed) {
    Error = Path + " is a damaged PCF font";
    return std::nullopt;
  }
  return Font;
}

const Glyph* findGlyph(const BitmapFont& Font, int Byte1, int Byte2) {
  if (Byte1 < Font.FirstByte1 || Byte1 > Font.LastByte1 || Byte2 < Font.FirstByte2 ||
      Byte2 > Font.LastByte2)
    return nullptr;
  // The codes are laid out in one run per first byte: where both ranges are 0x21 to 0x7E, code
  // 0x3021 has the index 15 * 94 + 0 = 1410.
  const std::size_t Index = static_cast<std::size_t>(Byte1 - Font.FirstByte1) *
                                static_cast<std::size_t>(Font.LastByte2 - Font.FirstByte2 + 1) +
                            static_cast<std::size_t>(Byte2 - Font.FirstByte2);
  std::int32_t Glyph = Font.GlyphOfCode[Index];
  // The pointer leads into Font itself, so it holds only while Font lives and its glyphs are left
  // as they are.
  return Glyph < 0 ? nullptr : &Font.Glyphs[static_cast<std::size_t>(Glyph)];
}

} // namespace picture
