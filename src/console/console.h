// console/console.h: the console every procedure draws on and reads keys from.
//
// The program writes only to a model of the screen: 25 rows x 80 columns of
// cells, each holding one byte or one half of a two-byte Shift-JIS character
// with its text colour, over a 640 x 400 plane of 16 graphic colours. A back
// end shows the model: the terminal back end draws it on a real terminal (only
// changed cells, at key polls and at most about 60 times a second), the
// headless back end keeps it for tests and takes its keys from a script. Rows and columns are 1-based, pixels 0-based.
//
// Text colours: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow,
// 7 white, 8-15 the same in reverse video. Graphic colours: 0 black, 1 blue,
// 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow, 7 white, 8-15 brighter forms.
//
// The folder console/: the terminal and nothing else: the screen model, its
// renderer, the terminal and headless back ends, keys, line input, and the
// printer, the other device that the screen's output bar writes to (the
// spooler `lp` fed the report's lines), which no other front end uses. Only
// screen/ includes this folder.
#pragma once
#include "host/drives.h"
#include "console/keys.h"
#include "console/printer.h"
#include "console/screen.h"
#include "console/terminal.h"

#include <cstdint>
#include <deque>
#include <string_view>

namespace console {

/// The text colours; Reverse added gives the same in reverse video.
inline constexpr int TextBlack = 0, TextBlue = 1, TextGreen = 2, TextCyan = 3, TextRed = 4,
                     TextMagenta = 5, TextYellow = 6, TextWhite = 7;
inline constexpr int Reverse = 8;
/// The graphic colours; Bright added gives the brighter form.
inline constexpr int GraphicBlack = 0, GraphicBlue = 1, GraphicRed = 2, GraphicMagenta = 3,
                     GraphicGreen = 4, GraphicCyan = 5, GraphicYellow = 6, GraphicWhite = 7;
inline constexpr int Bright = 8;

/// The headless console was asked for a key after its scripted keys ran out.
struct ScriptEnded {};

enum class BackendKind { Headless, Terminal };

struct Console {
  BackendKind Backend = BackendKind::Headless;
  Screen Model;                // what the procedures drew
  int CursorRow = 1;           // 1-25
  int CursorColumn = 1;        // 1-80
  int TextColour = 7;          // colour of the text printed next
  bool CursorVisible = true;
  std::deque<Key> ScriptedKeys;  // headless: the keys still to come, in order
  int Beeps = 0;               // beeps sounded so far
  std::uint64_t Scrolled = 0;  // rows scrolled off the top so far
  bool JustWrapped = false;    // the last character printed filled column 80
  bool AfterCr = false;        // the last byte printed was CR (an LF after it is the same line end)
  Terminal Term;               // the terminal back end's state
  host::Drives Disk;           // drive letters and the directory search
  Printer Print;               // the print job under way
};

/// Text over the graphics plane, all 16 graphic colours, one page shown.
void setDisplayMode(Console& C);
/// Clears text and graphics; cursor to row 1, column 1.
void clearScreen(Console& C);
/// Places the cursor; rows and columns outside the screen are clamped.
void moveCursor(Console& C, int Row, int Column);
void setCursorVisible(Console& C, bool Visible);
/// Colour 0-15 of all text printed next.
void setTextColour(Console& C, int Colour);

/// Writes a Shift-JIS text at the cursor, wrapping at column 80 and scrolling
/// past row 25. A two-byte character that would start at column 80 goes to
/// the next row. CR and LF move to the next row's column 1 (CR LF is one line
/// end, even when split over two calls, and a line end right after a text
/// that filled column 80 adds no second row), TAB to the next multiple of 8;
/// any other control byte is drawn as the letter of its Ctrl key in reverse
/// colours ("[" for ESC). A lead byte without a second byte that can follow
/// it takes one cell of its own.
void printText(Console& C, std::string_view Text);
/// printText, then column 1 of the next row (one row only when the text ended
/// exactly at column 80).
void printLine(Console& C, std::string_view Text);
/// N half-width blanks.
void printSpaces(Console& C, int N);
/// numberText of the number and one blank.
void printNumber(Console& C, double Number);
/// Row 1-25 of the cursor.
int cursorRow(const Console& C);

/// Outline rectangle, corners included, clipped to the plane.
void drawBox(Console& C, int X1, int Y1, int X2, int Y2, int Colour);
/// Filled rectangle, corners included, clipped to the plane.
void fillBox(Console& C, int X1, int Y1, int X2, int Y2, int Colour);
void beep(Console& C);

/// The key waiting, or "" at once when none is. Throws BreakRequested for the
/// break key.
Key readKey(Console& C);
/// Sleeps until a key arrives and returns it (never ""). Throws BreakRequested
/// for the break key, and, headless, ScriptEnded when the script has run out.
Key waitKey(Console& C);
/// waitKey for the line input, which also gets KeyUnmappable (to beep at).
Key lineInputKey(Console& C);
/// Non-blocking: takes in pending input, flushes the screen when due, and
/// throws BreakRequested when the break key was pressed. Long loops call it
/// every so often.
void pollBreak(Console& C);

/// The longest line that readLine takes unless told otherwise, in bytes.
inline constexpr std::size_t MaxTypedBytes = 255;

/// Writes Prompt and "? ", reads one line edited in place and ended by Enter,
/// and returns its one item: leading and trailing " " and "　" dropped, a
/// half-width comma ends it, double quotes enclose an item that keeps commas
/// and blanks. A line of more than one item gets a new line,
/// "再入力してください", a new line and the prompt again. The cursor shows
/// while typing; Backspace takes back the last character; a line holds at
/// most MaxBytes bytes, and a key past that, or a character without a
/// Shift-JIS form, gets a beep. The break key ends the input at once.
std::string readLine(Console& C, std::string_view Prompt, std::size_t MaxBytes = MaxTypedBytes);
/// readLine for a number: an empty item is 0; an item that is not a number
/// is asked again as above.
double readNumber(Console& C, std::string_view Prompt);

/// Sends what changed in the model to the terminal (nothing headless).
void flush(Console& C);

/// Starts the terminal back end on standard input and output (raw mode,
/// cursor hidden, signal handlers). Returns false when either is not a terminal.
bool openTerminal(Console& C);
/// The same on the terminal of the given descriptors (a pseudo-terminal in tests).
bool openTerminal(Console& C, int InFd, int OutFd);
/// Sends what is still to be shown, then restores the terminal: cooked mode,
/// cursor shown below the drawn screen, colours reset. Safe to call twice.
void closeTerminal(Console& C);

/// Headless: the Shift-JIS bytes of a row, 80 bytes (a two-byte character's
/// two cells give its two bytes).
std::string rowText(const Console& C, int Row);
/// Text colour of the cell at a row and column.
int cellColour(const Console& C, int Row, int Column);
/// Graphic colour of a pixel.
int pixel(const Console& C, int X, int Y);

} // namespace console
