/*
 * Passes each echo call straight on to the console, which is held by reference and must outlive
 * the echo.
 */
#include "screen/screenEcho.h"

#include "console/console.h"

namespace screen {

// colour() hands its number on unchanged, so both sets must agree.
static_assert(output::Echo::Green == console::TextGreen && output::Echo::Yellow == console::TextYellow &&
              output::Echo::White == console::TextWhite);

void ScreenEcho::clear() { console::clearScreen(C); }
void ScreenEcho::colour(int Colour) { console::setTextColour(C, Colour); }
void ScreenEcho::text(std::string_view Bytes) { console::printText(C, Bytes); }
void ScreenEcho::line(std::string_view Bytes) { console::printLine(C, Bytes); }
void ScreenEcho::number(double Number) { console::printNumber(C, Number); }
void ScreenEcho::pollBreak() { console::pollBreak(C); }

} // namespace screen
