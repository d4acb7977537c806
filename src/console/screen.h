// console/screen.h: the screen model: 25 rows x 80 columns of text cells over
// a 640 x 400 plane of graphic colours. The procedures draw only on this
// model; the terminal back end shows it.
#pragma once
#include <array>

namespace console {

inline constexpr int Rows = 25;
inline constexpr int Columns = 80;
inline constexpr int PlaneWidth = 640;
inline constexpr int PlaneHeight = 400;
inline constexpr int CellWidth = 8;    // pixels of the plane behind one cell
inline constexpr int CellHeight = 16;

enum class CellHalf : unsigned char { Single, Lead, Trail };

struct Cell {
  unsigned char Byte = ' ';          // the byte, or one half of a two-byte character
  unsigned char Colour = 7;          // text colour 0-15
  CellHalf Half = CellHalf::Single;  // which half of a two-byte character
  bool operator==(const Cell&) const = default;
};

struct Screen {
  std::array<Cell, Rows * Columns> Cells{};                       // row-major, from row 1
  std::array<unsigned char, PlaneWidth * PlaneHeight> Pixels{};  // graphic colours 0-15
  bool operator==(const Screen&) const = default;
};

/// The cell at a 0-based row and column.
inline Cell& cellAt(Screen& S, int Row, int Column) { return S.Cells[Row * Columns + Column]; }
inline const Cell& cellAt(const Screen& S, int Row, int Column) {
  return S.Cells[Row * Columns + Column];
}

} // namespace console
