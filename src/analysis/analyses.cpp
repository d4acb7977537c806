#include "analysis/analyses.h"

#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "console/console.h"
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
  sentenceEndingReport(countEndings(C, TargetFile), Report);
}

void sentenceLengthStatistics(console::Console& C, output::ReportBuffer& Report,
                              std::string& TargetFile) {
  console::clearScreen(C);
  selection::ensureTargetFile(C, TargetFile);
  sentenceLengthReport(scanParagraphs(C, TargetFile), Report);
}

} // namespace analysis
