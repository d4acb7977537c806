// cli/kanjiCommands.cpp: verdax kanji, kanji-list and kanji-text, run by the
// same code as kanji-menu items 1, 2 and 3 after their prompts.
#include "cli/cli.h"

#include "cli/jsonReports.h"
#include "output/echo.h"
#include "host/files.h"
#include "kanji/gradeTable.h"
#include "kanji/gradedFiles.h"
#include "kanji/usageReport.h"
#include "text/sjis.h"
#include "host/language.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace cli {

static void checkKanjiOptions(const Arguments& Args) {
  if (Args.KeywordFile || Args.HalfWidth)
    throw UsageError{host::tr("takes no --keywords or --half-width")};
}

kanji::GradeTableKind chosenGradeTable(const Arguments& Args) {
  std::optional<kanji::GradeTableKind> Option;
  if (Args.GradeTable) {
    Option = kanji::gradeTableKind(*Args.GradeTable);
    if (!Option) throw UsageError{host::trf("--grade-table takes 1989 or 2020, not %s", {*Args.GradeTable})};
  }
  return settings::chosenGradeTable(Option, Args.Settings);
}

static std::unique_ptr<kanji::GradeTable> builtTable(const Arguments& Args) {
  auto Table = std::make_unique<kanji::GradeTable>();
  kanji::buildGradeTable(*Table, chosenGradeTable(Args));
  return Table;
}

int runKanji(const Arguments& Args, host::Drives& Disk) {
  const bool Json = reportAsJson(Args);
  checkKanjiOptions(Args);
  if (Args.Grade || Args.Output)
    throw UsageError{host::tr("takes no --grade or -o")};
  auto Table = builtTable(Args);
  return reportFigures(
      Disk, Args, Json, givenFiles(Disk, Args.Positional),
      [&](const std::string& Target) {
        host::InputFile Text = host::openInput(Disk, Target);
        output::NoEcho Echo;
        kanji::UsageCounts Counts = kanji::countKanjiUsage(Text, Echo, *Table);
        host::closeFile(Text);
        return Counts;
      },
      kanjiJson,
      [](const kanji::UsageCounts& Counts, output::ReportBuffer& Report) {
        kanji::fillUsageReport(Report, Counts);
      });
}

// What the annotated files need from the command line: the target, the
// minimum grade (any number but 0 and values above 7, as the menu takes it)
// and an output file that is not the target.
struct AnnotatedFileArguments {
  std::string Target;
  double MinimumGrade = 0;
  std::string Output;
};

static AnnotatedFileArguments annotatedFileArguments(host::Drives& Disk,
                                                     const Arguments& Args) {
  AnnotatedFileArguments Result;
  checkKanjiOptions(Args);
  if (Args.Positional.size() > 1)
    throw UsageError{host::tr("takes one FILE")};
  if (!Args.Grade)
    throw UsageError{host::tr("needs --grade N")};
  if (!Args.Output)
    throw UsageError{host::tr("needs -o OUT")};
  if (Args.Sjis)
    throw UsageError{host::tr("takes no --sjis")};
  const char* Start = Args.Grade->c_str();
  char* End = nullptr;
  Result.MinimumGrade = std::strtod(Start, &End);
  if (Args.Grade->empty() || *End != '\0' || !std::isfinite(Result.MinimumGrade))
    throw UsageError{host::trf("--grade needs a number: %s", {*Args.Grade})};
  if (Result.MinimumGrade == 0 || Result.MinimumGrade > 7)
    throw UsageError{host::tr("--grade N takes any number but 0 and those above 7")};
  Result.Target = givenFiles(Disk, Args.Positional).front();
  Result.Output = givenOutput(Disk, *Args.Output);
  if (Result.Output == Result.Target || host::isSameFile(Disk, Result.Output, Result.Target))
    throw UsageError{host::tr("OUT is the file being checked")};
  return Result;
}

// Opens the target and the output file, and writes the one with Write.
template <typename Writer>
static int writeAnnotatedFile(const Arguments& Args, host::Drives& Disk, Writer Write) {
  AnnotatedFileArguments Files = annotatedFileArguments(Disk, Args);
  auto Table = builtTable(Args);  // a table that does not exist is a usage error: no file yet
  output::NoEcho Echo;
  namingFile(Files.Target, [&] {
    host::copyText(Disk, Files.Target, Files.Output, [&](auto& Text, auto& Out) {
      Write(Echo, Text, Out, Files.Target, *Table, Files.MinimumGrade);
    });
  });
  return 0;
}

// A long text is made in pieces on -j threads; by default the cores, up to
// Most.
static unsigned pieceThreads(const Arguments& Args, unsigned Most) {
  return Args.Jobs ? static_cast<unsigned>(wholeNumber(*Args.Jobs, "-j", 1, 256))
                   : std::clamp(std::thread::hardware_concurrency(), 1u, Most);
}

// The list is made faster on up to six threads; three make the marked text
// as fast as one thread writes it.
int runKanjiList(const Arguments& Args, host::Drives& Disk) {
  const unsigned Threads = pieceThreads(Args, 6);
  return writeAnnotatedFile(Args, Disk, [&](auto&... Given) { kanji::writeKanjiList(Given..., Threads); });
}

int runKanjiText(const Arguments& Args, host::Drives& Disk) {
  const unsigned Threads = pieceThreads(Args, 3);
  return writeAnnotatedFile(Args, Disk, [&](auto&... Given) { kanji::writeFullText(Given..., Threads); });
}

} // namespace cli
