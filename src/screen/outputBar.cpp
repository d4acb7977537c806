// The output bar and its three writers: the screen viewer (page by page
// under a header), the printer (under a dated header) and the report file
// (the bare lines). The choice loop waits on the four function keys of the
// bar and runs the writer of each; each writes lines 0 to count - 1 in order
// and returns to the choice, which draws its bar again over what is left.
#include "screen/outputBar.h"

#include "host/clock.h"
#include "console/console.h"
#include "text/encoding.h"
#include "host/files.h"
#include "console/printer.h"
#include "screen/selection.h"
#include "screen/prompts.h"

#include <cassert>
#include <string>
#include <string_view>
#include <utility>

namespace screen {

using text::sjisText;

// The first page holds 13 lines under the header (rows 5-17), every later
// page 19 (rows 5-23); a break follows line i when i + 6 is a multiple of 19.
static constexpr int PageLines = 19;
static constexpr int FirstPageShortfall = 6;

namespace {
// Each line given to Put.
template <typename Put> struct LinesTo final : output::LineSink {
  Put Each;
  explicit LinesTo(Put P) : Each(std::move(P)) {}
  void putLine(std::string_view Line) override { Each(Line); }
};
} // namespace

template <typename Put> static void forEachReportLine(const output::ReportBuffer& Report, Put Each) {
  LinesTo<Put> Sink(std::move(Each));
  output::putReportLines(Report, Sink);
}

void showReport(console::Console& C, const output::ReportBuffer& Report, const std::string& TargetFile) {
  screen::blankRows(C, 2, 24);  // rows 1 and 25 keep the output bar
  const std::string Rule = sjisText("＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝");
  console::moveCursor(C, 2, 1);
  console::printLine(C, Rule);
  console::printText(C, sjisText("　　文体調べの結果 　"));
  console::printText(C, sjisText("対象ファイル "));
  console::printLine(C, TargetFile);
  console::printLine(C, Rule);
  int I = 0;
  forEachReportLine(Report, [&](std::string_view Line) {
    console::printLine(C, Line);
    ++I;
    if ((I + FirstPageShortfall) % PageLines == 0) {
      screen::waitForKey(C);
      screen::blankRows(C, 5, 23);
      console::moveCursor(C, 5, 1);
    }
  });
}

void printReport(console::Console& C, const output::ReportBuffer& Report, const std::string& TargetFile) {
  screen::blankRows(C, 2, 24);
  console::moveCursor(C, 5, 2);
  // Enter once the printer is ready; the number typed is not used.
  console::readNumber(C, sjisText("＜確認＞プリンターの準備ができたら，リターンキーを押して下さい．"));
  console::printerLine(C, "");
  console::printerLine(C, "");
  console::printerLine(C, sjisText("文体調べの結果 　対象ファイル ") + TargetFile +
                              host::dateText() + host::timeText());
  forEachReportLine(Report, [&](std::string_view Line) { console::printerLine(C, Line); });
  console::endPrintJob(C);
}

void writeReportFile(console::Console& C, const output::ReportBuffer& Report,
                     const std::string& TargetFile) {
  std::string Name;
  do {
    console::clearScreen(C);
    Name = screen::askFileName(C, screen::FileNameMode::newOrExistingFile);
  } while (!screen::namesOtherFile(C, Name, TargetFile));
  host::OutputFile File = host::openOutput(C.Disk, Name);
  forEachReportLine(Report, [&](std::string_view Line) { host::writeLine(File, Line); });
  host::closeFile(File);
  console::clearScreen(C);
}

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

void chooseOutput(console::Console& C, output::ReportBuffer& Report, const std::string& TargetFile) {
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

} // namespace screen
