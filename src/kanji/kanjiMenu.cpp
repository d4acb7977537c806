// kanji/kanjiMenu.cpp: main-menu item 5. The grade table lives exactly as
// long as one visit to the menu: it is built on entry and dropped on leaving.
#include "kanji/kanjiMenu.h"

#include "console/console.h"
#include "kanji/gradeTable.h"
#include "kanji/gradedFiles.h"
#include "kanji/usageReport.h"
#include "selection/selection.h"
#include "console/prompts.h"

#include <memory>

namespace kanji {

static void drawKanjiMenu(console::Console& C) {
  console::drawSubMenu(C, {
                            {13, "各学年の漢字使用率を数える ･･･････1"},
                            {14, "学年を振った漢字をﾌｧｲﾙに書き出す･･2"},
                            {15, "学年を振って全文をﾌｧｲﾙ書き出す････3"},
                            {17, "検 索 作 業 を 終 わ る･･･････････0"},
                        });
}

void kanjiMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile,
               GradeTableKind Kind) {
  console::clearScreen(C);
  selection::ensureTargetFile(C, TargetFile);
  auto Table = std::make_unique<GradeTable>();
  buildGradeTable(*Table, Kind);
  for (;;) {
    drawKanjiMenu(C);
    console::Key Key;
    do
      Key = console::waitKey(C);
    while (Key != "1" && Key != "2" && Key != "3" && Key != "0");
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

} // namespace kanji
