// cli/keywordCommands.cpp: `verdax count` and `verdax examples`, the keyword
// menu's four items without their questions. A keyword given on the command
// line is taken as the menu takes a typed one, so both give the same report.
#include "cli/cli.h"

#include "cli/jsonReports.h"
#include "output/echo.h"
#include "host/files.h"
#include "keyword/counting.h"
#include "keyword/examples.h"
#include "output/report.h"
#include "words/wordSearch.h"
#include "host/language.h"

#include <algorithm>
#include <thread>

#include <string>
#include <utility>
#include <vector>

namespace cli {

// The keyword, or the keyword file, and the targets that a command names.
struct KeywordArguments {
  std::string Keyword;      // "" with --keywords
  std::string KeywordFile;  // "" without --keywords
  // runExamples works on the first of these only; runCount reports on each.
  std::vector<std::string> TargetFiles;
};

// Sorts out what the positional arguments mean. For "A B C", A is the keyword and B and C are
// targets; with --keywords all three are targets, as the keywords come from the file.
static KeywordArguments keywordArguments(const Arguments& Args, host::Drives& Disk) {
  KeywordArguments Words;
  // A copy, because the keyword is taken off its front below and Args is const.
  std::vector<std::string> Files = Args.Positional;
  if (Args.KeywordFile) {
    Words.KeywordFile = givenFile(Disk, *Args.KeywordFile);
  } else {
    if (Files.empty())
      throw UsageError{host::tr("needs KEYWORD FILE, or --keywords KEYFILE FILE")};
    Words.Keyword = keywordItem(Disk, Files.front());
    Files.erase(Files.begin());
  }
  // A keyword given alone leaves Files empty here, and givenFiles decides what an empty list
  // means.
  Words.TargetFiles = givenFiles(Disk, Files);
  // Every target is checked before the first is reported on, so a clash in the last one stops the
  // command with no report begun. Equal paths settle it at once; isSameFile finds one file under
  // two names.
  for (const std::string& Target : Words.TargetFiles)
    if (Args.KeywordFile && (Target == Words.KeywordFile || host::isSameFile(Disk, Words.KeywordFile, Target)))
      throw UsageError{host::tr("KEYFILE is the file being checked")};
  return Words;
}

// count --word: the occurrences of every inflected form of a word, in the
// report of a typed keyword.
static int countWord(const Arguments& Args, host::Drives& Disk, bool Json) {
  if (Args.KeywordFile) throw UsageError{host::tr("takes --word or --keywords, not both")};
  // Needs Args.Word to be set; runCount calls this function only then.
  const std::string Lemma = *Args.Word;
  if (Lemma.empty()) throw UsageError{host::tr("--word needs a word")};
  // The report shows the word in the program's own encoding, while the analysis below is handed
  // Lemma as the user typed it.
  const std::string Keyword = toProgramText(Disk, Lemma);
  const std::vector<std::string> Files = givenFiles(Disk, Args.Positional);
  // hardware_concurrency may return 0 when the number of cores is unknown, so at least one job is
  // asked for.
  const int Jobs = Args.Jobs ? static_cast<int>(wholeNumber(*Args.Jobs, "-j", 1, 256))
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Made once, before the first target, and shared by them all: the dictionary is not loaded again
  // for each file.
  const words::Model Model(chosenDictionary(Args));
  return reportEachFile(Disk, Args, Files, [&](const std::string& TargetFile, ReportOutput& Report) {
    host::InputFile Target = host::openInput(Disk, TargetFile);
    const words::WordOccurrences Found = words::countWord(Target, Disk.Foreign.get(), Model, Lemma, Jobs);
    host::closeFile(Target);
    // The occurrences are put into the tally that a typed keyword would give, so both output
    // formats work on them without knowing about words. The sentences keep the order in which
    // countWord lists them.
    keyword::KeywordTally Tally;
    Tally.Keyword = Keyword;
    Tally.Total = Found.Total;
    for (const auto& [Number, Count] : Found.Sentences) Tally.Sentences.push_back({Number, Count});
    if (Json) typedCountJson(userName(Disk, TargetFile), Tally);
    else keyword::reportTally(Report, Tally);
  });
}

int runCount(const Arguments& Args, host::Drives& Disk) {
  if (Args.Output || Args.HalfWidth || Args.Grade || Args.GradeTable)
    throw UsageError{host::tr("takes no -o, --half-width, --grade or --grade-table")};
  const bool Json = reportAsJson(Args);
  if (Args.Word) return countWord(Args, Disk, Json);
  // Tested only after the --word branch has returned, since countWord takes both options.
  if (Args.Dictionary || Args.Jobs) throw UsageError{host::tr("takes --dictionary and -j only with --word")};
  const KeywordArguments Words = keywordArguments(Args, Disk);
  return reportEachFile(
      Disk, Args, Words.TargetFiles, [&](const std::string& TargetFile, ReportOutput& Report) {
        output::NoEcho Echo;
        if (Args.KeywordFile) {
          // Opened anew for each target, so that every one of them has the keywords read from the
          // start of the file.
          host::InputFile Keys = host::openInput(Disk, Words.KeywordFile);
          host::InputFile Target = host::openInput(Disk, TargetFile);
          // The JSON functions print for themselves, so Report is left untouched in this case; the
          // plain report is written through it.
          if (Json)
            keywordFileCountJson(userName(Disk, TargetFile), userName(Disk, Words.KeywordFile),
                                 keyword::tallyKeywords(Target, keyword::keywordFileItems(Keys)));
          else
            keyword::reportKeywordFile(Echo, Report, Target, Keys);
          host::closeFile(Keys);
          host::closeFile(Target);
        } else if (Json) {
          host::InputFile Target = host::openInput(Disk, TargetFile);
          // A list of one keyword is passed, and front() relies on getting one tally back for it,
          // even when nothing was found.
          const std::vector<keyword::KeywordTally> Tally = keyword::tallyKeywords(Target, {Words.Keyword});
          host::closeFile(Target);
          typedCountJson(userName(Disk, TargetFile), Tally.front());
        } else {
          host::InputFile Target = host::openInput(Disk, TargetFile);
          keyword::reportTypedKeyword(Echo, Report, Target, Words.Keyword);
          host::closeFile(Target);
        }
      });
}

// Position is the default. The names must match exactly, so "Left" is refused.
static keyword::ExampleOrder exampleOrder(const Arguments& Args) {
  const std::string Sort = Args.Sort.value_or("position");
  if (Sort == "position") return keyword::ExampleOrder::Position;
  if (Sort == "left") return keyword::ExampleOrder::Left;
  if (Sort == "right") return keyword::ExampleOrder::Right;
  throw UsageError{host::trf("--sort takes left, right or position: %s", {Sort})};
}

int runExamples(const Arguments& Args, host::Drives& Disk) {
  if (!Args.Output)
    throw UsageError{host::tr("needs -o OUT")};
  if (Args.Grade || Args.GradeTable || Args.Sjis)
    throw UsageError{host::tr("takes no --grade, --grade-table or --sjis")};
  if (Args.Word && Args.KeywordFile) throw UsageError{host::tr("takes --word or --keywords, not both")};
  if (!Args.Word && (Args.Dictionary || Args.Jobs))
    throw UsageError{host::tr("takes --dictionary and -j only with --word")};
  // One positional argument when the keyword comes from an option, otherwise two, KEYWORD and
  // FILE. This is only the upper limit: keywordArguments reports a missing keyword.
  if (Args.Positional.size() > (Args.KeywordFile || Args.Word ? 1u : 2u))
    throw UsageError{host::tr("takes one FILE")};
  const keyword::ExampleOrder Order = exampleOrder(Args);
  KeywordArguments Words;
  // keywordArguments is not used with --word, as it would take the first positional argument, here
  // the target, for the keyword. KeywordFile stays empty.
  if (Args.Word) {
    if (Args.Word->empty()) throw UsageError{host::tr("--word needs a word")};
    Words.Keyword = toProgramText(Disk, *Args.Word);
    Words.TargetFiles = givenFiles(Disk, Args.Positional);
  } else {
    Words = keywordArguments(Args, Disk);
  }
  // Refers into Words, so TargetFiles must not change from here on.
  const std::string& TargetFile = Words.TargetFiles.front();
  const std::string ExampleFile = givenOutput(Disk, *Args.Output);
  // Writing to the target would replace the text that is still to be read, so this is settled
  // before anything is opened.
  if (ExampleFile == TargetFile || host::isSameFile(Disk, ExampleFile, TargetFile))
    throw UsageError{host::tr("OUT is the file being checked")};
  if (Args.KeywordFile && (ExampleFile == Words.KeywordFile || host::isSameFile(Disk, ExampleFile, Words.KeywordFile)))
    throw UsageError{host::tr("OUT is the keyword file")};
  // Every input is open before the output replaces anything.
  output::NoEcho Echo;
  if (Args.Word) {
    const int Jobs = Args.Jobs ? static_cast<int>(wholeNumber(*Args.Jobs, "-j", 1, 256))
                               : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const words::Model Model(chosenDictionary(Args));
    namingFile(TargetFile, [&] {
      // The target is read through two handles: Text by the analysis, and Target, which copyText
      // provides, by the listing. Each keeps its own place in the file.
      host::InputFile Text = host::openInput(Disk, TargetFile);
      host::copyText(Disk, TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
        keyword::PlacedListing Listing(Echo, Target, Out, TargetFile, Words.Keyword, Args.HalfWidth, Order);
        // placeWord hands over each occurrence through the callback, and the listing takes it as a
        // line, a column and a length in characters.
        words::placeWord(Text, Disk.Foreign.get(), Model, *Args.Word, Jobs,
                         [&](long long Line, long long Column, long long Characters) {
                           Listing.take({Line, Column, Characters});
                         });
        // Comes after the last occurrence has been taken, and inside the callback, while Target
        // and Out are still there to use.
        Listing.finish();
      });
      host::closeFile(Text);
    });
  } else if (Args.KeywordFile) {
    // Opened outside namingFile, so that a failure to open the keyword file is not put down to the
    // target.
    host::InputFile Keys = host::openInput(Disk, Words.KeywordFile);
    namingFile(TargetFile, [&] {
      host::copyText(Disk, TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
        // A blank line finds nothing, as count --keywords finds it.
        keyword::listKeywordFile(Echo, Target, Keys, Out, TargetFile, Args.HalfWidth, Order, true);
      });
    });
    host::closeFile(Keys);
  } else {
    namingFile(TargetFile, [&] {
      host::copyText(Disk, TargetFile, ExampleFile, [&](auto& Target, auto& Out) {
        keyword::listTypedKeyword(Echo, Target, Out, TargetFile, Words.Keyword, Args.HalfWidth, Order);
      });
    });
  }
  return 0;
}

} // namespace cli
