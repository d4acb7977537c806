// Every analysis on any text, as the menus run it on the headless console:
// each ends with a report, its file, or one of the errors a malformed text
// raises (5, 62, and the encoding errors), never anything else. The lines
// that a shared reading gathers from its chunks are those readTextLine gives.
#include "fuzzInput.h"

#include "screen/analyses.h"
#include "analysis/textLines.h"
#include "console/console.h"
#include "output/echo.h"
#include "screen/screenEcho.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "kanji/gradeTable.h"
#include "kanji/gradedFiles.h"
#include "kanji/usageReport.h"
#include "keyword/counting.h"
#include "keyword/examples.h"
#include "screen/kanjiMenu.h"
#include "screen/keywordMenu.h"
#include "output/report.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& Path, std::string_view Bytes) {
  std::FILE* File = std::fopen(Path.c_str(), "wb");
  FUZZ_CHECK(File != nullptr);
  std::fwrite(Bytes.data(), 1, Bytes.size(), File);
  std::fclose(File);
}

const kanji::GradeTable& gradeTable() {
  static const std::unique_ptr<kanji::GradeTable> Table = [] {
    auto Built = std::make_unique<kanji::GradeTable>();
    kanji::buildGradeTable(*Built, kanji::GradeTableKind::Year1989);
    return Built;
  }();
  return *Table;
}

// Each line of the text and whether its end ended the text, read by
// readTextLine and gathered by TextLines, lines of at most MaxBytes.
void checkTextLines(const console::Console& C, const std::string& Target, std::size_t MaxBytes) {
  struct Gather final : analysis::LineTaker {
    std::vector<std::string> Lines;
    void line(std::string_view Line, bool EndsText) override { Lines.push_back(std::string(Line) + (EndsText ? "|" : "")); }
  } Gathered;
  std::vector<std::string> Read;
  try {
    host::InputFile File = host::openInput(C.Disk, Target);
    std::string Spill;
    while (!host::atEnd(File)) {
      const std::string Line(host::readTextLine(File, Spill, MaxBytes));
      Read.push_back(Line + (File.Ended ? "|" : ""));
    }
    host::InputFile Again = host::openInput(C.Disk, Target);
    analysis::TextBlocks Blocks = analysis::openBlocks(Again, analysis::TextLines::Wants, 64);
    analysis::TextLines Lines(MaxBytes);
    while (analysis::nextChunk(Blocks)) Lines.take(Blocks, Gathered);
    Lines.finish(Blocks, Gathered);
  } catch (const text::RunTimeError& Error) {
    FUZZ_CHECK(Error.Number == text::MalformedUtf8 || Error.Number == text::MalformedUtf16);
    return;
  }
  FUZZ_CHECK(Gathered.Lines == Read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  fuzz::Input In{Data, Size};
  const std::uint8_t Which = In.byte();
  const double Grade = In.byte() % 9 - 1.5;  // -1.5 to 6.5: every grade marks something
  // The keyword: up to 8 bytes from the front; the text: the rest.
  const std::size_t KeywordLength = std::min<std::size_t>(In.byte() % 9, In.Size);
  const std::string Keyword(reinterpret_cast<const char*>(In.Data), KeywordLength);
  In.Data += KeywordLength;
  In.Size -= KeywordLength;
  const std::string Target = fuzz::workDirectory() + "/text.txt";
  const std::string Keys = fuzz::workDirectory() + "/keys.txt";
  const std::string Output = fuzz::workDirectory() + "/out.txt";
  writeFile(Target, In.rest());
  writeFile(Keys, Keyword + "\r\n" + Keyword.substr(0, KeywordLength / 2));

  auto C = std::make_unique<console::Console>();
  checkTextLines(*C, Target, Which & 32 ? host::MaxLineBytes : 2 + Which % 7);
  C->ScriptedKeys.push_back("x");  // for the notice of a text of 300 lines and more
  output::ReportBuffer Report;
  std::string TargetFile = Target;
  try {
    switch (Which % 9) {
    case 0: screen::paragraphStatistics(*C, Report, TargetFile); break;
    case 1: screen::sentenceEndingStatistics(*C, Report, TargetFile); break;
    case 2: screen::sentenceLengthStatistics(*C, Report, TargetFile); break;
    case 3: screen::kanjiUsageReport(*C, Report, Target, gradeTable()); break;
    case 4: screen::writeKanjiListFile(*C, Target, gradeTable(), Grade, Output); break;
    case 5: screen::writeFullTextFile(*C, Target, gradeTable(), Grade, Output); break;
    case 6: screen::writeTypedKeywordExamples(*C, Target, Keyword, Output, Which & 16); break;
    case 7: screen::writeKeywordFileExamples(*C, Target, Keys, Output, Which & 16); break;
    default: {  // keyword-menu item 1
      host::InputFile File = host::openInput(C->Disk, Target);
      screen::ScreenEcho Echo(*C);
      keyword::reportTypedKeyword(Echo, Report, File, Keyword);
      break;
    }
    }
  } catch (const text::RunTimeError& Error) {
    FUZZ_CHECK(Error.Number == 5 || Error.Number == 62 || Error.Number == text::MalformedUtf8 ||
               Error.Number == text::MalformedUtf16);
  }
  FUZZ_CHECK(Report.ReportLineCount >= 0 &&
             (Report.Held || static_cast<std::size_t>(Report.ReportLineCount) <= Report.ReportLines.size()));
  return 0;
}
