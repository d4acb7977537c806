// The report buffer and the output-method choice. The choice loop waits on
// the four function keys of the bar and runs the writer of each; the writers
// themselves are in writers.cpp.
#include "output/report.h"

#include "console/console.h"
#include "console/encoding.h"
#include "console/runTimeError.h"

#include <utility>

namespace output {

using console::sjisText;

void setLine(ReportBuffer& Report, int Index, std::string Line) {
  if (Index < 0)
    console::raiseError(9);  // "配列の添字が許される範囲にありません"
  if (static_cast<std::size_t>(Index) >= Report.ReportLines.size())
    Report.ReportLines.resize(static_cast<std::size_t>(Index) + 1);
  Report.ReportLines[static_cast<std::size_t>(Index)] = std::move(Line);
  Report.Held.reset();  // a new report is being written
}

void ReportFiller::putLine(std::string_view Line) { setLine(Report, Count++, std::string(Line)); }

void drawOutputBar(console::Console& C, const std::string& TargetFile) {
  // The labels at row 25 stand on white key caps at columns 8-11, 16-19,
  // 24-27 and 32-35; the prompt beside them has a white frame.
  console::setTextColour(C, console::TextMagenta);
  console::moveCursor(C, 25, 8);
  console::printText(C, sjisText("終了　  印刷　  ﾌｧｲﾙ　  画面"));
  console::setTextColour(C, console::TextCyan);
  console::moveCursor(C, 25, 39);
  console::printText(C, sjisText("← 結果の出力方法をえらんでください"));
  console::drawBox(C, 300, 380, 600, 399, console::GraphicWhite);
  for (int X = 0; X <= 192; X += 64)
    console::fillBox(C, X + 50, 380, X + 94, 399, console::GraphicWhite);
  // The target's name in black on a magenta bar across row 1.
  console::fillBox(C, 0, 0, 630, 15, console::GraphicMagenta);
  console::setTextColour(C, console::TextBlack);
  console::moveCursor(C, 1, 9);
  console::printLine(C, TargetFile);
  console::setTextColour(C, console::TextWhite);
}

static bool isChoiceKey(const console::Key& K) {
  return K == console::KeyF1 || K == console::KeyF2 || K == console::KeyF3 ||
         K == console::KeyF4;
}

void chooseOutput(console::Console& C, ReportBuffer& Report, const std::string& TargetFile) {
  if (Report.ReportLineCount <= 0)
    return;
  console::clearScreen(C);
  console::readKey(C);  // a key typed ahead is dropped
  for (;;) {
    drawOutputBar(C, TargetFile);
    console::Key K;
    do
      K = console::waitKey(C);  // any other key is dropped without a reaction
    while (!isChoiceKey(K));
    if (K == console::KeyF1)
      break;
    if (K == console::KeyF2)
      printReport(C, Report, TargetFile);
    else if (K == console::KeyF3)
      writeReportFile(C, Report, TargetFile);
    else
      showReport(C, Report, TargetFile);
  }
  console::clearScreen(C);
}

} // namespace output
