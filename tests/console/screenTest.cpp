#include "console/console.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <vector>

using testutil::row;
using testutil::sjis;

namespace {

TEST(PrintText, FullWidthCharacterAtColumn80MovesToTheNextRow) {
  auto C = testutil::makeConsole();
  console::moveCursor(*C, 3, 79);
  console::printText(*C, "x" + sjis("漢字"));
  EXPECT_EQ(row(*C, 3), std::string(78, ' ') + "x");
  EXPECT_EQ(row(*C, 4), "漢字");
  EXPECT_EQ(C->CursorRow, 4);
  EXPECT_EQ(C->CursorColumn, 5);
}

TEST(PrintText, WrapsAtColumn80AndScrollsPastRow25) {
  auto C = testutil::makeConsole();
  console::moveCursor(*C, 1, 1);
  console::printText(*C, "top");
  console::moveCursor(*C, 25, 1);
  console::printText(*C, std::string(80, 'a') + "bc");
  EXPECT_EQ(row(*C, 24), std::string(80, 'a'));
  EXPECT_EQ(row(*C, 25), "bc");
  EXPECT_EQ(C->Scrolled, 1u);
  EXPECT_EQ(console::cursorRow(*C), 25);
  EXPECT_EQ(C->CursorColumn, 3);

  // Text that ends exactly at column 80 has moved to the next row already:
  // printLine adds no second line end, and neither does a CR LF.
  console::moveCursor(*C, 10, 1);
  console::printLine(*C, std::string(40, 'b') + sjis("あいうえおかきくけこさしすせそたちつてと"));
  EXPECT_EQ(console::cursorRow(*C), 11);
  console::printText(*C, std::string(80, 'c') + "\r\n");
  EXPECT_EQ(console::cursorRow(*C), 12);
  console::printLine(*C, "");
  EXPECT_EQ(console::cursorRow(*C), 13);
}

TEST(PrintText, LineEnds) {
  struct Case {
    std::vector<std::string> Pieces;  // printed one after another
    int RowOfB;
  };
  const Case Cases[] = {
      {{"a\r\nb"}, 2}, {{"a\rb"}, 2},      {{"a\nb"}, 2},
      {{"a\n\rb"}, 3}, {{"a\r\r\nb"}, 3},  {{"a\r", "\nb"}, 2},  // CR LF split over two calls
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(::testing::PrintToString(K.Pieces));
    auto C = testutil::makeConsole();
    console::moveCursor(*C, 1, 5);
    for (const std::string& Piece : K.Pieces)
      console::printText(*C, Piece);
    EXPECT_EQ(row(*C, 1), "    a");
    EXPECT_EQ(row(*C, K.RowOfB), "b");
  }
}

TEST(PrintText, TabAdvancesToTheNextMultipleOf8) {
  const std::pair<int, int> Cases[] = {{1, 9}, {8, 9}, {9, 17}, {16, 17}, {72, 73}, {73, 1}, {80, 1}};
  for (auto [From, To] : Cases) {
    SCOPED_TRACE(From);
    auto C = testutil::makeConsole();
    console::moveCursor(*C, 2, From);
    console::printText(*C, "\tz");
    EXPECT_EQ(C->CursorColumn, To + 1);
    EXPECT_EQ(console::cursorRow(*C), To == 1 ? 3 : 2);
  }
}

TEST(PrintText, ControlBytesBecomeVisibleSubstitutes) {
  auto C = testutil::makeConsole();
  static constexpr char Hostile[] = "\x1b[2J\x1b]0;title\x07\x7f\x00!";
  console::printText(*C, std::string_view(Hostile, sizeof Hostile - 1));
  EXPECT_EQ(row(*C, 1), "[[2J[]0;titleG?@!");
  EXPECT_EQ(console::cellColour(*C, 1, 1), 15);  // reverse video marks the substitute
  EXPECT_EQ(console::cellColour(*C, 1, 2), 7);
  EXPECT_EQ(console::cellColour(*C, 1, 14), 15);
}

TEST(PrintText, MalformedShiftJisStaysOnItsOwnCells) {
  auto C = testutil::makeConsole();
  // A lead byte before a line end, and one at the very end of the text.
  console::printText(*C, std::string("a\x82\r\nb\x88"));
  EXPECT_EQ(console::rowText(*C, 1).substr(0, 3), "a\x82 ");
  EXPECT_EQ(console::rowText(*C, 2).substr(0, 3), "b\x88 ");
  EXPECT_EQ(C->Model.Cells[1].Half, console::CellHalf::Single);
}

TEST(PrintText, OverwritingHalfACharacterBlanksTheOtherHalf) {
  auto C = testutil::makeConsole();
  console::printText(*C, sjis("漢字かな"));
  console::moveCursor(*C, 1, 2);
  console::printText(*C, "x");  // the trail half of 漢
  console::moveCursor(*C, 1, 6);
  console::printText(*C, sjis("あ"));  // over the trail half of か and the lead half of な
  EXPECT_EQ(row(*C, 1), " x字 あ");
  for (int Column = 1; Column < 10; ++Column) {
    const bool Lead = C->Model.Cells[Column - 1].Half == console::CellHalf::Lead;
    const bool Trail = C->Model.Cells[Column].Half == console::CellHalf::Trail;
    EXPECT_EQ(Lead, Trail) << Column;
  }
}

TEST(PrintText, NumbersAndSpaces) {
  auto C = testutil::makeConsole();
  console::printNumber(*C, 9);
  console::printNumber(*C, -2.5);
  console::printSpaces(*C, 3);
  console::printText(*C, "|");
  EXPECT_EQ(row(*C, 1), " 9 -2.5    |");
}

TEST(Graphics, BoxesIncludeTheirCornersAndAreClipped) {
  auto C = testutil::makeConsole();
  console::fillBox(*C, 20, 10, 10, 5, 4);  // corners in either order
  EXPECT_EQ(console::pixel(*C, 10, 5), 4);
  EXPECT_EQ(console::pixel(*C, 20, 10), 4);
  EXPECT_EQ(console::pixel(*C, 21, 10), 0);
  console::drawBox(*C, -5, 390, 700, 420, 14);
  EXPECT_EQ(console::pixel(*C, 0, 390), 14);
  EXPECT_EQ(console::pixel(*C, 639, 399), 0);  // the bottom and right edges lie off the plane
  EXPECT_EQ(console::pixel(*C, 300, 390), 14);
  EXPECT_EQ(console::pixel(*C, 300, 395), 0);
  console::clearScreen(*C);
  EXPECT_EQ(console::pixel(*C, 300, 390), 0);
}

} // namespace
