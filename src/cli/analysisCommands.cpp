// cli/analysisCommands.cpp: the paragraph, sentence-ending and
// sentence-length reports on the command line: the readers and report
// builders of the menu items, with no echo, one report for each FILE.
#include "cli/cli.h"

#include "cli/jsonReports.h"
#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/language.h"

#include <cstdio>

namespace cli {

// The FILEs of these commands, as the program names them.
static std::vector<std::string> targetFiles(const Arguments& Args, host::Drives& Disk) {
  if (Args.Output || Args.Grade || Args.GradeTable || Args.KeywordFile || Args.HalfWidth)
    throw UsageError{host::tr("takes no option but --sjis, --format and --encoding")};
  return givenFiles(Disk, Args.Positional);
}

// The line-by-line reading; the notice of the paragraph limit goes to
// standard error, and nothing waits for a key.
static analysis::ParagraphScan readParagraphs(host::Drives& Disk, const std::string& Target) {
  host::InputFile Text = host::openInput(Disk, Target);
  output::NoEcho Echo;
  analysis::ParagraphScan Scan = analysis::readParagraphs(Text, Echo);
  host::closeFile(Text);
  if (static_cast<int>(Scan.Paragraphs.size()) >= analysis::MaxParagraphs)
    for (const std::string& Line : analysis::tooManyParagraphsText(analysis::MaxParagraphs))
      std::fprintf(stderr, "%s\n", text::sjisToUtf8(Line).c_str());
  return Scan;
}

int runParagraphs(const Arguments& Args, host::Drives& Disk) {
  const bool Json = reportAsJson(Args);
  return reportFigures(
      Disk, Args, Json, targetFiles(Args, Disk),
      [&](const std::string& Target) { return readParagraphs(Disk, Target); }, paragraphsJson,
      analysis::paragraphReport);
}

int runEndings(const Arguments& Args, host::Drives& Disk) {
  const bool Json = reportAsJson(Args);
  return reportFigures(
      Disk, Args, Json, targetFiles(Args, Disk),
      [&](const std::string& Target) {
        host::InputFile Text = host::openInput(Disk, Target);
        output::NoEcho Echo;
        analysis::EndingCounts Counts = analysis::countEndings(Text, Echo);
        host::closeFile(Text);
        return Counts;
      },
      endingsJson, analysis::sentenceEndingReport);
}

int runLengths(const Arguments& Args, host::Drives& Disk) {
  const bool Json = reportAsJson(Args);
  return reportFigures(
      Disk, Args, Json, targetFiles(Args, Disk),
      [&](const std::string& Target) { return readParagraphs(Disk, Target); }, lengthsJson,
      analysis::sentenceLengthReport);
}

} // namespace cli
