// keyword/examples.h: the usage-example file of menu items 3 and 4. The
// target is read line by line; at every character of a line the keyword is
// looked for, and each occurrence gives one example line with its record
// (line) number, its sentence number and fifteen characters on either side,
// the line being widened by fifteen full-width blanks at both ends.
#pragma once
#include "text/blockScan.h"

#include "analysis/reading.h"

#include <string>
#include <string_view>
#include <vector>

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

/// The line scan of one keyword through one pass over a target: its
/// counters, and the buffers kept from line to line.
struct ExampleScan {
  std::string_view Keyword;
  int KeywordChars = 0;    // K
  bool Whole = false;      // the keyword is made of whole characters
  bool HalfWidth = false;  // "｡", ".", "?" and "!" end sentences too
  long long Record = 0;    // lines read in this pass
  long long Sentence = 1;
  long long Occurrences = 0;
  unsigned UntilPoll = analysis::BreakPollInterval;
  std::string Widened;     // the margin, the line, the margin
  std::string Example;     // the example line being built
  std::string Padded;      // a line without the keyword, in whole blocks
  std::vector<text::BlockMasks> Masks;  // its blocks
};

/// One occurrence: the record and sentence it stands in, and the fifteen
/// characters of the widened line on either side (margin blanks included).
/// The contexts point into the scan's widened line, until the next line.
struct Example {
  long long Record = 0;
  long long Sentence = 0;
  std::string_view Before;
  std::string_view After;
};

/// A scan at the start of a pass, for a keyword that stays alive as long.
ExampleScan startExampleScan(std::string_view Keyword, bool HalfWidth);

/// Scans the next line of the target (without its line end) and appends its
/// occurrences to Found, in order.
void scanExampleLine(console::Echo& Echo, ExampleScan& Scan, std::string_view Line,
                     std::vector<Example>& Found);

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
