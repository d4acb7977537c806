// screen/analyses.h: the three analyses behind main-menu items 2, 3 and 4.
// Each clears the screen, makes sure a target file is chosen, reads it,
// shows its progress and fills the report buffer. A file that cannot be
// opened or read, and for the endings a text that ends in a lead byte, raise
// their error with the report left as it was; the break key stops a reading.
#pragma once
#include "analysis/paragraphs.h"

#include <string>

namespace console {
struct Console;
}
namespace output {
struct ReportBuffer;
}

namespace screen {

void paragraphStatistics(console::Console& C, output::ReportBuffer& Report,
                         std::string& TargetFile);
void sentenceEndingStatistics(console::Console& C, output::ReportBuffer& Report,
                              std::string& TargetFile);
void sentenceLengthStatistics(console::Console& C, output::ReportBuffer& Report,
                              std::string& TargetFile);

/// Opens the target file, reads it with its lines on the screen, then shows
/// the too-many-paragraphs notice when the limit was met.
analysis::ParagraphScan scanParagraphs(console::Console& C, const std::string& TargetFile);

/// When Paragraphs >= Limit, prints the notice from the cursor on and waits
/// for a key; otherwise does nothing.
void tooManyParagraphsNotice(console::Console& C, int Paragraphs, int Limit);

} // namespace screen
