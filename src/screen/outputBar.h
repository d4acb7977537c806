// screen/outputBar.h: the choice of output method for a report (F1 end, F2
// printer, F3 file, F4 screen) and the three writers.
#pragma once

#include "output/report.h"

#include <string>

namespace console {
struct Console;
}

namespace screen {

/// The output-method loop; returns at once when the count is 0, otherwise
/// when the user presses F1 (the screen is cleared then).
void chooseOutput(console::Console& C, output::ReportBuffer& Report, const std::string& TargetFile);
/// Draws the bar at rows 1 and 25.
void drawOutputBar(console::Console& C, const std::string& TargetFile);
/// The screen viewer (F4): a header, then the lines page by page.
void showReport(console::Console& C, const output::ReportBuffer& Report, const std::string& TargetFile);
/// The printer writer (F2): a confirmation, two empty lines, a dated header, the lines.
void printReport(console::Console& C, const output::ReportBuffer& Report, const std::string& TargetFile);
/// The file writer (F3): asks for a file that is not the target and writes
/// the bare lines, each ended by CR LF.
void writeReportFile(console::Console& C, const output::ReportBuffer& Report,
                     const std::string& TargetFile);

} // namespace screen
