// picture/font.h: a bitmap font of the X Window System (PCF, gzipped or not),
// read at run time: the glyphs of the screen's two fonts, 8 x 16 dots for
// one-byte characters and 16 x 16 for two-byte ones.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace picture {

struct Glyph {
  int LeftBearing = 0;  // dots from the cell's left edge to the bitmap's
  int Ascent = 0;       // dots of the bitmap above the baseline
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Rows;  // one per dot row, bit 31 the leftmost dot
};

struct BitmapFont {
  int Ascent = 0;   // the cell's dots above the baseline
  int Descent = 0;  // and below it
  int FirstByte1 = 0, LastByte1 = 0;  // the encoding's range of first bytes
  int FirstByte2 = 0, LastByte2 = 0;  // and of second (or only) bytes
  std::vector<std::int32_t> GlyphOfCode;  // -1: no glyph
  std::vector<Glyph> Glyphs;
};

/// Reads a PCF font file. nullopt, with the reason in Error, for a file that
/// cannot be read or is no PCF font.
std::optional<BitmapFont> loadPcfFont(const std::string& Path, std::string& Error);

/// The glyph of a one-byte code (Byte1 0) or a two-byte code, or nullptr.
const Glyph* findGlyph(const BitmapFont& Font, int Byte1, int Byte2);

} // namespace picture
