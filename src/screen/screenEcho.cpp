#include "screen/screenEcho.h"

#include "console/console.h"

namespace console {

static_assert(output::Echo::Green == TextGreen && output::Echo::Yellow == TextYellow &&
              output::Echo::White == TextWhite);

void ScreenEcho::clear() { clearScreen(C); }
void ScreenEcho::colour(int Colour) { setTextColour(C, Colour); }
void ScreenEcho::text(std::string_view Bytes) { printText(C, Bytes); }
void ScreenEcho::line(std::string_view Bytes) { printLine(C, Bytes); }
void ScreenEcho::number(double Number) { printNumber(C, Number); }
void ScreenEcho::pollBreak() { console::pollBreak(C); }

} // namespace console
