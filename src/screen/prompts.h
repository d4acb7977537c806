// screen/prompts.h: the screen prompts that several parts of the program share,
// and the handler of the drive window's error trap.
#pragma once
#include "host/runTimeError.h"

#include <initializer_list>
#include <string>

namespace console {
struct Console;
}

namespace screen {

/// The row of the key prompt.
inline constexpr int KeyPromptRow = 23;

/// Shows "準備ができたら何かキーを押して下さい．" in green at column 30 of Row
/// (row 23 unless a caller needs that row) and waits for any key, which is
/// dropped; a key typed ahead ends the wait at once. The prompt stays on the
/// screen.
void waitForKey(console::Console& C, int Row = KeyPromptRow);

/// Blanks rows First to Last with full-width blanks; the graphics stay, the
/// cursor ends at row Last + 1, column 1.
void blankRows(console::Console& C, int First, int Last);

/// One line of a sub-menu: its row and its text (UTF-8, as written in the source).
struct MenuLine {
  int Row;
  const char* Text;
};

/// Clears the screen and draws a sub-menu (the kanji and the keyword menus):
/// the yellow panel with its bright shadow, the title at row 11 and the
/// lines in magenta from column 20; the text colour is white again after it.
void drawSubMenu(console::Console& C, std::initializer_list<MenuLine> Lines);

/// The drive window's trap. For error 71 shows the not-ready message at row
/// 22, waits for a key, blanks the message and the prompt and returns, so
/// that the caller retries. For any other number writes
/// "回復不可能のエラーです．ERR=" and the number at the cursor and throws the
/// error on, to end the program.
void recoverDiskError(console::Console& C, int Number);

} // namespace screen
