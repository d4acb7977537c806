// screen/kanjiMenu.cpp: main-menu item 5. The grade table lives exactly as
// long as one visit to the menu: it is built on entry and dropped on leaving.
#include "screen/kanjiMenu.h"

#include "console/console.h"
#include "host/files.h"
#include "output/echo.h"
#include "screen/screenEcho.h"
#include "text/encoding.h"
#include "kanji/gradeTable.h"
#include "kanji/gradedFiles.h"
#include "kanji/usageReport.h"
#include "screen/selection.h"
#include "screen/prompts.h"

#include <memory>

namespace screen {

using text::sjisText;

// The digit that ends each label is the key kanjiMenu waits for. Nothing ties the two together, so
// a changed or added item needs the same change in the key tests there.
static void drawKanjiMenu(console::Console& C) {
  screen::drawSubMenu(C, {
                            {13, "各学年の漢字使用率を数える ･･･････1"},
                            {14, "学年を振った漢字をﾌｧｲﾙに書き出す･･2"},
                            {15, "学年を振って全文をﾌｧｲﾙ書き出す････3"},
                            {17, "検 索 作 業 を 終 わ る･･･････････0"},
                        });
}

// Only item 1 is handed Report. Once the menu returns, runMenuItem passes that report to
// chooseOutput, so after items 2 and 3 alone it still holds what it held on entry.
void kanjiMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile,
               kanji::GradeTableKind Kind) {
  console::clearScreen(C);
  // Asks only when TargetFile is empty, and stores the answer in the caller's string, so later
  // menu items start with the same target. The items below open TargetFile without testing it for
  // empty.
  screen::ensureTargetFile(C, TargetFile);
  // The unique_ptr frees the table on the normal way out and also when a break request or run-time
  // error is thrown through the menu. The items borrow it as const, so one table serves any number
  // of choices.
  auto Table = std::make_unique<kanji::GradeTable>();
  kanji::buildGradeTable(*Table, Kind);
  for (;;) {
    drawKanjiMenu(C);
    console::Key Key;
    do
      Key = console::waitKey(C);
    while (Key != "1" && Key != "2" && Key != "3" && Key != "0");
    // The wait loop lets four keys through, so the final else can only mean "0", and its break
    // leaves the outer loop.
    if (Key == "1")
      kanjiUsageReport(C, Report, TargetFile, *Table);
    else if (Key == "2")
      writeGradedKanjiList(C, TargetFile, *Table);
    else if (Key == "3")
      writeGradedFullText(C, TargetFile, *Table);
    else
      break;
  }
  console::clearScreen(C);
}

void kanjiUsageReport(console::Console& C, output::ReportBuffer& Report,
                      const std::string& TargetFile, const kanji::GradeTable& Table) {
  screen::ScreenEcho Echo(C);
  Echo.clear();
  kanji::showScanHeading(Echo);
  host::InputFile File = host::openInput(C.Disk, TargetFile);
  // The whole file is counted before Report is touched: an error thrown while reading leaves the
  // previous report as it was.
  kanji::UsageCounts Counts = countKanjiUsage(File, Echo, Table);
  host::closeFile(File);
  Echo.line("");
  kanji::fillUsageReport(Report, Counts);
}

double askMinimumGrade(console::Console& C) {
  const std::string Prompt = sjisText("何学年以上の漢字について調べますか．");
  double Grade = 0;
  // The starting 0 forces the first pass, and a typed 0 repeats it. Written as !(Grade <= 7), the
  // test also refuses a NaN, which Grade > 7 would let through. So 7 and 0.5 are accepted, and 7.5
  // is asked again.
  while (Grade == 0 || !(Grade <= 7)) {
    // A refused answer would otherwise stay beside the new prompt.
    console::clearScreen(C);
    console::moveCursor(C, 13, 20);
    Grade = console::readNumber(C, Prompt);
  }
  return Grade;
}

void writeGradedKanjiList(console::Console& C, const std::string& TargetFile,
                          const kanji::GradeTable& Table) {
  double MinimumGrade = askMinimumGrade(C);
  // askOutputFile does not return a name that leads to the target, which matters because the
  // target is read while the output is being written.
  std::string OutputFile = screen::askOutputFile(C, TargetFile);
  writeKanjiListFile(C, TargetFile, Table, MinimumGrade, OutputFile);
}

void writeGradedFullText(console::Console& C, const std::string& TargetFile,
                         const kanji::GradeTable& Table) {
  double MinimumGrade = askMinimumGrade(C);
  std::string OutputFile = screen::askOutputFile(C, TargetFile);
  writeFullTextFile(C, TargetFile, Table, MinimumGrade, OutputFile);
}

void writeKanjiListFile(console::Console& C, const std::string& TargetFile,
                        const kanji::GradeTable& Table, double MinimumGrade,
                        const std::string& OutputFile) {
  screen::ScreenEcho Echo(C);
  // The lambda holds Echo, Table and the names by reference, so it must not be kept beyond this
  // call.
  host::copyText(C.Disk, TargetFile, OutputFile, [&](auto& In, auto& Out) {
    kanji::writeKanjiList(Echo, In, Out, TargetFile, Table, MinimumGrade);
  });
}

void writeFullTextFile(console::Console& C, const std::string& TargetFile,
                       const kanji::GradeTable& Table, double MinimumGrade,
                       const std::string& OutputFile) {
  screen::ScreenEcho Echo(C);
  // Same frame as writeKanjiListFile with only the writer swapped; a change in how the files are
  // opened or echoed probably belongs in both.
  host::copyText(C.Disk, TargetFile, OutputFile, [&](auto& In, auto& Out) {
    kanji::writeFullText(Echo, In, Out, TargetFile, Table, MinimumGrade);
  });
}

} // namespace screen
