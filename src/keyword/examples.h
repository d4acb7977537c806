// keyword/examples.h: the usage-example file of menu items 3 and 4. The
// target is read line by line; at every character of a line the keyword is
// looked for, and each occurrence gives one example line with its record
// (line) number, its sentence number and fifteen characters on either side,
// the line being widened by fifteen full-width blanks at both ends.
#pragma once
#include <string>
#include <string_view>

namespace console {
struct Console;
class Echo;
struct InputFile;
struct OutputFile;
}

namespace keyword {

/// The number right-aligned in four columns: 5 gives "   5", and a number of
/// five or more digits keeps only its last four.
std::string fourColumnNumber(long long Number);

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

/// writeTypedKeywordExamples on open files, the example lines and the
/// summary echoed; TargetFile is the name that the header shows.
void listTypedKeyword(console::Echo& Echo, console::InputFile& Target, console::OutputFile& Out,
                      const std::string& TargetFile, std::string_view Keyword, bool HalfWidth);
/// writeKeywordFileExamples on open files, one pass over the target for
/// every line of the keyword file.
void listKeywordFile(console::Echo& Echo, console::InputFile& Target, console::InputFile& Keys,
                     console::OutputFile& Out, const std::string& TargetFile, bool HalfWidth);

} // namespace keyword
