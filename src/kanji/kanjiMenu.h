// kanji/kanjiMenu.h: main-menu item 5, the kanji menu with the usage-rate
// report and the two grade-annotated files.
#pragma once
#include <string>

namespace console {
struct Console;
}
namespace output {
struct ReportBuffer;
}

namespace kanji {

/// Runs the kanji menu until its item 0; item 1 replaces the report.
void kanjiMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile);

} // namespace kanji
