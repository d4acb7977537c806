/*
 * Prints the prompts, menu panels and blank rows on the console it is handed. A function that sets
 * a colour puts white back, the key prompt before it starts to wait, so text printed afterwards is
 * white. The disk-error handler uses the key prompt and then wipes both rows itself, since the
 * prompt is left standing.
 */
#include "screen/prompts.h"

#include "console/console.h"
#include "text/encoding.h"
#include "host/runTimeError.h"

#include <string>
#include <utility>
#include <vector>

namespace screen {

void waitForKey(console::Console& C, int Row) {
  setTextColour(C, console::TextGreen);
  moveCursor(C, Row, 30);
  printText(C, text::sjisText("準備ができたら何かキーを押して下さい．"));
  if (Row < console::Rows)
    printLine(C, "");  // on the last row the line end would scroll the screen
  setTextColour(C, console::TextWhite);
  waitKey(C);
}

void drawSubMenu(console::Console& C, std::initializer_list<MenuLine> Lines) {
  clearScreen(C);
  fillBox(C, 140, 150, 490, 325, console::GraphicYellow + console::Bright);  // the panel's shadow
  fillBox(C, 130, 145, 480, 315, console::GraphicYellow);           // the panel
  setTextColour(C, console::TextBlack);
  moveCursor(C, 11, 20);
  printLine(C, text::sjisText("       検 索 メ　ニ　ュ　ー　       "));
  setTextColour(C, console::TextMagenta);
  for (const MenuLine& Line : Lines) {
    moveCursor(C, Line.Row, 20);
    printLine(C, text::sjisText(Line.Text));
  }
  setTextColour(C, console::TextWhite);
}

// Each row is 40 blanks of two columns, 80 in all. Last has to be less than console::Rows, as
// printLine ends every row.
void blankRows(console::Console& C, int First, int Last) {
  static const std::string Blanks = [] {
    std::string Row;
    for (int I = 0; I < 40; ++I)
      Row += "\x81\x40";  // the full-width blank
    return Row;
  }();
  moveCursor(C, First, 1);
  for (int Row = First; Row <= Last; ++Row)
    printLine(C, Blanks);
}

void recoverDiskError(console::Console& C, int Number) {
  if (Number == 71) {
    moveCursor(C, 22, 2);
    printLine(C, text::sjisText("  　ディスクを準備してから，もう一度ファイルを選んでください．"));
    waitForKey(C);
    moveCursor(C, 23, 30);
    printSpaces(C, 51);  // the key prompt, to the end of the row
    moveCursor(C, 22, 2);
    // The message is two single-width blanks and 30 double-width characters: 2 + 60 = 62 columns.
    printSpaces(C, 62);
    return;
  }
  printText(C, text::sjisText("回復不可能のエラーです．ERR="));
  printNumber(C, Number);
  printLine(C, "");
  text::raiseError(Number);
}

} // namespace screen
