// kanji/kanjiMenu.h: main-menu item 5, the kanji menu with the usage-rate
// report and the two grade-annotated files.
#pragma once
#include "kanji/gradeTable.h"

#include <string>

namespace console {
struct Console;
}
namespace output {
struct ReportBuffer;
}

namespace kanji {

/// Runs the kanji menu until its item 0, with a grade table of that kind
/// built on entry; item 1 replaces the report.
void kanjiMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile,
               GradeTableKind Kind = GradeTableKind::Year1989);

} // namespace kanji
