// The three writers of a report: the screen viewer (page by page under a
// header), the printer (under a dated header) and the report file (the bare
// lines). Each writes lines 0 to count - 1 in order and returns to the
// output-method choice, which draws its bar again over what is left.
#include "output/report.h"

#include "console/clock.h"
#include "console/console.h"
#include "console/files.h"
#include "console/printer.h"
#include "selection/selection.h"
#include "shell/prompts.h"
#include "text/sjis.h"

#include <cassert>
#include <string>
#include <string_view>

namespace output {

// The writers' texts (Shift-JIS).
static constexpr std::string_view EqualsSign = "\x81\x81";  // "＝"
static constexpr std::string_view ScreenTitle =             // "　　文体調べの結果 　"
    "\x81\x40\x81\x40\x95\xb6\x91\xcc\x92\xb2\x82\xd7\x82\xcc\x8c\x8b\x89\xca \x81\x40";
static constexpr std::string_view PrinterTitle =  // "文体調べの結果 　"
    "\x95\xb6\x91\xcc\x92\xb2\x82\xd7\x82\xcc\x8c\x8b\x89\xca \x81\x40";
static constexpr std::string_view TargetLabel =  // "対象ファイル "
    "\x91\xce\x8f\xdb\x83\x74\x83\x40\x83\x43\x83\x8b ";
static constexpr std::string_view PrinterPrompt =
    // "＜確認＞プリンターの準備ができたら，リターンキーを押して下さい．"
    "\x81\x83\x8a\x6d\x94\x46\x81\x84\x83\x76\x83\x8a\x83\x93\x83\x5e\x81\x5b\x82\xcc\x8f\x80\x94\xf5"
    "\x82\xaa\x82\xc5\x82\xab\x82\xbd\x82\xe7\x81\x43\x83\x8a\x83\x5e\x81\x5b\x83\x93\x83\x4c\x81\x5b"
    "\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x44";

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
  shell::blankRows(C, 2, 24);  // rows 1 and 25 keep the output bar
  std::string Rule;
  for (int I = 0; I < 28; ++I)
    Rule += EqualsSign;
  console::moveCursor(C, 2, 1);
  console::printLine(C, Rule);
  console::printText(C, ScreenTitle);
  console::printText(C, TargetLabel);
  console::printLine(C, TargetFile);
  console::printLine(C, Rule);
  for (int I = 0; I < Report.ReportLineCount;) {
    console::printLine(C, reportLine(Report, I));
    ++I;
    if ((I + FirstPageShortfall) % PageLines == 0) {
      shell::waitForKey(C);
      shell::blankRows(C, 5, 23);
      console::moveCursor(C, 5, 1);
    }
  }
}

void printReport(console::Console& C, const ReportBuffer& Report, const std::string& TargetFile) {
  shell::blankRows(C, 2, 24);
  console::moveCursor(C, 5, 2);
  console::readNumber(C, PrinterPrompt);  // Enter once the printer is ready; the number is not used
  console::printerLine(C, "");
  console::printerLine(C, "");
  std::string Header(PrinterTitle);
  Header += TargetLabel;
  Header += TargetFile;
  Header += console::dateText();
  Header += console::timeText();
  console::printerLine(C, Header);
  for (int I = 0; I < Report.ReportLineCount; ++I)
    console::printerLine(C, reportLine(Report, I));
  console::endPrintJob(C);
}

// An output name is refused when it is the target file in any form: the same
// text in another case, or another name of the same file on the disk (a name
// without "\" after the colon, a host path, a symbolic link). Writing over the
// target would lose the text being checked.
static bool isTargetFile(const console::Console& C, const std::string& Name,
                         const std::string& TargetFile) {
  if (TargetFile.empty())
    return false;
  return text::upperCase(Name) == text::upperCase(TargetFile) ||
         console::isSameFile(C, Name, TargetFile);
}

void writeReportFile(console::Console& C, const ReportBuffer& Report,
                     const std::string& TargetFile) {
  std::string Name;
  do {
    console::clearScreen(C);
    Name.clear();
    selection::askFileName(C, Name, selection::FileNameMode::newOrExistingFile);
  } while (isTargetFile(C, Name, TargetFile));
  console::OutputFile File = console::openOutput(C, Name);
  for (int I = 0; I < Report.ReportLineCount; ++I)
    console::writeLine(File, reportLine(Report, I));
  console::closeFile(File);
  console::clearScreen(C);
}

} // namespace output
