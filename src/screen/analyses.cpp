#include "screen/analyses.h"

#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "console/console.h"
#include "screen/prompts.h"
#include "text/encoding.h"
#include "output/echo.h"
#include "screen/screenEcho.h"
#include "host/files.h"
#include "screen/selection.h"

// The menu items: each makes sure a target file is chosen, reads it with its
// progress on the screen and fills the report. The command line runs the
// same readers and report builders without the prompts.
namespace screen {

void paragraphStatistics(console::Console& C, output::ReportBuffer& Report,
                         std::string& TargetFile) {
  console::clearScreen(C);
  screen::ensureTargetFile(C, TargetFile);
  analysis::paragraphReport(scanParagraphs(C, TargetFile), Report);
}

void sentenceEndingStatistics(console::Console& C, output::ReportBuffer& Report,
                              std::string& TargetFile) {
  console::clearScreen(C);
  screen::ensureTargetFile(C, TargetFile);
  host::InputFile File = host::openInput(C.Disk, TargetFile);
  screen::ScreenEcho Echo(C);
  analysis::EndingCounts Counts = analysis::countEndings(File, Echo);
  host::closeFile(File);
  analysis::sentenceEndingReport(Counts, Report);
}

void sentenceLengthStatistics(console::Console& C, output::ReportBuffer& Report,
                              std::string& TargetFile) {
  console::clearScreen(C);
  screen::ensureTargetFile(C, TargetFile);
  analysis::sentenceLengthReport(scanParagraphs(C, TargetFile), Report);
}

analysis::ParagraphScan scanParagraphs(console::Console& C, const std::string& TargetFile) {
  host::InputFile File = host::openInput(C.Disk, TargetFile);
  screen::ScreenEcho Echo(C);
  analysis::ParagraphScan Scan = analysis::readParagraphs(File, Echo);
  host::closeFile(File);
  tooManyParagraphsNotice(C, static_cast<int>(Scan.Paragraphs.size()), analysis::MaxParagraphs);
  return Scan;
}

void tooManyParagraphsNotice(console::Console& C, int Paragraphs, int Limit) {
  if (Paragraphs < Limit) return;
  const std::array<std::string, 5> Notice = analysis::tooManyParagraphsText(Limit);
  for (const std::string& Line : Notice)
    console::printLine(C, Line);
  // The key prompt keeps its row unless the notice stands there (after a
  // long text it fills rows 20-24); then it goes on the row below the
  // notice, where the cursor is and nothing stands yet.
  const int Below = console::cursorRow(C);
  const int First = Below - static_cast<int>(Notice.size());
  const bool Covered = First <= screen::KeyPromptRow && screen::KeyPromptRow < Below;
  screen::waitForKey(C, Covered ? Below : screen::KeyPromptRow);
}

} // namespace screen
