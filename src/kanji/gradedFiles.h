// kanji/gradedFiles.h: kanji-menu items 2 and 3, the grade-annotated files.
// The user names a minimum grade N; a kanji is marked when its grade code is
// N or above, or 0 (a level 1 kanji taught in no grade), so grade code 7 is
// always marked. Item 2 lists the marked kanji under the line and page
// headings of the text; item 3 copies the text with every marked kanji
// wrapped in 【】. Neither touches the report.
#pragma once
#include "kanji/gradeTable.h"

#include <string>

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

namespace kanji {

/// Writes the marked kanji of the text with their grades, under a header
/// that names the target file and the line and page headings of the text,
/// echoing the line numbers on a cleared screen. On an error (5 or 62 for
/// malformed text, a file error) the output file keeps what was written.
/// A long text written to a file may be made in pieces on up to Threads
/// threads, with the same bytes.
void writeKanjiList(output::Echo& Echo, host::InputFile& Text, host::OutputFile& Out,
                    const std::string& TargetFile, const GradeTable& Table, double MinimumGrade,
                    unsigned Threads = 1);
/// Writes a header and the whole text with the marked kanji wrapped, and
/// echoes the text while it is written. Errors as for writeKanjiList. A long
/// text written to a file (which shows nothing) may be made in pieces on up
/// to Threads threads, with the same bytes.
void writeFullText(output::Echo& Echo, host::InputFile& Text, host::OutputFile& Out,
                   const std::string& TargetFile, const GradeTable& Table, double MinimumGrade,
                   unsigned Threads = 1);

} // namespace kanji
