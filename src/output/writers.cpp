// The three writers of a report: the screen viewer (page by page under a
// header), the printer (under a dated header) and the report file (the bare
// lines). Each writes lines 0 to count - 1 in order and returns to the
// output-method choice, which draws its bar again over what is left.
#include "output/report.h"

#include "console/clock.h"
#include "console/console.h"
#include "console/encoding.h"
#include "console/files.h"
#include "console/printer.h"
#include "selection/selection.h"
#include "console/prompts.h"

#include <cassert>
#include <string>
#include <string_view>
#include <utility>

namespace output {

using console::sjisText;

// The first page holds 13 lines under the header (rows 5-17), every later
// page 19 (rows 5-23); a break follows line i when i + 6 is a multiple of 19.
static constexpr int PageLines = 19;
static constexpr int FirstPageShortfall = 6;

// Line I of the report; a count past the buffer is a fault of the analysis,
// and its missing lines are empty rather than read out of bounds.
static std::string_view reportLine(const ReportBuffer& Report, int I) {
  assert(static_cast<std::size_t>(I) < Report.ReportLines.size() && "report count past the buffer");
  if (static_cast<std::size_t>(I) >= Report.ReportLines.size())
    return {};
  return Report.ReportLines[static_cast<std::size_t>(I)];
}

void putReportLines(const ReportBuffer& Report, LineSink& Out) {
  if (Report.Held) {
    Report.Held->putLines(Out);
    return;
  }
  for (int I = 0; I < Report.ReportLineCount; ++I)
    Out.putLine(reportLine(Report, I));
}

namespace {
// Each line given to Put.
template <typename Put> struct LinesTo final : LineSink {
  Put Each;
  explicit LinesTo(Put P) : Each(std::move(P)) {}
  void putLine(std::string_view Line) override { Each(Line); }
};
} // namespace

template <typename Put> static void forEachReportLine(const ReportBuffer& Report, Put Each) {
  LinesTo<Put> Sink(std::move(Each));
  putReportLines(Report, Sink);
}

void showReport(console::Console& C, const ReportBuffer& Report, const std::string& TargetFile) {
  console::blankRows(C, 2, 24);  // rows 1 and 25 keep the output bar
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
      console::waitForKey(C);
      console::blankRows(C, 5, 23);
      console::moveCursor(C, 5, 1);
    }
  });
}

void printReport(console::Console& C, const ReportBuffer& Report, const std::string& TargetFile) {
  console::blankRows(C, 2, 24);
  console::moveCursor(C, 5, 2);
  // Enter once the printer is ready; the number typed is not used.
  console::readNumber(C, sjisText("＜確認＞プリンターの準備ができたら，リターンキーを押して下さい．"));
  console::printerLine(C, "");
  console::printerLine(C, "");
  console::printerLine(C, sjisText("文体調べの結果 　対象ファイル ") + TargetFile +
                             console::dateText() + console::timeText());
  forEachReportLine(Report, [&](std::string_view Line) { console::printerLine(C, Line); });
  console::endPrintJob(C);
}

std::string reportFileText(const ReportBuffer& Report) {
  std::string Text;
  forEachReportLine(Report, [&](std::string_view Line) {
    Text += Line;
    Text += "\r\n";
  });
  return Text;
}

void writeReportFile(console::Console& C, const ReportBuffer& Report,
                     const std::string& TargetFile) {
  std::string Name;
  do {
    console::clearScreen(C);
    Name = selection::askFileName(C, selection::FileNameMode::newOrExistingFile);
  } while (!selection::namesOtherFile(C, Name, TargetFile));
  console::OutputFile File = console::openOutput(C.Disk, Name);
  forEachReportLine(Report, [&](std::string_view Line) { console::writeLine(File, Line); });
  console::closeFile(File);
  console::clearScreen(C);
}

} // namespace output
