// console/render.h: the bytes that show the screen model on a terminal. This
// is the only code that writes escape sequences: every cell becomes UTF-8 text
// or a visible substitute, never a byte of the model unchecked.
//
// Text colours 0-7 are foreground colours on the graphics behind the cell,
// 8-15 the same colours as the cell's background under black text. The
// graphics plane shows through cell backgrounds: a cell whose 8 x 16 pixels
// are mostly one colour other than black takes that colour as background,
// and thin lines crossing a blank cell's edges (outline boxes) become
// box-drawing characters in their colour. Parallel lines a few pixels apart
// (outlines nested a pixel apart) show as one line, in the cell row or column
// where the middle of the band lies. The shades:
//
//   graphic colour  0 black   #000000   8 grey            #555555
//                   1 blue    #0000AA   9 bright blue     #5555FF
//                   2 red     #AA0000  10 bright red      #FF5555
//                   3 magenta #AA00AA  11 bright magenta  #FF55FF
//                   4 green   #00AA00  12 bright green    #55FF55
//                   5 cyan    #00AAAA  13 bright cyan     #55FFFF
//                   6 yellow  #AAAA00  14 bright yellow   #FFFF55
//                   7 white   #AAAAAA  15 bright white    #FFFFFF
//
// Text uses the bright shades (text 1 blue is #5555FF, 6 yellow #FFFF55,
// 7 white #FFFFFF), so that it reads well on black and on every background.
#pragma once
#include "console/screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

using Rgb = std::uint32_t;  // 0xRRGGBB

inline constexpr std::array<Rgb, 16> GraphicShades = {
    0x000000, 0x0000AA, 0xAA0000, 0xAA00AA, 0x00AA00, 0x00AAAA, 0xAAAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0xFF5555, 0xFF55FF, 0x55FF55, 0x55FFFF, 0xFFFF55, 0xFFFFFF};
/// Text colours 0-7 (black, blue, green, cyan, red, magenta, yellow, white);
/// 8-15 are the same shades as the background of black text.
inline constexpr std::array<Rgb, 8> TextShades = {0x000000, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

enum class ColourDepth { Indexed256, TrueColour };

/// Bytes that change a terminal showing Shown into one showing Wanted: only
/// the cells that look different, a two-byte character as one unit. The
/// cursor is left hidden, wherever the last cell put it.
std::string renderDiff(const Screen& Shown, const Screen& Wanted, ColourDepth Depth);
/// Bytes that clear a terminal in any state and draw Wanted on it whole.
std::string renderWhole(const Screen& Wanted, ColourDepth Depth);
/// Bytes that show the cursor at a row and column (1-based), or hide it.
std::string renderCursor(bool Visible, int Row, int Column);
/// Bytes that clear a terminal of Width x Height and ask for a larger one.
std::string renderTooSmall(int Width, int Height);

/// Sent when the terminal back end starts: cursor hidden, no automatic wrap
/// at the right margin (a wide glyph at column 80 can never scroll the screen).
inline constexpr std::string_view StartBytes = "\x1b[?25l\x1b[?7l";
/// Sent when it ends: colours reset, wrapping on, cursor shown.
inline constexpr std::string_view RestoreBytes = "\x1b[0m\x1b[?7h\x1b[?25h";
/// Puts the cursor at column 1 below what Shown shows, before RestoreBytes: on
/// row 26 of a taller terminal, else below the last row in use (scrolling one
/// row only when row 25 is in use).
std::string renderLeave(const Screen& Shown, int TerminalHeight);
inline constexpr std::string_view BeepBytes = "\a";

} // namespace console
