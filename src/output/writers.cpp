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

void showReport(console::Console& C, const ReportBuffer& Report, const std::string& TargetFile) {
  console::blankRows(C, 2, 24);  // rows 1 and 25 keep the output bar
  const std::string Rule = sjisText("＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝");
  console::moveCursor(C, 2, 1);
  console::printLine(C, Rule);
  console::printText(C, sjisText("　　文体調べの結果 　"));
  console::printText(C, sjisText("対象ファイル "));
  console::printLine(C, TargetFile);
  console::printLine(C, Rule);
  for (int I = 0; I < Report.ReportLineCount;) {
    console::printLine(C, reportLine(Report, I));
    ++I;
    if ((I + FirstPageShortfall) % PageLines == 0) {
      console::waitForKey(C);
      console::blankRows(C, 5, 23);
      console::moveCursor(C, 5, 1);
    }
  }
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
  for (int I = 0; I < Report.ReportLineCount; ++I)
    console::printerLine(C, reportLine(Report, I));
  console::endPrintJob(C);
}

std::string reportFileText(const ReportBuffer& Report) {
  std::string Text;
  for (int I = 0; I < Report.ReportLineCount; ++I) {
    Text += reportLine(Report, I);
    Text += "\r\n";
  }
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
  console::writeText(File, reportFileText(Report));
  console::closeFile(File);
  console::clearScreen(C);
}

} // namespace output
