// screen/keywordMenu.h: main-menu item 6, the keyword menu with the two
// occurrence counts and the two usage-example listings. Each item asks its
// questions here and leaves the work to counting.h and examples.h, which the
// command line calls as well.
#pragma once
#include <string>

namespace console {
struct Console;
}
namespace output {
struct ReportBuffer;
}

namespace screen {

/// Runs the keyword menu until its item 0; items 1 and 2 replace the report
/// and offer it for output themselves.
void keywordMenu(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile);

/// Item 1: asks for a keyword, counts it per sentence, offers the report.
void countTypedKeyword(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile);
/// Item 2: asks for a keyword file other than the target, counts each of its
/// keywords, offers the report.
void countKeywordFile(console::Console& C, output::ReportBuffer& Report, std::string& TargetFile);
/// Item 3: asks the half-width question, a keyword and an output file other
/// than the target, and writes the example file.
void listTypedKeywordExamples(console::Console& C, std::string& TargetFile);
/// Item 4: asks for a keyword file, the half-width question and an output
/// file that is neither the target nor the keyword file, and writes the
/// example file.
void listKeywordFileExamples(console::Console& C, std::string& TargetFile);

/// Lists one keyword (already taken as one item) into a new example file:
/// the header, an example line per occurrence (also shown on the screen), the
/// summary (also shown). HalfWidth lets "｡", ".", "?" and "!" end sentences too.
void writeTypedKeywordExamples(console::Console& C, const std::string& TargetFile,
                               std::string_view Keyword, const std::string& ExampleFile,
                               bool HalfWidth);

/// Lists every whole line of the keyword file, unchanged, as one section of a
/// new example file; record and sentence numbers start afresh for each.
void writeKeywordFileExamples(console::Console& C, const std::string& TargetFile,
                              const std::string& KeywordFile, const std::string& ExampleFile,
                              bool HalfWidth);

} // namespace screen
