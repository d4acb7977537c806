// picture/picture.h: the screen model as a picture: the 640 x 400 graphics
// plane with the text cells drawn over it in a 16-dot Japanese bitmap font,
// in the colours the terminal shows, written as a PNG file.
#pragma once
#include "console/render.h"
#include "console/screen.h"
#include "picture/font.h"

#include <optional>
#include <string>
#include <vector>

namespace picture {

/// The Shinonome fonts of Debian's xfonts-shinonome: 8 x 16 dots for
/// one-byte characters (ASCII, with "\" as the terminal shows it, and the
/// half-width katakana of JIS X 0201), 16 x 16 for two-byte ones (JIS X 0208).
struct ScreenFonts {
  BitmapFont Ascii;
  BitmapFont Kana;
  BitmapFont Wide;
};
inline constexpr const char* DefaultFontDir = "/usr/share/fonts/X11/misc";
/// nullopt, with the reason in Error, where either font cannot be read.
std::optional<ScreenFonts> loadScreenFonts(const std::string& Dir, std::string& Error);

struct Image {
  int Width = console::PlaneWidth;
  int Height = console::PlaneHeight;
  std::vector<console::Rgb> Pixels = std::vector<console::Rgb>(
      static_cast<std::size_t>(console::PlaneWidth * console::PlaneHeight));  // row by row
};

/// The screen as drawn: every pixel of the graphics plane, and over it each
/// text cell's glyph in its colour (colours 8-15: black on a cell filled with
/// the colour). A character the fonts lack leaves its cell to the graphics.
Image drawScreen(const console::Screen& S, const ScreenFonts& Fonts);

/// The bytes of a PNG file of the image (8-bit RGB).
std::string encodePng(const Image& Picture);

} // namespace picture
