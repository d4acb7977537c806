// The screen model: text output, cursor and graphics on Console.Model. Every
// operation here only changes the model; the terminal back end shows it at
// its next flush.
#include "console/console.h"

#include "text/sjis.h"

#include <algorithm>
#include <cstring>

namespace console {

static constexpr Cell BlankCell{};

// Moves rows 2-25 up one row and blanks row 25; the graphics plane stays.
static void scrollUp(Console& C) {
  auto& Cells = C.Model.Cells;
  std::memmove(Cells.data(), Cells.data() + Columns, sizeof(Cell) * Columns * (Rows - 1));
  std::fill(Cells.end() - Columns, Cells.end(), BlankCell);
  ++C.Scrolled;
}

static void newLine(Console& C) {
  C.CursorColumn = 1;
  if (C.CursorRow == Rows)
    scrollUp(C);
  else
    ++C.CursorRow;
}

// Before a cell is overwritten: a two-byte character of which it holds one
// half loses its other half too, so no half character is ever left behind.
static void breakPair(Cell* Row, int Column) {
  if (Row[Column].Half == CellHalf::Trail)
    Row[Column - 1] = BlankCell;
  else if (Row[Column].Half == CellHalf::Lead)
    Row[Column + 1] = BlankCell;
}

// Writes one cell at the cursor and advances it, wrapping after column 80.
static void putSingle(Console& C, unsigned char Byte, unsigned char Colour) {
  Cell* Row = &cellAt(C.Model, C.CursorRow - 1, 0);
  int Column = C.CursorColumn - 1;
  breakPair(Row, Column);
  Row[Column] = Cell{Byte, Colour, CellHalf::Single};
  if (C.CursorColumn == Columns) {
    newLine(C);
    C.JustWrapped = true;
  } else {
    ++C.CursorColumn;
  }
}

// Writes a two-byte character at the cursor; at column 80 it goes to the
// next row, leaving column 80 blank.
static void putPair(Console& C, unsigned char Lead, unsigned char Trail, unsigned char Colour) {
  if (C.CursorColumn == Columns) {
    putSingle(C, ' ', Colour);
    C.JustWrapped = false;
  }
  Cell* Row = &cellAt(C.Model, C.CursorRow - 1, 0);
  int Column = C.CursorColumn - 1;
  breakPair(Row, Column);
  breakPair(Row, Column + 1);
  Row[Column] = Cell{Lead, Colour, CellHalf::Lead};
  Row[Column + 1] = Cell{Trail, Colour, CellHalf::Trail};
  if (C.CursorColumn + 2 > Columns) {
    newLine(C);
    C.JustWrapped = true;
  } else {
    C.CursorColumn += 2;
  }
}

// A line end: none is added right after a wrap, as the row is already new.
static void lineEnd(Console& C) {
  if (!C.JustWrapped)
    newLine(C);
  C.JustWrapped = false;
}

void setDisplayMode(Console&) {}

void clearScreen(Console& C) {
  C.CursorRow = 1;
  C.CursorColumn = 1;
  C.JustWrapped = false;
  C.AfterCr = false;
  C.Model.Cells.fill(BlankCell);
  C.Model.Pixels.fill(0);
}

void moveCursor(Console& C, int Row, int Column) {
  C.CursorRow = std::clamp(Row, 1, Rows);
  C.CursorColumn = std::clamp(Column, 1, Columns);
  C.JustWrapped = false;
  C.AfterCr = false;
}

void setCursorVisible(Console& C, bool Visible) { C.CursorVisible = Visible; }

void setTextColour(Console& C, int Colour) { C.TextColour = Colour & 15; }

void printText(Console& C, std::string_view Text) {
  const auto Colour = static_cast<unsigned char>(C.TextColour);
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t Size = Text.size();
  for (std::size_t I = 0; I < Size; ++I) {
    const unsigned char Byte = Bytes[I];
    if (Byte >= 0x20 && Byte < 0x7F) {
      C.JustWrapped = false;
      C.AfterCr = false;
      putSingle(C, Byte, Colour);
      continue;
    }
    if (Byte == '\n' && C.AfterCr) {  // the LF of a CR LF
      C.AfterCr = false;
      continue;
    }
    if (Byte == '\r' || Byte == '\n') {
      C.AfterCr = Byte == '\r';
      lineEnd(C);
      continue;
    }
    C.JustWrapped = false;
    C.AfterCr = false;
    if (Byte == '\t') {
      int Stop = std::min(((C.CursorColumn - 1) / 8 + 1) * 8 + 1, Columns + 1);
      while (C.CursorColumn < Stop && !C.JustWrapped)
        putSingle(C, ' ', Colour);
    } else if (Byte < 0x20 || Byte == 0x7F) {
      // A control byte shows as the letter of its Ctrl key ("[" for ESC, "?"
      // for DEL) in reverse colours, so a file cannot move or reprogram the
      // terminal and the byte is still seen.
      putSingle(C, Byte == 0x7F ? '?' : Byte + '@', Colour ^ 8);
    } else if (text::isLeadByte(Byte) && I + 1 < Size && text::isTrailByte(Bytes[I + 1])) {
      putPair(C, Byte, Bytes[I + 1], Colour);
      ++I;
    } else {
      putSingle(C, Byte, Colour);  // half-width katakana, or a byte shown as unknown
    }
  }
}

void printLine(Console& C, std::string_view Text) {
  printText(C, Text);
  lineEnd(C);
}

void printSpaces(Console& C, int N) {
  C.JustWrapped = false;
  C.AfterCr = false;
  for (int I = 0; I < N; ++I)
    putSingle(C, ' ', static_cast<unsigned char>(C.TextColour));
}

void printNumber(Console& C, double Number) {
  printText(C, text::numberText(Number));
  printText(C, " ");
}

int cursorRow(const Console& C) { return C.CursorRow; }

// Fills the rectangle of pixels from (X1, Y1) to (X2, Y2), corners included,
// after ordering and clipping its corners.
static void fillPixels(Console& C, int X1, int Y1, int X2, int Y2, int Colour) {
  if (X1 > X2)
    std::swap(X1, X2);
  if (Y1 > Y2)
    std::swap(Y1, Y2);
  X1 = std::max(X1, 0);
  Y1 = std::max(Y1, 0);
  X2 = std::min(X2, PlaneWidth - 1);
  Y2 = std::min(Y2, PlaneHeight - 1);
  if (X1 > X2)
    return;  // wholly off the plane
  for (int Y = Y1; Y <= Y2; ++Y) {
    auto Row = C.Model.Pixels.begin() + Y * PlaneWidth;
    std::fill(Row + X1, Row + X2 + 1, static_cast<unsigned char>(Colour & 15));
  }
}

void drawBox(Console& C, int X1, int Y1, int X2, int Y2, int Colour) {
  fillPixels(C, X1, Y1, X2, Y1, Colour);
  fillPixels(C, X1, Y2, X2, Y2, Colour);
  fillPixels(C, X1, Y1, X1, Y2, Colour);
  fillPixels(C, X2, Y1, X2, Y2, Colour);
}

void fillBox(Console& C, int X1, int Y1, int X2, int Y2, int Colour) {
  fillPixels(C, X1, Y1, X2, Y2, Colour);
}

std::string rowText(const Console& C, int Row) {
  std::string Text(Columns, ' ');
  if (Row < 1 || Row > Rows)
    return Text;
  for (int Column = 0; Column < Columns; ++Column)
    Text[Column] = static_cast<char>(cellAt(C.Model, Row - 1, Column).Byte);
  return Text;
}

int cellColour(const Console& C, int Row, int Column) {
  if (Row < 1 || Row > Rows || Column < 1 || Column > Columns)
    return 7;
  return cellAt(C.Model, Row - 1, Column - 1).Colour;
}

int pixel(const Console& C, int X, int Y) {
  if (X < 0 || X >= PlaneWidth || Y < 0 || Y >= PlaneHeight)
    return 0;
  return C.Model.Pixels[Y * PlaneWidth + X];
}

} // namespace console
