// console/terminal.h: state of the terminal back end: the screen as the
// terminal shows it, the key parser and the frame timing.
#pragma once
#include "console/keys.h"
#include "console/screen.h"

namespace console {

struct Terminal {
  int InFd = -1;             // the terminal's input, while the back end is open
  int OutFd = -1;            // its output
  bool Open = false;         // raw mode is on and the handlers are installed
  bool TrueColour = false;   // the terminal declares 24-bit colour (COLORTERM)
  Screen Shown;              // what the terminal shows
  bool ShownKnown = false;   // false: the next flush draws every cell
  bool TooSmall = false;     // smaller than 80 x 25: the notice is showing instead
  int Width = 0, Height = 0; // the terminal's size when it was too small
  bool ShownCursor = false;  // the terminal's cursor is visible
  int CursorRow = 1, CursorColumn = 1;  // where it was shown
  bool Gone = false;         // the terminal hung up
  KeyParser Keys;            // bytes typed, turned into keys
  Millis LastPoll{0};        // when pollBreak last read the input
  Millis (*Clock)() = nullptr;  // tests: the time to go by instead of the steady clock
};

} // namespace console
