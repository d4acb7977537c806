// analysis/paragraphs.h: the line-by-line reading of the target text, and the
// paragraph and sentence-length reports built on it. Every line is a
// paragraph; its sentences are the terminators it holds, its characters are
// all its characters but the uncounted ones, and it is indented when it
// starts with a full-width or a half-width space. A scan reads at most
// MaxParagraphs lines.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace console {
struct Console;
class Echo;
struct InputFile;
}
namespace output {
struct ReportBuffer;
}

namespace analysis {

/// The most paragraphs a scan reads.
inline constexpr int MaxParagraphs = 300;

/// Characters that a paragraph's character count leaves out.
inline constexpr std::array<std::string_view, 4> UncountedCharacters = {
    " ", "\xDE", "\xDF", "\x81\x40"}; // space, ﾞ, ﾟ, full-width space
/// Characters that indent a paragraph when they open it.
inline constexpr std::array<std::string_view, 2> IndentCharacters = {"\x81\x40", " "};

struct ParagraphCount {
  long long Sentences = 0;  // terminators in the line
  long long Characters = 0; // characters but the uncounted ones
  bool Indented = false;    // the first character is an indent character
};

struct ParagraphScan {
  std::vector<ParagraphCount> Paragraphs; // paragraph k at index k - 1
  long long Unindented = 0;               // paragraphs without an indent
};

/// The counts of one line (without its line end). A lead byte that ends the
/// line is no character and is not examined.
ParagraphCount countParagraph(std::string_view Line);

/// Reads the text line by line, at most MaxParagraphs lines, echoing each
/// line while it is read. Any length of line is read in flat memory. Shows
/// no notice; errors of reading are thrown on.
ParagraphScan readParagraphs(console::InputFile& Text, console::Echo& Echo);

/// Opens the target file, reads it with its lines on the screen, then shows
/// the too-many-paragraphs notice when the limit was met.
ParagraphScan scanParagraphs(console::Console& C, const std::string& TargetFile);

/// The five lines of the too-many-paragraphs notice.
std::array<std::string, 5> tooManyParagraphsText(int Limit);
/// When Paragraphs >= Limit, prints the notice from the cursor on and waits
/// for a key; otherwise does nothing.
void tooManyParagraphsNotice(console::Console& C, int Paragraphs, int Limit);

/// Average characters per sentence as report text: floor(100 x Characters /
/// Sentences) / 100 in whole numbers, so the cut never drifts; the text of
/// noAverageText when there is no sentence.
std::string averageText(long long Characters, long long Sentences);
/// What stands in place of an average when there is no sentence to divide by.
const std::string& noAverageText();

/// Fills the paragraph report: the count, one line per paragraph with its
/// sentences and characters, and the paragraphs without an indent.
void paragraphReport(const ParagraphScan& Scan, output::ReportBuffer& Report);
/// Fills the sentence-length report: the count, one average per paragraph
/// and the average of the whole text, taken from its totals.
void sentenceLengthReport(const ParagraphScan& Scan, output::ReportBuffer& Report);

} // namespace analysis
