#include "console/render.h"
#include "console/console.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

using console::ColourDepth;
using testutil::sjis;

namespace {

// A tiny terminal that understands the renderer's own sequences and nothing
// else: any other escape sequence or control byte fails the test.
struct ModelTerminal {
  struct Spot {
    char32_t Glyph = ' ';
    bool Covered = false;  // the right half of a wide glyph
    std::string Foreground, Background;
    bool Underline = false;
  };
  bool AmbiguousWide = false;  // draws ○ □ ※ and U+FFFD two columns wide
  std::vector<Spot> Spots = std::vector<Spot>(console::Rows * console::Columns);
  int Row = 0, Column = 0;
  std::string Foreground, Background;
  bool Underline = false;
  bool CursorVisible = true;

  Spot& at(int R, int C) { return Spots[R * console::Columns + C]; }

  static int widthOf(char32_t G, bool AmbiguousWide) {
    if ((G >= 0x3000 && G <= 0x9FFF) || (G >= 0xFF00 && G <= 0xFF60))
      return 2;
    if (G < 0x80 || (G >= 0xFF61 && G <= 0xFF9F))
      return 1;
    return AmbiguousWide ? 2 : 1;
  }

  // Writes a glyph as xterm does: a half of a wide glyph overwritten blanks
  // the other half; a wide glyph that does not fit at the margin is not drawn.
  void put(char32_t G) {
    int Width = widthOf(G, AmbiguousWide);
    if (Column + Width > console::Columns) {
      Column = console::Columns - 1;
      return;
    }
    for (int C = Column; C < Column + Width; ++C) {
      if (at(Row, C).Covered && C > 0)
        at(Row, C - 1) = Spot{};
      if (C + 1 < console::Columns && at(Row, C + 1).Covered)
        at(Row, C + 1) = Spot{};
    }
    at(Row, Column) = Spot{G, false, Foreground, Background, Underline};
    if (Width == 2)
      at(Row, Column + 1) = Spot{' ', true, Foreground, Background, Underline};
    Column = std::min(Column + Width, console::Columns - 1);  // no automatic wrap
  }

  void apply(const std::string& Bytes) {
    for (std::size_t I = 0; I < Bytes.size();) {
      unsigned char B = static_cast<unsigned char>(Bytes[I]);
      if (B == 0x1b) {
        ASSERT_LT(I + 1, Bytes.size());
        ASSERT_EQ(Bytes[I + 1], '[') << "not a control sequence at " << I;
        std::size_t End = I + 2;
        while (End < Bytes.size() && !(Bytes[End] >= 0x40 && Bytes[End] <= 0x7e))
          ++End;
        ASSERT_LT(End, Bytes.size());
        sequence(Bytes.substr(I + 2, End - I - 2), Bytes[End]);
        I = End + 1;
        continue;
      }
      ASSERT_GE(B, 0x20) << "a control byte reached the terminal at " << I;
      ASSERT_NE(B, 0x7f);
      int Length = B < 0x80 ? 1 : B < 0xE0 ? 2 : 3;
      char32_t G = Length == 1 ? B : Length == 2 ? (B & 0x1F) : (B & 0x0F);
      for (int K = 1; K < Length; ++K)
        G = G << 6 | (Bytes[I + K] & 0x3F);
      ASSERT_FALSE(G >= 0x80 && G < 0xA0) << "a C1 control reached the terminal";
      put(G);
      I += Length;
    }
  }

  void sequence(std::string Parameters, char Final) {
    if (Final == 'H') {
      int R = 1, C = 1;
      if (!Parameters.empty()) {
        ASSERT_EQ(std::sscanf(Parameters.c_str(), "%d;%d", &R, &C), 2);
      }
      Row = R - 1;
      Column = C - 1;
    } else if (Final == 'J' && Parameters == "2") {
      Spots.assign(Spots.size(), Spot{});
    } else if (Final == 'm') {
      if (Parameters == "0") {
        Foreground = Background = "";
        Underline = false;
        return;
      }
      // "38;2;r;g;b;48;2;r;g;b" or "38;5;n;48;5;n", then ";4" or ";24"
      // where the underline changes
      for (const char* Mode : {";24", ";4"})
        if (Parameters.size() > std::strlen(Mode) &&
            Parameters.compare(Parameters.size() - std::strlen(Mode), std::string::npos, Mode) == 0) {
          Underline = Mode[1] == '4';
          Parameters.resize(Parameters.size() - std::strlen(Mode));
          break;
        }
      std::size_t Middle = Parameters.find(";48;");
      ASSERT_EQ(Parameters.rfind("38;", 0), 0u) << Parameters;
      ASSERT_NE(Middle, std::string::npos) << Parameters;
      Foreground = Parameters.substr(3, Middle - 3);
      Background = Parameters.substr(Middle + 4);
    } else if ((Parameters == "?25" || Parameters == "?7") && (Final == 'l' || Final == 'h')) {
      if (Parameters == "?25")
        CursorVisible = Final == 'h';
    } else {
      FAIL() << "unexpected sequence " << Parameters << Final;
    }
  }

  // The text of a row in UTF-8, one glyph per starting cell, covered cells
  // left out and a glyph drawn narrow followed by the blank it leaves.
  std::string rowText(int R) {
    std::string Text;
    for (int C = 0; C < console::Columns; ++C) {
      const Spot& S = at(R, C);
      if (S.Covered)
        continue;
      char32_t G = S.Glyph;
      if (G < 0x80) {
        Text += static_cast<char>(G);
      } else if (G < 0x800) {
        Text += static_cast<char>(0xC0 | G >> 6);
        Text += static_cast<char>(0x80 | (G & 0x3F));
      } else {
        Text += static_cast<char>(0xE0 | G >> 12);
        Text += static_cast<char>(0x80 | (G >> 6 & 0x3F));
        Text += static_cast<char>(0x80 | (G & 0x3F));
      }
    }
    while (!Text.empty() && Text.back() == ' ')
      Text.pop_back();
    return Text;
  }
};

// The model's row as the terminal should show it: a two-byte character that
// the terminal draws narrow is followed by the blank of its second cell.
std::string wantedRow(const console::Console& C, int Row, bool AmbiguousWide) {
  std::string Text;
  std::string Bytes = console::rowText(C, Row);
  for (int Column = 0; Column < console::Columns; ++Column) {
    const console::Cell& Cell = console::cellAt(C.Model, Row - 1, Column);
    if (Cell.Half == console::CellHalf::Lead) {
      std::string Glyph = testutil::utf8(Bytes.substr(Column, 2));
      Text += Glyph;
      char32_t First = static_cast<unsigned char>(Glyph[0]);
      bool Wide = ModelTerminal::widthOf(First >= 0xE0 ? (First & 0x0F) << 12 | (Glyph[1] & 0x3F) << 6 | (Glyph[2] & 0x3F)
                                                       : (First & 0x1F) << 6 | (Glyph[1] & 0x3F),
                                         AmbiguousWide) == 2;
      if (!Wide)
        Text += ' ';
      ++Column;
    } else {
      unsigned char B = Cell.Byte;
      Text += B >= 0x20 && B < 0x7f ? std::string(1, static_cast<char>(B))
              : B >= 0xA1 && B <= 0xDF ? testutil::utf8(std::string(1, static_cast<char>(B)))
                                       : std::string("\xEF\xBF\xBD");
    }
  }
  while (!Text.empty() && Text.back() == ' ')
    Text.pop_back();
  return Text;
}

void expectShows(ModelTerminal& T, const console::Console& C) {
  for (int Row = 1; Row <= console::Rows; ++Row)
    EXPECT_EQ(T.rowText(Row - 1), wantedRow(C, Row, T.AmbiguousWide)) << "row " << Row;
}

TEST(RenderDiff, DrawsTheWantedScreenAndThenOnlyWhatChanged) {
  for (bool AmbiguousWide : {false, true}) {
    SCOPED_TRACE(AmbiguousWide ? "ambiguous wide" : "ambiguous narrow");
    auto C = testutil::makeConsole();
    console::printLine(*C, sjis("第一章　吾輩は猫である。ｶﾀｶﾅ and ASCII ~\\"));
    console::printLine(*C, sjis("○□※◆＝─→①") + "|end");
    console::moveCursor(*C, 25, 75);
    console::printText(*C, sjis("漢字") + "x");  // up to the last cell of the screen
    if (!AmbiguousWide)
      console::printText(*C, std::string("\x80\xfd\x1b") + "z");  // bytes without a form
    ModelTerminal T;
    T.AmbiguousWide = AmbiguousWide;
    T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
    expectShows(T, *C);

    console::Screen Before = C->Model;
    console::moveCursor(*C, 1, 3);
    console::printText(*C, "ab");  // over 一's two halves: one unit changes into two
    console::moveCursor(*C, 2, 1);
    console::printText(*C, sjis("●"));
    console::moveCursor(*C, 10, 40);
    console::printText(*C, sjis("新しい行"));
    std::string Diff = console::renderDiff(Before, C->Model, ColourDepth::TrueColour);
    T.apply(Diff);
    expectShows(T, *C);
    EXPECT_EQ(Diff.find(testutil::utf8(sjis("吾"))), std::string::npos) << "unchanged cells are not sent";
    EXPECT_EQ(console::renderDiff(C->Model, C->Model, ColourDepth::TrueColour), "");
  }
}

TEST(RenderDiff, TextFromAFileCannotReprogramTheTerminal) {
  auto C = testutil::makeConsole();
  static constexpr char Hostile[] = "\x1b[2J\x1b]0;title\x07\x1b[31m\x9b" "2J\x00\x0e\x7f";
  console::printText(*C, std::string_view(Hostile, sizeof Hostile - 1));
  ModelTerminal T;
  std::string Bytes = console::renderWhole(C->Model, ColourDepth::TrueColour);
  T.apply(Bytes);  // fails on any sequence or control byte of its own
  expectShows(T, *C);
  EXPECT_EQ(T.rowText(0).substr(0, 4), "[[2J");
}

TEST(RenderDiff, ColoursAndReverseVideo) {
  auto C = testutil::makeConsole();
  console::setTextColour(*C, 2);
  console::printText(*C, "g");
  console::setTextColour(*C, 14);  // yellow, reversed
  console::printText(*C, "r");
  ModelTerminal T;
  T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
  EXPECT_EQ(T.at(0, 0).Foreground, "2;85;255;85");
  EXPECT_EQ(T.at(0, 0).Background, "2;0;0;0");
  EXPECT_EQ(T.at(0, 1).Foreground, "2;0;0;0");
  EXPECT_EQ(T.at(0, 1).Background, "2;255;255;85");
  ModelTerminal Indexed;
  Indexed.apply(console::renderWhole(C->Model, ColourDepth::Indexed256));
  EXPECT_EQ(Indexed.at(0, 0).Foreground, "5;83");  // the cube's (95, 255, 95)
  EXPECT_EQ(Indexed.at(0, 1).Background, "5;227");
}

TEST(RenderDiff, GraphicsShowAsBackgroundsAndLines) {
  auto C = testutil::makeConsole();
  console::fillBox(*C, 8, 16, 8 * 4 - 1, 16 * 2 + 9, 4);  // green over columns 2-4, row 2 and most of row 3
  console::drawBox(*C, 8 * 10 + 3, 16 * 5 + 7, 8 * 13 + 3, 16 * 7 + 7, 14);  // bright yellow outline
  console::moveCursor(*C, 2, 3);
  console::printText(*C, "t");
  ModelTerminal T;
  T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
  const std::string Green = "2;0;170;0", Black = "2;0;0;0", Yellow = "2;255;255;85";
  EXPECT_EQ(T.at(1, 1).Background, Green);
  EXPECT_EQ(T.at(1, 2).Background, Green);
  EXPECT_EQ(T.at(1, 2).Glyph, U't');  // text lies over the graphics
  EXPECT_EQ(T.at(2, 3).Background, Green);
  EXPECT_EQ(T.at(3, 3).Background, Black);  // only a sliver of row 3 is filled
  EXPECT_EQ(T.at(1, 4).Background, Black);
  EXPECT_EQ(T.rowText(5), std::string(10, ' ') + "┌──┐");
  EXPECT_EQ(T.rowText(6), std::string(10, ' ') + "│  │");
  EXPECT_EQ(T.rowText(7), std::string(10, ' ') + "└──┘");
  EXPECT_EQ(T.at(5, 10).Foreground, Yellow);
  EXPECT_EQ(T.rowText(2), "");  // the filled box has no outline
}

TEST(RenderDiff, CornersOfLinesOnTheCellsOwnEdges) {
  // Lines on the first pixel column and the last pixel row of cells, as the
  // output bar's frame and the file-name box lie: the corners still show.
  auto C = testutil::makeConsole();
  console::drawBox(*C, 8 * 2, 16 * 2 - 1, 8 * 6, 16 * 4 - 1, 7);
  ModelTerminal T;
  T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
  EXPECT_EQ(T.rowText(1), "  ┌───┐");
  EXPECT_EQ(T.rowText(2), "  │   │");
  EXPECT_EQ(T.rowText(3), "  └───┘");
}

TEST(RenderDiff, LinesShowThroughFullWidthBlanks) {
  // The report viewer blanks its rows with full-width blanks; the output
  // bar's frame behind them must still show.
  auto C = testutil::makeConsole();
  console::drawBox(*C, 8 * 2, 16 * 2 - 1, 8 * 6, 16 * 4 - 1, 7);
  console::moveCursor(*C, 2, 1);
  for (int I = 0; I < 5; ++I)
    console::printText(*C, "\x81\x40");
  ModelTerminal T;
  T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
  EXPECT_EQ(T.rowText(1), "　┌───┐ 　");  // a blank with no line behind it stays whole
  EXPECT_EQ(T.rowText(2), "  │   │");
}

TEST(RenderDiff, ALineUnderATextRowIsAnUnderline) {
  // The output bar's frame: its bottom edge is the last pixel row of the
  // prompt's text row, and shows under the text rather than through it.
  auto C = testutil::makeConsole();
  console::drawBox(*C, 8 * 2, 16 * 1 + 8, 8 * 6 + 7, 16 * 2 + 15, 7);
  console::moveCursor(*C, 3, 4);
  console::printText(*C, "a b");
  ModelTerminal T;
  T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
  EXPECT_EQ(T.rowText(2), "  └a b┘");
  EXPECT_FALSE(T.at(2, 2).Underline);  // the corners stay box lines
  EXPECT_FALSE(T.at(2, 6).Underline);
  for (int Column = 3; Column <= 5; ++Column)
    EXPECT_TRUE(T.at(2, Column).Underline) << Column;
  EXPECT_FALSE(T.at(2, 7).Underline);
  T.apply(console::renderDiff(C->Model, C->Model, ColourDepth::TrueColour));
  console::moveCursor(*C, 3, 20);
  console::printText(*C, "z");
  auto Before = C->Model;
  T.apply(console::renderDiff(Before, C->Model, ColourDepth::TrueColour));
  EXPECT_FALSE(T.at(2, 19).Underline);  // a cell drawn after them is plain again
}

TEST(RenderDiff, NestedOutlinesShowAsOneFrame) {
  // Outlines drawn a pixel apart make bands that straddle cell edges; each
  // band shows once, in the cell row or column of its middle, in the colour
  // of most of its pixels.
  struct Outline {
    int X1, Y1, X2, Y2, Colour;
  };
  struct Case {
    const char* Name;
    std::vector<Outline> Outlines;
    int Top, Bottom, Left, Right;  // where the frame shows (0-based)
    std::string Colour;
  };
  const Case Cases[] = {
      {"the drive window",
       {{17, 47, 153, 223, 1}, {18, 48, 152, 222, 7}, {19, 49, 151, 221, 3}, {20, 50, 150, 220, 1}},
       3, 13, 2, 19, "2;0;0;170"},
      {"the file-name input", {{19, 239, 501, 317, 2}, {20, 240, 500, 316, 6}}, 15, 19, 2, 62, "2;170;0;0"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto C = testutil::makeConsole();
    for (const Outline& O : K.Outlines)
      console::drawBox(*C, O.X1, O.Y1, O.X2, O.Y2, O.Colour);
    ModelTerminal T;
    T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
    auto edge = [&](const char* First, const char* Middle, const char* Last) {
      std::string Row = std::string(K.Left, ' ') + First;
      for (int Column = K.Left + 1; Column < K.Right; ++Column)
        Row += Middle;
      return Row + Last;
    };
    for (int Row = 0; Row < console::Rows; ++Row) {
      const std::string Wanted = Row == K.Top                     ? edge("┌", "─", "┐")
                                 : Row == K.Bottom                ? edge("└", "─", "┘")
                                 : Row > K.Top && Row < K.Bottom ? edge("│", " ", "│")
                                                                  : "";
      EXPECT_EQ(T.rowText(Row), Wanted) << "row " << Row;
    }
    for (int Column : {K.Left, K.Left + 1, K.Right})
      EXPECT_EQ(T.at(K.Top, Column).Foreground, K.Colour) << "column " << Column;
    EXPECT_EQ(T.at(K.Top + 1, K.Right).Foreground, K.Colour);
  }
}

TEST(RenderDiff, APanelWithItsShadowIsOnlyBackground) {
  // The menus' yellow panel over its bright shadow: the strips of shadow
  // beside and below it (10 pixels thick) are filled areas, not lines.
  auto C = testutil::makeConsole();
  console::fillBox(*C, 160, 150, 460, 325, 14);
  console::fillBox(*C, 150, 145, 450, 315, 6);
  ModelTerminal T;
  T.apply(console::renderWhole(C->Model, ColourDepth::TrueColour));
  for (int Row = 0; Row < console::Rows; ++Row)
    EXPECT_EQ(T.rowText(Row), "") << "row " << Row;
  EXPECT_EQ(T.at(12, 30).Background, "2;170;170;0");
  EXPECT_EQ(T.at(12, 57).Background, "2;255;255;85");  // the shadow beside the panel
}

TEST(RenderLeave, PutsTheCursorBelowWhatTheScreenShows) {
  auto C = testutil::makeConsole();
  console::moveCursor(*C, 3, 10);
  console::printText(*C, "x");
  EXPECT_EQ(console::renderLeave(C->Model, 25), "\x1b[0m\x1b[4;1H");
  EXPECT_EQ(console::renderLeave(C->Model, 40), "\x1b[0m\x1b[26;1H");  // a taller terminal
  console::moveCursor(*C, 25, 1);
  console::printText(*C, "y");
  EXPECT_EQ(console::renderLeave(C->Model, 25), "\x1b[0m\x1b[25;1H\r\n");  // scrolls one row
  EXPECT_EQ(console::renderLeave(C->Model, 26), "\x1b[0m\x1b[26;1H");
}

TEST(RenderDiff, CursorAndTooSmallNotice) {
  ModelTerminal T;
  T.apply(console::renderCursor(true, 3, 7));
  EXPECT_TRUE(T.CursorVisible);
  EXPECT_EQ(T.Row, 2);
  EXPECT_EQ(T.Column, 6);
  T.apply(console::renderCursor(false, 1, 1));
  EXPECT_FALSE(T.CursorVisible);
  ModelTerminal Small;
  Small.apply(console::renderTooSmall(60, 20));
  EXPECT_EQ(Small.rowText(0), "端末を 80 x 25 以上に広げてください");  // fits a narrow terminal
  EXPECT_EQ(Small.rowText(1), "（いまは 60 x 20）");
}

} // namespace
