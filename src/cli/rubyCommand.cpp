// cli/rubyCommand.cpp: `verdax ruby --reader-grade N FILE -o OUT`, the text
// with the readings of the words that hold a kanji above grade N, in Aozora
// Bunko's notation, in the text's own encoding and line ends. It needs the
// word analyser; OUT is written whole or not at all.
#include "cli/cli.h"

#include "host/files.h"
#include "figures/furigana.h"
#include "kanji/gradeTable.h"
#include "words/words.h"
#include "host/language.h"

namespace cli {

int runRuby(const Arguments& Args, host::Drives& Disk) {
  if (Args.Grade || Args.KeywordFile || Args.HalfWidth || Args.Sjis || Args.Format)
    throw UsageError{host::tr("takes no --grade, --keywords, --half-width, --sjis or --format")};
  if (Args.Positional.size() != 1) throw UsageError{host::tr("takes one FILE")};
  if (!Args.Output) throw UsageError{host::tr("needs -o OUT")};
  const std::optional<int> Grade = chosenReaderGrade(Args);
  if (!Grade) throw UsageError{host::tr("needs --reader-grade N (0 to 6), or reader_grade in .verdax.toml")};
  if (!words::analyserBuilt())
    throw UsageError{host::trf("needs the word analyser, which this build lacks: install %s and build verdax again",
                               {words::AnalyserPackages})};
  std::unique_ptr<words::Model> Words;
  try {
    Words = std::make_unique<words::Model>(chosenDictionary(Args));
  } catch (const words::AnalyserError& Error) {
    throw UsageError{host::trf("needs the word analyser: %s (install %s, or name a MeCab dictionary with --dictionary DIR)",
                               {Error.Message, words::AnalyserPackages})};
  }
  const std::string Target = givenFiles(Disk, Args.Positional).front();
  const std::string Output = givenOutput(Disk, *Args.Output);
  if (Output == Target || host::isSameFile(Disk, Output, Target))
    throw UsageError{host::trf("OUT is the text itself: %s", {*Args.Output})};
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, chosenGradeTable(Args));
  figures::Furigana Readings(*Words, Table, *Grade, Args.FirstOnly, Disk.Foreign.get());
  host::copyText(Disk, Target, Output, [&](host::InputFile& Text, host::OutputFile& Out) {
    figures::writeRubyText(Text, Out, Readings);
  });
  return 0;
}

} // namespace cli
