// picture/picture.cpp: drawing the screen model, and the PNG encoder (zlib
// does the compression and the checksums).
#include "picture/picture.h"

#include "text/sjis.h"

#include <zlib.h>

namespace picture {

std::optional<ScreenFonts> loadScreenFonts(const std::string& Dir, std::string& Error) {
  std::optional<BitmapFont> Ascii = loadPcfFont(Dir + "/shnm8x16a.pcf.gz", Error);
  // Loading stops at the first font that fails, so Error names that file.
  if (!Ascii)
    return std::nullopt;
  std::optional<BitmapFont> Kana = loadPcfFont(Dir + "/shnm8x16r.pcf.gz", Error);
  if (!Kana)
    return std::nullopt;
  std::optional<BitmapFont> Wide = loadPcfFont(Dir + "/shnmk16.pcf.gz", Error);
  if (!Wide)
    return std::nullopt;
  return ScreenFonts{std::move(*Ascii), std::move(*Kana), std::move(*Wide)};
}

// Draws one glyph into the cell whose top left pixel is (Left, Top) and which
// is Width pixels wide, clipped to the cell.
static void drawGlyph(Image& Picture, const BitmapFont& Font, const Glyph& G, int Left, int Top,
                      int Width, console::Rgb Ink) {
  // Font.Ascent places the baseline in the cell and the glyph's own ascent counts up from it: with
  // 14 and 12 the bitmap starts 2 rows below Top.
  const int FirstRow = Top + Font.Ascent - G.Ascent;
  for (int Y = 0; Y < G.Height; ++Y) {
    const int PixelY = FirstRow + Y;
    if (PixelY < Top || PixelY >= Top + console::CellHeight)
      continue;
    for (int X = 0; X < G.Width; ++X) {
      const int PixelX = Left + G.LeftBearing + X;
      // Shifting left by X brings dot X to bit 31, which works because readMetrics limits the
      // width to 32. Dots that are off leave the pixel as it was.
      if (PixelX < Left || PixelX >= Left + Width || !(G.Rows[static_cast<std::size_t>(Y)] << X & 0x80000000u))
        continue;
      Picture.Pixels[static_cast<std::size_t>(PixelY * Picture.Width + PixelX)] = Ink;
    }
  }
}

Image drawScreen(const console::Screen& S, const ScreenFonts& Fonts) {
  Image Picture;
  // The graphics fill the whole picture before any text, since glyphs and reversed cells are
  // painted over them.
  for (std::size_t I = 0; I < Picture.Pixels.size(); ++I)
    Picture.Pixels[I] = console::GraphicShades[S.Pixels[I] & 15];
  for (int Row = 0; Row < console::Rows; ++Row)
    for (int Column = 0; Column < console::Columns; ++Column) {
      const console::Cell& C = console::cellAt(S, Row, Column);
      if (C.Half == console::CellHalf::Trail)
        continue;  // drawn with its lead
      // A lead in the last column has no right neighbour to take its trail byte from, so it is
      // drawn as a one-byte character in a single cell.
      const bool Pair = C.Half == console::CellHalf::Lead && Column + 1 < console::Columns;
      const int Width = Pair ? 2 * console::CellWidth : console::CellWidth;
      const int Left = Column * console::CellWidth, Top = Row * console::CellHeight;
      // Colours 8 to 15 share the shades of 0 to 7: 14 takes shade 6.
      console::Rgb Ink = console::TextShades[C.Colour & 7];
      if (C.Colour >= 8) {  // reverse video
        for (int Y = Top; Y < Top + console::CellHeight; ++Y)
          for (int X = Left; X < Left + Width; ++X)
            Picture.Pixels[static_cast<std::size_t>(Y * Picture.Width + X)] = Ink;
        // Changed only after the fill, which needs the cell's own colour; the glyph is then drawn
        // in shade 0.
        Ink = console::TextShades[0];
      }
      const BitmapFont& Font = Pair ? Fonts.Wide : C.Byte < 0x80 ? Fonts.Ascii : Fonts.Kana;
      const Glyph* G = nullptr;
      if (Pair) {
        // The wide font is encoded by JIS row and cell; a pair past row 94
        // (the extensions of CP932) finds no glyph.
        const unsigned char Trail = console::cellAt(S, Row, Column + 1).Byte;
        // A pair that fails this test keeps G null and gets no glyph, though a reversed cell has
        // already been filled.
        if (text::isLeadByte(C.Byte) && text::isTrailByte(Trail)) {
          const int Jis = text::jisCode(C.Byte, Trail);
          // The high byte is the row and the low byte the cell: 0x3021 is looked up as 0x30 and
          // 0x21.
          G = findGlyph(Font, Jis >> 8, Jis & 0xFF);
        }
      } else {
        G = findGlyph(Font, 0, C.Byte);
      }
      if (G)
        drawGlyph(Picture, Font, *G, Left, Top, Width, Ink);
    }
  return Picture;
}

static void appendBigEndian(std::string& Out, std::uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Out += static_cast<char>(Value >> Shift & 0xFF);
}

static void appendChunk(std::string& Out, const char* Type, const std::string& Data) {
  appendBigEndian(Out, static_cast<std::uint32_t>(Data.size()));
  // The length counts the data alone, while the checksum takes in the type as well, so the two are
  // joined first.
  std::string Body = Type + Data;
  Out += Body;
  appendBigEndian(Out, static_cast<std::uint32_t>(crc32(
                           0, reinterpret_cast<const Bytef*>(Body.data()), static_cast<uInt>(Body.size()))));
}

std::string encodePng(const Image& Picture) {
  std::string Raw;  // each row: filter type 0, then R G B of every pixel
  Raw.reserve(static_cast<std::size_t>(Picture.Height) * (1 + 3 * static_cast<std::size_t>(Picture.Width)));
  for (int Y = 0; Y < Picture.Height; ++Y) {
    Raw += '\0';
    for (int X = 0; X < Picture.Width; ++X) {
      console::Rgb P = Picture.Pixels[static_cast<std::size_t>(Y * Picture.Width + X)];
      Raw += static_cast<char>(P >> 16 & 0xFF);
      Raw += static_cast<char>(P >> 8 & 0xFF);
      Raw += static_cast<char>(P & 0xFF);
    }
  }
  // compressBound gives room for the worst case. compress2 takes Size as that room and sets it to
  // the bytes used, and the resize below cuts off the rest.
  uLongf Size = compressBound(static_cast<uLong>(Raw.size()));
  std::string Compressed(Size, '\0');
  compress2(reinterpret_cast<Bytef*>(Compressed.data()), &Size,
            reinterpret_cast<const Bytef*>(Raw.data()), static_cast<uLong>(Raw.size()), Z_BEST_COMPRESSION);
  Compressed.resize(Size);

  std::string Header;
  appendBigEndian(Header, static_cast<std::uint32_t>(Picture.Width));
  appendBigEndian(Header, static_cast<std::uint32_t>(Picture.Height));
  Header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  std::string Png = "\x89PNG\r\n\x1a\n";
  // The order is fixed: IHDR must be the first chunk and IEND, which has no data, the last.
  appendChunk(Png, "IHDR", Header);
  appendChunk(Png, "IDAT", Compressed);
  appendChunk(Png, "IEND", "");
  return Png;
}

} // namespace picture
