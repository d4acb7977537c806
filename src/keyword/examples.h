// keyword/examples.h: the usage-example file of menu items 3 and 4: a
// header, then for each keyword one example line per occurrence (its record
// and sentence number and fifteen characters on either side, as
// keyword/exampleScan.h finds them) and a summary.
#pragma once
#include <string>
#include <string_view>

namespace console {
struct Console;
}
namespace output {
class Echo;
}
namespace host {
struct InputFile;
struct OutputFile;
}

namespace keyword {

/// The number right-aligned in four columns: 5 gives "   5", and a number of
/// five or more digits keeps only its last four.
std::string fourColumnNumber(long long Number);

/// writeTypedKeywordExamples on open files, the example lines and the
/// summary echoed; TargetFile is the name that the header shows.
void listTypedKeyword(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out,
                      const std::string& TargetFile, std::string_view Keyword, bool HalfWidth);
/// writeKeywordFileExamples on open files. Where nothing is shown, one pass
/// over the target finds every keyword, and the sections after the first
/// wait for theirs (in memory up to a bound, then in an unnamed scratch file
/// beside the output); on the screen each keyword has a pass of its own.
void listKeywordFile(output::Echo& Echo, host::InputFile& Target, host::InputFile& Keys,
                     host::OutputFile& Out, const std::string& TargetFile, bool HalfWidth);

} // namespace keyword
