// kanji/usageReport.h: kanji-menu item 1, the usage-rate report. The target
// text is read once; every kanji is shown with its grade while it is read,
// and the kanji of each grade code and the characters of the text are counted.
#pragma once
#include "kanji/gradeTable.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace console {
struct Console;
}
namespace output {
class Echo;
}
namespace host {
struct InputFile;
}
namespace output {
struct ReportBuffer;
}

namespace kanji {

/// What the scan counted: the kanji of each grade code 0-7 and the counted
/// characters (every character but the bytes 0-10, form feed, carriage
/// return and the half-width and full-width spaces).
struct UsageCounts {
  std::array<std::uint64_t, 8> GradeTally{};
  std::uint64_t Characters = 0;
};

/// The kanji met in a text, by lead byte x 256 + trail byte.
using KanjiSet = std::bitset<65536>;

/// The heading that the echo of the scan starts with, on a cleared screen.
void showScanHeading(output::Echo& Echo);

/// Reads the text to its end and counts its kanji and characters, echoing
/// every kanji with its grade and the number of every line and page. Errors
/// 5 and 62 for malformed text. Every kanji met is added to Seen when it is
/// given.
UsageCounts countKanjiUsage(host::InputFile& Text, output::Echo& Echo, const GradeTable& Table,
                            KanjiSet* Seen = nullptr);

/// Writes the ten report lines for the counts; a text with no counted
/// character gets a line 9 that says the rate cannot be given.
void fillUsageReport(output::ReportBuffer& Report, const UsageCounts& Counts);

} // namespace kanji
