// screen/kanjiMenu.h: main-menu item 5, the kanji menu with the usage-rate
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

namespace screen {

/// Runs the kanji menu until its item 0, with a grade table of that kind
/// built on entry; item 1 replaces the report.
void kanjiMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile,
               kanji::GradeTableKind Kind = kanji::GradeTableKind::Year1989);

/// Reads the target file, showing the scan page by page and line by line,
/// and sets report lines 0 to 9 and the count 10. Errors 5 and 62 for
/// malformed text, and the errors of opening the file, end the report.
void kanjiUsageReport(console::Console& C, output::ReportBuffer& Report,
                      const std::string& TargetFile, const kanji::GradeTable& Table);

/// Asks for N at row 13, column 20, on a cleared screen each time, until it
/// is neither 0 nor above 7; negative and fractional values are taken as typed.
double askMinimumGrade(console::Console& C);

/// Item 2: the prompts, then writeKanjiListFile.
void writeGradedKanjiList(console::Console& C, const std::string& TargetFile,
                          const kanji::GradeTable& Table);
/// Item 3: the prompts, then writeFullTextFile.
void writeGradedFullText(console::Console& C, const std::string& TargetFile,
                         const kanji::GradeTable& Table);

/// Opens the target and the output file and writes the kanji list.
void writeKanjiListFile(console::Console& C, const std::string& TargetFile,
                        const kanji::GradeTable& Table, double MinimumGrade,
                        const std::string& OutputFile);
/// Opens the target and the output file and writes the full text.
void writeFullTextFile(console::Console& C, const std::string& TargetFile,
                       const kanji::GradeTable& Table, double MinimumGrade,
                       const std::string& OutputFile);

} // namespace screen
