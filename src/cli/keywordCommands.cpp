// cli/keywordCommands.cpp: `verdax count` and `verdax examples`, the keyword
// menu's four items without their questions. A keyword given on the command
// line is taken as the menu takes a typed one, so both give the same report.
#include "cli/cli.h"

#include "cli/jsonReports.h"
#include "console/echo.h"
#include "console/files.h"
#include "keyword/counting.h"
#include "keyword/examples.h"
#include "output/report.h"

#include <string>
#include <utility>
#include <vector>

namespace cli {

// The keyword, or the keyword file, and the target that a command names.
struct KeywordArguments {
  std::string Keyword;      // "" with --keywords
  std::string KeywordFile;  // "" without --keywords
  std::string TargetFile;
};

static KeywordArguments keywordArguments(const Arguments& Args) {
  KeywordArguments Words;
  const std::size_t Wanted = Args.KeywordFile ? 1 : 2;
  if (Args.Positional.size() != Wanted)
    throw UsageError{Args.KeywordFile ? "needs exactly one FILE after --keywords KEYFILE"
                                      : "needs KEYWORD FILE, or --keywords KEYFILE FILE"};
  if (Args.KeywordFile)
    Words.KeywordFile = toProgramText(*Args.KeywordFile, "keyword file");
  else
    Words.Keyword = keywordItem(Args.Positional[0]);
  Words.TargetFile = toProgramText(Args.Positional.back(), "file");
  return Words;
}

int runCount(const Arguments& Args) {
  if (Args.Output || Args.HalfWidth || Args.Grade || Args.GradeTable)
    throw UsageError{"takes no -o, --half-width, --grade or --grade-table"};
  const bool Json = reportAsJson(Args);
  const KeywordArguments Words = keywordArguments(Args);
  const console::Drives Disk = batchDrives();
  console::NoEcho Echo;
  ReportOutput Report(Args.Sjis);
  if (Args.KeywordFile) {
    if (console::isSameFile(Disk, Words.KeywordFile, Words.TargetFile))
      throw UsageError{"KEYFILE is the file being checked"};
    console::InputFile Keys = console::openInput(Disk, Words.KeywordFile);
    console::InputFile Target = console::openInput(Disk, Words.TargetFile);
    if (Json)
      printBytes(keywordFileCountJson(Args.Positional.back(), *Args.KeywordFile,
                                      keyword::tallyKeywords(Target, keyword::keywordFileItems(Keys))));
    else
      keyword::reportKeywordFile(Echo, Report, Target, Keys);
    console::closeFile(Keys);
    console::closeFile(Target);
  } else if (Json) {
    console::InputFile Target = console::openInput(Disk, Words.TargetFile);
    const std::vector<keyword::KeywordTally> Tally = keyword::tallyKeywords(Target, {Words.Keyword});
    console::closeFile(Target);
    printBytes(typedCountJson(Args.Positional.back(), Tally.front()));
  } else {
    console::InputFile Target = console::openInput(Disk, Words.TargetFile);
    keyword::reportTypedKeyword(Echo, Report, Target, Words.Keyword);
    console::closeFile(Target);
  }
  Report.finish();
  return 0;
}

int runExamples(const Arguments& Args) {
  if (!Args.Output)
    throw UsageError{"needs -o OUT"};
  if (Args.Grade || Args.GradeTable || Args.Sjis)
    throw UsageError{"takes no --grade, --grade-table or --sjis"};
  const KeywordArguments Words = keywordArguments(Args);
  const std::string ExampleFile = toProgramText(*Args.Output, "output file");
  const console::Drives Disk = batchDrives();
  if (console::isSameFile(Disk, ExampleFile, Words.TargetFile))
    throw UsageError{"OUT is the file being checked"};
  console::NoEcho Echo;
  if (Args.KeywordFile) {
    if (console::isSameFile(Disk, Words.KeywordFile, Words.TargetFile))
      throw UsageError{"KEYFILE is the file being checked"};
    if (console::isSameFile(Disk, ExampleFile, Words.KeywordFile))
      throw UsageError{"OUT is the keyword file"};
    console::InputFile Keys = console::openInput(Disk, Words.KeywordFile);
    console::copyText(Disk, Words.TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
      keyword::listKeywordFile(Echo, Target, Keys, Out, Words.TargetFile, Args.HalfWidth);
    });
    console::closeFile(Keys);
  } else {
    console::copyText(Disk, Words.TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
      keyword::listTypedKeyword(Echo, Target, Out, Words.TargetFile, Words.Keyword, Args.HalfWidth);
    });
  }
  return 0;
}

} // namespace cli
