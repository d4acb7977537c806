// screen/screenEcho.h: the echo of an analysis on the console's screen.
#pragma once

#include "output/echo.h"

namespace console {
struct Console;
}

namespace screen {

/// The echo on the console's screen.
class ScreenEcho final : public output::Echo {
public:
  explicit ScreenEcho(console::Console& C) : C(C) {}
  bool shows() const override { return true; }
  void clear() override;
  void colour(int Colour) override;
  void text(std::string_view Bytes) override;
  void line(std::string_view Bytes) override;
  void number(double Number) override;
  void pollBreak() override;

private:
  console::Console& C;
};

} // namespace screen
