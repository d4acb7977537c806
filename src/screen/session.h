// screen/session.h: the state of one run of the full-screen program, owned by
// main and passed by reference to everything else.
#pragma once
#include "console/console.h"
#include "kanji/gradeTable.h"
#include "output/report.h"

#include <string>

namespace screen {

struct Session {
  console::Console Console;   // terminal, virtual screen, keys, drives, printer
  std::string TargetFile;     // full DOS name of the text under analysis, "" while none
  output::ReportBuffer Report;  // the last report made
  int ErrorNumber = 0;          // the run-time error that ended the run, 0 for none
  kanji::GradeTableKind GradeTable = kanji::GradeTableKind::Year1989;  // VERDAX_GRADE_TABLE
};

} // namespace screen
