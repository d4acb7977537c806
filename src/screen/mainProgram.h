// screen/mainProgram.h: the full-screen program's spine: start-up, the title
// screen, the main menu and its dispatch, and the ways out.
//
// The folder screen/: the full-screen program, a front end beside cli/: the
// title and the menus, the menu items that prompt, draw and wait for keys
// around the analyses, the file selection, the output bar with its screen,
// printer and file writers, and the screen echo. The only user of console/.
#pragma once
#include "text/runTimeError.h"
#include <string>
#include <string_view>

namespace console {
struct Console;
}

namespace screen {

struct Session;

/// Runs the program with the command tail as the first target name until menu
/// item 0 or the break key (status 0), SIGTERM or SIGHUP (128 + the signal,
/// after the same normal quit) or a run-time error, whose message it shows
/// (status 1).
int mainProgram(Session& S, std::string_view CommandTail);

/// The target name a command tail gives: leading blanks dropped, a-z upper-cased
/// (never the trail byte of a two-byte character).
std::string targetFromCommandTail(std::string_view CommandTail);

/// Draws the title screen with the target name at row 21; does not wait.
void showTitleScreen(console::Console& C, const std::string& TargetFile);

/// Draws the menu over the screen, waits for one of "0" to "6", clears the
/// screen and returns the item's number.
int mainMenu(console::Console& C);

/// Clears text and graphics, the last thing the program draws.
void quitProgram(console::Console& C);

/// Shows the message of a run-time error below the cursor, where it stays.
void reportRunTimeError(console::Console& C, const text::RunTimeError& Error);

} // namespace screen
