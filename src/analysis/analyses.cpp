#include "analysis/analyses.h"

// Placeholders until the analyses are built: each does nothing and returns.
namespace analysis {

void paragraphStatistics(console::Console&, output::ReportBuffer&, std::string&) {}
void sentenceEndingStatistics(console::Console&, output::ReportBuffer&, std::string&) {}
void sentenceLengthStatistics(console::Console&, output::ReportBuffer&, std::string&) {}

} // namespace analysis
