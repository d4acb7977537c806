/*
 * Forwards progress output and break polling to the console functions, on a referenced Console
 * that must outlive the echo.
 */
#include "console/echo.h"

#include "console/console.h"

namespace console {

void ScreenEcho::clear() { clearScreen(C); }
void ScreenEcho::colour(int Colour) { setTextColour(C, Colour); }
void ScreenEcho::text(std::string_view Bytes) { printText(C, Bytes); }
void ScreenEcho::line(std::string_view Bytes) { printLine(C, Bytes); }
void ScreenEcho::number(double Number) { printNumber(C, Number); }
// The qualifier is needed because this member's name hides the namespace function.
void ScreenEcho::pollBreak() { console::pollBreak(C); }

} // namespace console
