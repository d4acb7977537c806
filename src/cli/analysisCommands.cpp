// cli/analysisCommands.cpp: the paragraph, sentence-ending and
// sentence-length reports on the command line: the readers and report
// builders of the menu items, with no echo.
#include "cli/cli.h"

#include "cli/jsonReports.h"
#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"

#include <cstdio>

namespace cli {

// The one FILE of these commands, in Shift-JIS, taken as written.
static std::string targetFile(const Arguments& Args) {
  if (Args.Output || Args.Grade || Args.GradeTable || Args.KeywordFile || Args.HalfWidth)
    throw UsageError{"takes no option but --sjis or --format"};
  if (Args.Positional.size() != 1)
    throw UsageError{"needs exactly one FILE"};
  return toProgramText(Args.Positional[0], "FILE");
}

// The line-by-line reading; the notice of the paragraph limit goes to
// standard error, and nothing waits for a key.
static analysis::ParagraphScan readParagraphs(const std::string& Target) {
  console::InputFile Text = console::openInput(batchDrives(), Target);
  console::NoEcho Echo;
  analysis::ParagraphScan Scan = analysis::readParagraphs(Text, Echo);
  console::closeFile(Text);
  if (static_cast<int>(Scan.Paragraphs.size()) >= analysis::MaxParagraphs)
    for (const std::string& Line : analysis::tooManyParagraphsText(analysis::MaxParagraphs))
      std::fprintf(stderr, "%s\n", console::sjisToUtf8(Line).c_str());
  return Scan;
}

int runParagraphs(const Arguments& Args) {
  const bool Json = reportAsJson(Args);
  std::string Target = targetFile(Args);
  const analysis::ParagraphScan Scan = readParagraphs(Target);
  if (Json) {
    printBytes(paragraphsJson(Args.Positional[0], Scan));
    return 0;
  }
  output::ReportBuffer Report;
  analysis::paragraphReport(Scan, Report);
  printReportLines(Report, Args.Sjis);
  return 0;
}

int runEndings(const Arguments& Args) {
  const bool Json = reportAsJson(Args);
  std::string Target = targetFile(Args);
  console::InputFile Text = console::openInput(batchDrives(), Target);
  console::NoEcho Echo;
  analysis::EndingCounts Counts = analysis::countEndings(Text, Echo);
  console::closeFile(Text);
  if (Json) {
    printBytes(endingsJson(Args.Positional[0], Counts));
    return 0;
  }
  output::ReportBuffer Report;
  analysis::sentenceEndingReport(Counts, Report);
  printReportLines(Report, Args.Sjis);
  return 0;
}

int runLengths(const Arguments& Args) {
  const bool Json = reportAsJson(Args);
  std::string Target = targetFile(Args);
  const analysis::ParagraphScan Scan = readParagraphs(Target);
  if (Json) {
    printBytes(lengthsJson(Args.Positional[0], Scan));
    return 0;
  }
  output::ReportBuffer Report;
  analysis::sentenceLengthReport(Scan, Report);
  printReportLines(Report, Args.Sjis);
  return 0;
}

} // namespace cli
