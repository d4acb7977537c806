// keyword/examples.h: the usage-example file of menu items 3 and 4: a
// header, then for each keyword one example line per occurrence (its record
// and sentence number and fifteen characters on either side, as
// keyword/exampleScan.h finds them) and a summary.
#pragma once
#include <memory>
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

/// The order of a section's example lines: the text's, or as a concordancer
/// sorts them, by the context before the keyword (its nearest character
/// first) or by the keyword and the context after it. Lines alike keep the
/// text's order; sorted, a section's lines are held until its end.
enum class ExampleOrder { Position, Left, Right };

/// writeTypedKeywordExamples on open files, the example lines and the
/// summary echoed; TargetFile is the name that the header shows.
void listTypedKeyword(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out,
                      const std::string& TargetFile, std::string_view Keyword, bool HalfWidth,
                      ExampleOrder Order = ExampleOrder::Position);
/// writeKeywordFileExamples on open files. Where nothing is shown and the
/// lines keep the text's order, one pass over the target finds every
/// keyword, and the sections after the first wait for theirs (in memory up
/// to a bound, then in an unnamed scratch file beside the output); else each
/// keyword has a pass of its own. A blank line of the keyword file (empty,
/// or blanks and tabs only) is the empty keyword, found at every character,
/// as the menu has always taken it; with BlankFindsNothing it is found
/// nowhere, as the count of a keyword file finds it.
void listKeywordFile(output::Echo& Echo, host::InputFile& Target, host::InputFile& Keys,
                     host::OutputFile& Out, const std::string& TargetFile, bool HalfWidth,
                     ExampleOrder Order = ExampleOrder::Position, bool BlankFindsNothing = false);

/// Where an occurrence found by other means stands (a word in one of its
/// inflected forms): its line, as readTextLine cuts the text, the column of
/// its first character and its characters.
struct Place {
  long long Record = 0, Column = 0, Characters = 0;
};

/// The listing of a typed keyword for occurrences given by place: the header
/// at once, then an example line for each place, given in the order of the
/// text and read from Target (record and sentence numbers and contexts as
/// for a keyword), and at finish the summary of Label's occurrences.
class PlacedListing {
public:
  PlacedListing(output::Echo& Echo, host::InputFile& Target, host::OutputFile& Out,
                const std::string& TargetFile, std::string_view Label, bool HalfWidth, ExampleOrder Order);
  ~PlacedListing();
  PlacedListing(const PlacedListing&) = delete;
  PlacedListing& operator=(const PlacedListing&) = delete;
  void take(const Place& At);
  void finish();

  struct Impl;

private:
  std::unique_ptr<Impl> Own;
};

} // namespace keyword
