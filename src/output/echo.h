// output/echo.h: where an analysis shows its progress while it reads a
// text: on the screen in the full-screen program, nowhere on the command
// line. The break key is looked for through the same sink, every so often.
#pragma once
#include <string_view>

namespace output {

class Echo {
public:
  /// The text colours an analysis shows its progress in, numbered as the
  /// console numbers them.
  static constexpr int Green = 2, Yellow = 6, White = 7;

  virtual ~Echo() = default;
  /// False when nothing is shown, so that a scan can skip making its marks.
  virtual bool shows() const = 0;
  virtual void clear() = 0;
  virtual void colour(int Colour) = 0;
  /// Shift-JIS bytes, as printText takes them.
  virtual void text(std::string_view Bytes) = 0;
  /// The bytes and a line end, as printLine.
  virtual void line(std::string_view Bytes) = 0;
  /// A number as printNumber shows it.
  virtual void number(double Number) = 0;
  /// Throws BreakRequested when the break key was pressed.
  virtual void pollBreak() = 0;
};

/// No echo: the command line shows only the report.
class NoEcho final : public Echo {
public:
  bool shows() const override { return false; }
  void clear() override {}
  void colour(int) override {}
  void text(std::string_view) override {}
  void line(std::string_view) override {}
  void number(double) override {}
  void pollBreak() override {}
};

} // namespace output
