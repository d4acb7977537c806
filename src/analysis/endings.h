// analysis/endings.h: the sentence-ending analysis. The text is read
// character by character (line ends are characters like any other); at each
// terminator the four characters before it, oldest first, make the window
// whose last bytes sort the sentence into one of 21 ending categories.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {
class Echo;
struct InputFile;
}
namespace output {
struct ReportBuffer;
}

namespace analysis {

inline constexpr int EndingCategoryCount = 21;

/// Sentences per category, in report order (い, ない, さい, う, ... ません, その他).
using EndingCounts = std::array<std::uint64_t, EndingCategoryCount>;

/// Index in report order of the category of a window (0 to 8 bytes, oldest
/// character first): its last character chooses the group, a longer ending
/// of that group takes the sentence from the group's own; compared as bytes.
/// Anything else, the empty window included, is その他 (the last index).
int classifyEnding(std::string_view Window);

/// The ending of a category as the report names it ("その他" for the last).
const std::string& endingName(int Category);

/// Reads the whole text, echoing each window and three blanks before every
/// terminator, and counts the sentences per category. Error 62 when the
/// text ends in a lead byte; errors of reading are thrown on.
EndingCounts countEndings(console::InputFile& Text, console::Echo& Echo);

/// Fills the 22 lines of the sentence-ending report.
void sentenceEndingReport(const EndingCounts& Counts, output::ReportBuffer& Report);

} // namespace analysis
