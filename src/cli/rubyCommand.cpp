// cli/rubyCommand.cpp: `verdax ruby --reader-grade N FILE -o OUT`, the text
// with the readings of the words that hold a kanji above grade N, in Aozora
// Bunko's notation, in the text's own encoding and line ends. It needs the
// word analyser; OUT is written whole or not at all.
#include "cli/cli.h"

#include "host/files.h"
#include "figures/furigana.h"
#include "kanji/gradeTable.h"
#include "words/words.h"

namespace cli {

int runRuby(const Arguments& Args, host::Drives& Disk) {
  if (Args.Grade || Args.KeywordFile || Args.HalfWidth || Args.Sjis || Args.Format)
    throw UsageError{"takes no --grade, --keywords, --half-width, --sjis or --format"};
  if (Args.Positional.size() != 1) throw UsageError{"takes one FILE"};
  if (!Args.Output) throw UsageError{"needs -o OUT"};
  const std::optional<int> Grade = chosenReaderGrade(Args);
  if (!Grade) throw UsageError{"needs --reader-grade N (0 to 6), or reader_grade in .verdax.toml"};
  if (!words::analyserBuilt())
    throw UsageError{std::string("needs the word analyser, which this build lacks: install ") +
                     words::AnalyserPackages + " and build verdax again"};
  std::unique_ptr<words::Model> Words;
  try {
    Words = std::make_unique<words::Model>(chosenDictionary(Args));
  } catch (const words::AnalyserError& Error) {
    throw UsageError{"needs the word analyser: " + Error.Message + " (install " + words::AnalyserPackages +
                     ", or name a MeCab dictionary with --dictionary DIR)"};
  }
  const std::string Target = givenFiles(Disk, Args.Positional).front();
  const std::string Output = givenOutput(Disk, *Args.Output);
  if (Output == Target || host::isSameFile(Disk, Output, Target))
    throw UsageError{"OUT is the text itself: " + *Args.Output};
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, chosenGradeTable(Args));
  figures::Furigana Readings(*Words, Table, *Grade, Args.FirstOnly, Disk.Foreign.get());
  host::copyText(Disk, Target, Output, [&](host::InputFile& Text, host::OutputFile& Out) {
    figures::writeRubyText(Text, Out, Readings);
  });
  return 0;
}

} // namespace cli
