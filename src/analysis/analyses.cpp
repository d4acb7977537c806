#include "analysis/analyses.h"

#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "console/console.h"
#include "console/echo.h"
#include "console/files.h"
#include "selection/selection.h"

// The menu items: each makes sure a target file is chosen, reads it with its
// progress on the screen and fills the report. The command line runs the
// same readers and report builders without the prompts.
namespace analysis {

void paragraphStatistics(console::Console& C, output::ReportBuffer& Report,
                         std::string& TargetFile) {
  console::clearScreen(C);
  selection::ensureTargetFile(C, TargetFile);
  paragraphReport(scanParagraphs(C, TargetFile), Report);
}

void sentenceEndingStatistics(console::Console& C, output::ReportBuffer& Report,
                              std::string& TargetFile) {
  console::clearScreen(C);
  selection::ensureTargetFile(C, TargetFile);
  console::InputFile File = console::openInput(C.Disk, TargetFile);
  console::ScreenEcho Echo(C);
  EndingCounts Counts = countEndings(File, Echo);
  console::closeFile(File);
  sentenceEndingReport(Counts, Report);
}

void sentenceLengthStatistics(console::Console& C, output::ReportBuffer& Report,
                              std::string& TargetFile) {
  console::clearScreen(C);
  selection::ensureTargetFile(C, TargetFile);
  sentenceLengthReport(scanParagraphs(C, TargetFile), Report);
}

} // namespace analysis
