// keyword/keywordMenu.h: main-menu item 6, the keyword menu with the two
// occurrence counts and the two usage-example listings.
#pragma once
#include <string>

namespace console {
struct Console;
}
namespace output {
struct ReportBuffer;
}

namespace keyword {

/// Runs the keyword menu until its item 0; items 1 and 2 replace the report
/// and offer it for output themselves.
void keywordMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile);

} // namespace keyword
