// The renderer: from the screen model to the bytes a UTF-8 terminal draws.
// Each cell is first reduced to how it looks (glyph, foreground and
// background); the diff compares looks, so a change of the graphics behind a
// cell redraws it and a change that shows no difference sends nothing.
#include "console/render.h"

#include "text/sjis.h"
#include "text/textForm.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace console {

static constexpr char32_t Replacement = 0xFFFD;
static constexpr char32_t FullWidthBlank = 0x3000;  // "　"

// How a cell looks on the terminal.
struct Look {
  char32_t Glyph = ' ';  // what is drawn in the cell (a trail cell repeats its lead's)
  Rgb Foreground = 0;
  Rgb Background = 0;
  CellHalf Half = CellHalf::Single;
  bool Underline = false;  // a line of the graphics along the cell's bottom edge
  bool operator==(const Look&) const = default;
};

// The Unicode form of a two-byte character, from the program's one table of
// CP932; never a control character.
static char32_t pairGlyph(unsigned char Lead, unsigned char Trail) {
  if (text::isForeignCode(Lead, Trail))
    return 0x3013;  // a character without a Shift-JIS form shows as 〓
  if (!text::isLeadByte(Lead))
    return Replacement;  // no pair: the table's first row holds the one-byte codes
  const char32_t Character = text::cp932Character(static_cast<unsigned>(Lead << 8 | Trail));
  return Character >= 0xA0 && Character < 0x10000 ? Character : Replacement;
}

// The Unicode form of a one-byte character: ASCII and half-width katakana;
// U+FFFD for a byte that is neither.
static constexpr char32_t singleGlyph(unsigned char Byte) {
  if (Byte >= 0x20 && Byte < 0x7F)
    return Byte;
  if (Byte >= 0xA1 && Byte <= 0xDF)
    return 0xFF61 + (Byte - 0xA1);
  return Replacement;
}

// Whether a terminal draws a glyph two columns wide for sure (East Asian
// Wide or Fullwidth). Ambiguous glyphs (○ □ ※ ─ and U+FFFD) are drawn one
// or two columns wide depending on the terminal, so they are placed by
// absolute position.
static constexpr bool isSurelyWide(char32_t G) {
  return (G >= 0x1100 && G <= 0x115F) || (G >= 0x2E80 && G <= 0x303E) || (G >= 0x3041 && G <= 0x33FF) ||
         (G >= 0x3400 && G <= 0x4DBF) || (G >= 0x4E00 && G <= 0x9FFF) || (G >= 0xA000 && G <= 0xA4CF) ||
         (G >= 0xAC00 && G <= 0xD7A3) || (G >= 0xF900 && G <= 0xFAFF) || (G >= 0xFE30 && G <= 0xFE4F) ||
         (G >= 0xFF00 && G <= 0xFF60) || (G >= 0xFFE0 && G <= 0xFFE6);
}

// Whether a terminal draws a glyph one column wide for sure.
static constexpr bool isSurelyNarrow(char32_t G) { return G < 0x7F || (G >= 0xFF61 && G <= 0xFF9F); }

// The arms of a box-drawing character: the lines that leave a cell.
enum : unsigned char { ArmDown = 1, ArmUp = 2, ArmRight = 4, ArmLeft = 8 };

// Box-drawing characters by the arms that leave a cell.
static constexpr char32_t boxGlyph(unsigned char Arms) {
  constexpr char32_t ByArms[16] = {
      ' ',    0x2502, 0x2502, 0x2502,  // none, down, up, up+down
      0x2500, 0x250C, 0x2514, 0x251C,  // right ...
      0x2500, 0x2510, 0x2518, 0x2524,  // left ...
      0x2500, 0x252C, 0x2534, 0x253C,  // left+right ...
  };
  return ByArms[Arms & 15];
}

// The thin lines of the graphics plane, as they show in the cells.
struct CellLines {
  std::array<unsigned char, Rows * Columns> Arms{};
  std::array<unsigned char, Rows * Columns> Colour{};  // 0 for no line
  // A one-pixel line along the cell's last pixel row passes through it.
  std::array<bool, Rows * Columns> AlongLastPixelRow{};
};

// Outline boxes drawn a pixel apart, as the drive window's, make bands of
// parallel lines that often straddle a cell edge. A band no thicker than
// this shows as one line.
static constexpr int MaxBandThickness = 4;

// A band: runs of one colour in adjacent lines of pixels (pixel rows for
// horizontal lines, pixel columns for vertical ones), each run longer than a
// band may be thick, so that a crossing line of the other direction is no
// part of it. A filled area makes a band too thick to be a line.
struct Band {
  int Near = 0, Far = 0;            // its first and last line of pixels
  int Low = 0, High = 0;            // the span of all its runs
  int LineLow = 0, LineHigh = 0;    // the span of its runs in line Far
  int StartLow = 0, StartHigh = 0;  // where its earlier lines start ...
  int EndLow = 0, EndHigh = 0;      // ... and end
  std::array<int, 16> Pixels{};     // of each colour
};

// Takes the span of the band's last line into where its lines start and end.
static void foldLastLine(Band& B) {
  B.StartLow = std::min(B.StartLow, B.LineLow);
  B.StartHigh = std::max(B.StartHigh, B.LineLow);
  B.EndLow = std::min(B.EndLow, B.LineHigh);
  B.EndHigh = std::max(B.EndHigh, B.LineHigh);
}

// A run of pixels of one colour along a pixel row (Line is the row) or a
// pixel column (Line is the column), longer than a band may be thick.
struct Run {
  int Line, First, Last;
  unsigned char Colour;
};

// The horizontal runs, row by row, from left to right. A row like the one
// above it (most are) has the same runs.
static void horizontalRuns(const Screen& S, std::vector<Run>& Runs) {
  static constexpr std::array<unsigned char, PlaneWidth> BlackRow{};
  for (int Y = 0; Y < PlaneHeight; ++Y) {
    const unsigned char* Pixel = S.Pixels.data() + Y * PlaneWidth;
    if (std::memcmp(Pixel, BlackRow.data(), PlaneWidth) == 0)
      continue;
    const std::size_t RowStart = Runs.size();
    if (Y > 0 && std::memcmp(Pixel, Pixel - PlaneWidth, PlaneWidth) == 0) {
      std::size_t Above = RowStart;
      while (Above > 0 && Runs[Above - 1].Line == Y - 1)
        --Above;
      for (std::size_t K = Above; K < RowStart; ++K) {
        Run Copy = Runs[K];
        Copy.Line = Y;
        Runs.push_back(Copy);
      }
      continue;
    }
    for (int First = 0, Last = 0; First < PlaneWidth; First = Last + 1) {
      for (Last = First; Last + 1 < PlaneWidth && Pixel[Last + 1] == Pixel[First];)
        ++Last;
      if (Pixel[First] != 0 && Last - First + 1 > MaxBandThickness)
        Runs.push_back({Y, First, Last, Pixel[First]});
    }
  }
}

// The vertical runs, column by column, from the top. The plane is read row
// by row, and a row like the one above it (most are) ends no run.
static void verticalRuns(const Screen& S, std::vector<Run>& Runs) {
  std::array<int, PlaneWidth> RunStart{};  // the first row of each column's current run
  for (int Y = 1; Y <= PlaneHeight; ++Y) {
    const unsigned char* Above = S.Pixels.data() + (Y - 1) * PlaneWidth;
    const unsigned char* Pixel = Above + PlaneWidth;
    if (Y < PlaneHeight && std::memcmp(Pixel, Above, PlaneWidth) == 0)
      continue;
    for (int X = 0; X < PlaneWidth; ++X)
      if (Y == PlaneHeight || Pixel[X] != Above[X]) {
        if (Above[X] != 0 && Y - RunStart[X] > MaxBandThickness)
          Runs.push_back({X, RunStart[X], Y - 1, Above[X]});
        RunStart[X] = Y;
      }
  }
  std::sort(Runs.begin(), Runs.end(), [](const Run& A, const Run& B) {
    return A.Line != B.Line ? A.Line < B.Line : A.First < B.First;
  });
}

// Groups runs of one direction, in order of their lines, into bands and
// adds the bands' arms to Lines. A band lies in the cell row (column) of its
// middle, and reaches from the cell of the middle of its starts to that of
// the middle of its ends: nested boxes' corners then meet, as a side is made
// of the same pixels as the ends of the top and bottom.
template <bool Horizontal>
static void addBands(const std::vector<Run>& Runs, CellLines& Lines) {
  constexpr int Across = Horizontal ? CellHeight : CellWidth;
  constexpr int Along = Horizontal ? CellWidth : CellHeight;
  auto middle = [](int First, int Last) { return (First + Last + 1) / 2; };
  auto show = [&](Band& B) {
    foldLastLine(B);
    if (B.Far - B.Near + 1 > MaxBandThickness)
      return;
    const int At = middle(B.Near, B.Far) / Across;
    const int From = middle(B.StartLow, B.StartHigh) / Along, To = middle(B.EndLow, B.EndHigh) / Along;
    // The colour of most of its pixels: the outermost line's, in nested boxes.
    const auto Colour =
        static_cast<unsigned char>(std::max_element(B.Pixels.begin(), B.Pixels.end()) - B.Pixels.begin());
    const bool Underline = Horizontal && B.Near == B.Far && B.Near % CellHeight == CellHeight - 1;
    constexpr unsigned char Back = Horizontal ? ArmLeft : ArmUp, On = Horizontal ? ArmRight : ArmDown;
    for (int K = From; K <= To && From < To; ++K) {
      const int I = Horizontal ? At * Columns + K : K * Columns + At;
      Lines.Arms[I] |= (K > From ? Back : 0) | (K < To ? On : 0);
      Lines.Colour[I] = Colour;
      Lines.AlongLastPixelRow[I] |= Underline;
    }
  };
  std::vector<Band> Open;  // bands that reach the line before
  int Line = -1;
  for (const Run& R : Runs) {
    if (R.Line != Line) {
      Line = R.Line;
      std::erase_if(Open, [&](Band& B) {
        if (B.Far >= Line - 1)
          return false;
        show(B);
        return true;
      });
    }
    // Into the band it touches; a run that touches two joins them.
    Band* Into = nullptr;
    for (std::size_t K = 0; K < Open.size();) {
      Band& B = Open[K];
      if (R.First > B.High + 1 || R.Last < B.Low - 1) {
        ++K;
        continue;
      }
      if (!Into) {
        Into = &B;
        ++K;
        continue;
      }
      if (B.Far == Into->Far)
        Into->LineLow = std::min(Into->LineLow, B.LineLow), Into->LineHigh = std::max(Into->LineHigh, B.LineHigh);
      else if (B.Far < Into->Far)
        foldLastLine(B);
      else
        foldLastLine(*Into), Into->LineLow = B.LineLow, Into->LineHigh = B.LineHigh, Into->Far = B.Far;
      Into->Near = std::min(Into->Near, B.Near);
      Into->Low = std::min(Into->Low, B.Low), Into->High = std::max(Into->High, B.High);
      Into->StartLow = std::min(Into->StartLow, B.StartLow), Into->StartHigh = std::max(Into->StartHigh, B.StartHigh);
      Into->EndLow = std::min(Into->EndLow, B.EndLow), Into->EndHigh = std::max(Into->EndHigh, B.EndHigh);
      for (int C = 0; C < 16; ++C)
        Into->Pixels[C] += B.Pixels[C];
      Open.erase(Open.begin() + static_cast<std::ptrdiff_t>(K));  // after Into, which stays valid
    }
    if (!Into) {
      Band& B = Open.emplace_back();
      B.Near = B.Far = R.Line;
      B.Low = B.LineLow = R.First, B.High = B.LineHigh = R.Last;
      B.StartLow = B.EndLow = std::numeric_limits<int>::max(), B.StartHigh = B.EndHigh = -1;  // no earlier lines
      Into = &B;
    } else if (Into->Far == R.Line) {
      Into->LineLow = std::min(Into->LineLow, R.First), Into->LineHigh = std::max(Into->LineHigh, R.Last);
    } else {
      foldLastLine(*Into);
      Into->Far = R.Line, Into->LineLow = R.First, Into->LineHigh = R.Last;
    }
    Into->Low = std::min(Into->Low, R.First), Into->High = std::max(Into->High, R.Last);
    Into->Pixels[R.Colour] += R.Last - R.First + 1;
  }
  for (Band& B : Open)
    show(B);
}

// What the graphics plane shows behind one cell.
struct Backdrop {
  unsigned char Fill = 0;  // graphic colour filling most of the cell, 0 for none
  unsigned char Line = 0;  // colour of the lines through it, 0 for none
  char32_t LineGlyph = ' ';
  bool Underline = false;  // the only line runs along the last pixel row: an underline below text
};

static Backdrop backdropOf(const Screen& S, const CellLines& Lines, int Row, int Column) {
  const auto& P = S.Pixels;
  const int X0 = Column * CellWidth, Y0 = Row * CellHeight;
  Backdrop B;
  // Most cells are of one colour (black, or inside a filled area): a row of
  // the cell's pixels is compared as one word.
  static_assert(CellWidth == sizeof(std::uint64_t));
  std::uint64_t FirstRow, NextRow;
  std::memcpy(&FirstRow, &P[Y0 * PlaneWidth + X0], CellWidth);
  bool OneColour = FirstRow == (FirstRow & 0xFF) * 0x0101010101010101u;
  for (int Y = Y0 + 1; Y < Y0 + CellHeight && OneColour; ++Y) {
    std::memcpy(&NextRow, &P[Y * PlaneWidth + X0], CellWidth);
    OneColour = NextRow == FirstRow;
  }
  if (OneColour) {
    B.Fill = static_cast<unsigned char>(FirstRow & 0xFF);
  } else {
    std::array<int, 16> Counts{};
    for (int Y = Y0; Y < Y0 + CellHeight; ++Y)
      for (int X = X0; X < X0 + CellWidth; ++X)
        ++Counts[P[Y * PlaneWidth + X]];
    for (int Colour = 1; Colour < 16; ++Colour)
      if (Counts[Colour] * 2 > CellWidth * CellHeight)
        B.Fill = static_cast<unsigned char>(Colour);
  }
  const int I = Row * Columns + Column;
  const unsigned char Arms = Lines.Arms[I];
  if (Arms == 0 || Lines.Colour[I] == B.Fill)
    return B;
  B.Line = Lines.Colour[I];
  B.LineGlyph = boxGlyph(Arms);
  B.Underline = Lines.AlongLastPixelRow[I] && (Arms & (ArmUp | ArmDown)) == 0;
  return B;
}

// The looks of every cell of a screen.
static std::vector<Look> looksOf(const Screen& S) {
  std::vector<Look> Looks(Rows * Columns);
  const bool HasGraphics = S.Pixels != decltype(S.Pixels){};
  std::unique_ptr<CellLines> Lines;
  if (HasGraphics) {
    Lines = std::make_unique<CellLines>();
    std::vector<Run> Runs;
    horizontalRuns(S, Runs);
    addBands<true>(Runs, *Lines);
    Runs.clear();
    verticalRuns(S, Runs);
    addBands<false>(Runs, *Lines);
  }
  std::array<Backdrop, Columns> Backdrops;
  for (int Row = 0; Row < Rows; ++Row) {
    for (int Column = 0; Column < Columns; ++Column)
      Backdrops[Column] = HasGraphics ? backdropOf(S, *Lines, Row, Column) : Backdrop{};
    // Lines along the bottom edge of the row show as underlines when text
    // stands over them: a "─" through the middle of the row would strike
    // through the words beside it (the output bar's frame under its prompt).
    bool TextOverBottomLine = false;
    for (int Column = 0; Column < Columns; ++Column) {
      const Cell& C = cellAt(S, Row, Column);
      Look& L = Looks[Row * Columns + Column];
      L.Half = C.Half;
      if (C.Half == CellHalf::Lead && Column + 1 < Columns)
        L.Glyph = pairGlyph(C.Byte, cellAt(S, Row, Column + 1).Byte);
      else if (C.Half == CellHalf::Trail && Column > 0)
        L.Glyph = pairGlyph(cellAt(S, Row, Column - 1).Byte, C.Byte);
      else
        L.Glyph = singleGlyph(C.Byte), L.Half = CellHalf::Single;
      // A full-width blank is as blank as two half-width ones: the lines of
      // the graphics behind it show through.
      if (L.Glyph == FullWidthBlank) {
        const int Lead = C.Half == CellHalf::Lead ? Column : Column - 1;
        if (Backdrops[Lead].Line != 0 || (Lead + 1 < Columns && Backdrops[Lead + 1].Line != 0))
          L.Glyph = ' ', L.Half = CellHalf::Single;
      }
      TextOverBottomLine |= Backdrops[Column].Underline && L.Glyph != ' ' && C.Colour < 8;
    }
    for (int Column = 0; Column < Columns; ++Column) {
      const Cell& C = cellAt(S, Row, Column);
      const Backdrop& B = Backdrops[Column];
      Look& L = Looks[Row * Columns + Column];
      if (C.Colour >= 8) {  // reverse video
        L.Background = TextShades[C.Colour & 7];
        L.Foreground = 0x000000;
        continue;
      }
      L.Foreground = TextShades[C.Colour & 7];
      L.Background = GraphicShades[B.Fill];
      if (B.Underline && TextOverBottomLine) {
        L.Underline = true;
        if (L.Glyph == ' ')
          L.Foreground = GraphicShades[B.Line];
      } else if (L.Glyph == ' ' && B.Line != 0) {
        L.Glyph = B.LineGlyph;
        L.Foreground = GraphicShades[B.Line];
      }
    }
  }
  // A pair takes its colours from its lead cell.
  for (int I = 1; I < Rows * Columns; ++I)
    if (Looks[I].Half == CellHalf::Trail) {
      Looks[I].Foreground = Looks[I - 1].Foreground;
      Looks[I].Background = Looks[I - 1].Background;
      Looks[I].Underline = Looks[I - 1].Underline;
    }
  return Looks;
}

static void appendNumber(std::string& Out, unsigned N) { Out += std::to_string(N); }

static void appendMove(std::string& Out, int Row, int Column) {
  Out += "\x1b[";
  appendNumber(Out, Row + 1);
  Out += ';';
  appendNumber(Out, Column + 1);
  Out += 'H';
}

// The nearest colour of the 6 x 6 x 6 cube and the grey ramp of a 256-colour
// terminal (entries 16-255; 0-15 are left to the terminal's own theme).
static unsigned indexedColour(Rgb Colour) {
  static constexpr int Levels[6] = {0, 95, 135, 175, 215, 255};
  const int Channel[3] = {static_cast<int>(Colour >> 16), static_cast<int>(Colour >> 8 & 0xFF),
                          static_cast<int>(Colour & 0xFF)};
  int Cube[3];
  int CubeDistance = 0;
  for (int I = 0; I < 3; ++I) {
    int Best = 0;
    for (int L = 1; L < 6; ++L)
      if (std::abs(Levels[L] - Channel[I]) < std::abs(Levels[Best] - Channel[I]))
        Best = L;
    Cube[I] = Best;
    CubeDistance += (Levels[Best] - Channel[I]) * (Levels[Best] - Channel[I]);
  }
  const int Mean = (Channel[0] + Channel[1] + Channel[2]) / 3;
  const int Grey = std::clamp((Mean - 8 + 5) / 10, 0, 23);
  int GreyDistance = 0;
  for (int C : Channel)
    GreyDistance += (8 + 10 * Grey - C) * (8 + 10 * Grey - C);
  if (GreyDistance < CubeDistance)
    return 232 + Grey;
  return 16 + 36 * Cube[0] + 6 * Cube[1] + Cube[2];
}

static void appendColour(std::string& Out, bool Foreground, Rgb Colour, ColourDepth Depth) {
  Out += Foreground ? "38;" : "48;";
  if (Depth == ColourDepth::TrueColour) {
    Out += "2;";
    appendNumber(Out, Colour >> 16);
    Out += ';';
    appendNumber(Out, Colour >> 8 & 0xFF);
    Out += ';';
    appendNumber(Out, Colour & 0xFF);
  } else {
    Out += "5;";
    appendNumber(Out, indexedColour(Colour));
  }
}

// Draws the cells whose looks differ from Shown (all of them when Shown is
// null).
static std::string renderCells(const std::vector<Look>* Shown, const std::vector<Look>& Wanted, ColourDepth Depth) {
  std::string Out;
  bool CursorKnown = false;
  int CursorRow = 0, CursorColumn = 0;
  bool ColoursKnown = false;
  Rgb Foreground = 0, Background = 0;
  bool Underlined = false;
  for (int Row = 0; Row < Rows; ++Row) {
    bool RedrawNext = false;  // the cell after a glyph of uncertain width
    for (int Column = 0; Column < Columns; ++Column) {
      const int I = Row * Columns + Column;
      const Look& Want = Wanted[I];
      const int Width = Want.Half == CellHalf::Lead ? 2 : 1;
      if (Want.Half == CellHalf::Trail)
        continue;  // drawn with its lead
      bool Same = Shown && (*Shown)[I] == Want && (Width == 1 || (*Shown)[I + 1] == Wanted[I + 1]);
      if (Same && !RedrawNext)
        continue;
      const bool Uncertain = Width == 2 ? !isSurelyWide(Want.Glyph) : !isSurelyNarrow(Want.Glyph);
      if (!ColoursKnown || Foreground != Want.Foreground || Background != Want.Background ||
          Underlined != Want.Underline) {
        Out += "\x1b[";
        appendColour(Out, true, Want.Foreground, Depth);
        Out += ';';
        appendColour(Out, false, Want.Background, Depth);
        if (!ColoursKnown || Underlined != Want.Underline)
          Out += Want.Underline ? ";4" : ";24";
        Out += 'm';
        ColoursKnown = true;
        Foreground = Want.Foreground;
        Background = Want.Background;
        Underlined = Want.Underline;
      }
      if (!CursorKnown || CursorRow != Row || CursorColumn != Column)
        appendMove(Out, Row, Column);
      if (Uncertain) {
        // Blanks first, so that a glyph drawn narrow leaves nothing old
        // beside it; then the glyph at its place again.
        Out.append(static_cast<std::size_t>(Width), ' ');
        appendMove(Out, Row, Column);
      }
      text::appendUtf8(Out, Want.Glyph);
      CursorKnown = !Uncertain && Column + Width < Columns;
      CursorRow = Row;
      CursorColumn = Column + Width;
      RedrawNext = Uncertain;
    }
  }
  return Out;
}

std::string renderDiff(const Screen& Shown, const Screen& Wanted, ColourDepth Depth) {
  const std::vector<Look> ShownLooks = looksOf(Shown);
  return renderCells(&ShownLooks, looksOf(Wanted), Depth);
}

std::string renderWhole(const Screen& Wanted, ColourDepth Depth) {
  return "\x1b[0m\x1b[H\x1b[2J" + renderCells(nullptr, looksOf(Wanted), Depth);
}

std::string renderCursor(bool Visible, int Row, int Column) {
  if (!Visible)
    return "\x1b[?25l";
  std::string Out;
  appendMove(Out, Row - 1, Column - 1);
  return Out + "\x1b[?25h";
}

// Whether a row (0-based) shows anything: a character, a reverse-video
// blank, or graphics behind it.
static bool rowInUse(const Screen& S, int Row) {
  for (int Column = 0; Column < Columns; ++Column) {
    const Cell& C = cellAt(S, Row, Column);
    if (C.Byte != ' ' || C.Colour >= 8)
      return true;
  }
  const auto First = S.Pixels.begin() + Row * CellHeight * PlaneWidth;
  return std::any_of(First, First + CellHeight * PlaneWidth, [](unsigned char P) { return P != 0; });
}

std::string renderLeave(const Screen& Shown, int TerminalHeight) {
  std::string Out = "\x1b[0m";
  if (TerminalHeight > Rows) {  // row 26 is free
    appendMove(Out, Rows, 0);
    return Out;
  }
  int Below = 1;  // the row after the last row in use
  for (int Row = Rows; Row >= 1 && Below == 1; --Row)
    if (rowInUse(Shown, Row - 1))
      Below = Row + 1;
  appendMove(Out, std::min(Below, Rows) - 1, 0);
  if (Below > Rows)
    Out += "\r\n";
  return Out;
}

std::string renderTooSmall(int Width, int Height) {
  // Two short lines, as the terminal does not wrap them.
  return "\x1b[0m\x1b[H\x1b[2J\x1b[?25l" "端末を 80 x 25 以上に広げてください\x1b[2;1H（いまは " +
         std::to_string(Width) + " x " + std::to_string(Height) + "）";
}

} // namespace console
