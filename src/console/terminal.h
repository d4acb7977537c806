// console/terminal.h: state of the terminal back end: the screen as the
// terminal shows it, the key parser and the frame timing.
#pragma once

namespace console {

struct Terminal {
  int InFd = -1;   // standard input, while the terminal back end is open
  int OutFd = -1;  // standard output
};

} // namespace console
