// cli/readerGrade.cpp: what the commands that serve a reader of a given
// grade share: the grade, from the command line or the configuration file,
// and the word analyser that gives the readings.
#include "cli/cli.h"

#include "host/language.h"
#include "words/words.h"

#include <cstdio>

namespace cli {

std::optional<int> chosenReaderGrade(const Arguments& Args) {
  if (Args.ReaderGrade) return static_cast<int>(wholeNumber(*Args.ReaderGrade, "--reader-grade", 0, 6));
  return Args.Settings.ReaderGrade;
}

std::unique_ptr<words::Model> readerAnalyser(const Arguments& Args) {
  if (!words::analyserBuilt()) return nullptr;
  try {
    return std::make_unique<words::Model>(chosenDictionary(Args));
  } catch (const words::AnalyserError& Error) {
    if (Args.Dictionary) throw UsageError{Error.Message};
    printErrorLine("verdax " + Args.Command + ": " +
                   host::trf("%s; the readings are KANJIDIC's, not the word's in its sentence", {Error.Message}));
    return nullptr;
  }
}

} // namespace cli
