// cli/cli.h: the command-line front end. Every analysis runs here from the
// same code as in the full-screen program, with no screen and no echo, and
// prints its report lines (UTF-8 and LF, or with --sjis exactly the bytes of
// the report file) or writes its file.
#pragma once
#include "console/drives.h"
#include "kanji/gradeTable.h"
#include "output/report.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// The words of a command line, sorted into what the commands take.
struct Arguments {
  std::string Command;                     // paragraphs, endings, ...
  std::vector<std::string> Positional;     // the words that are no option, UTF-8
  std::optional<std::string> Output;       // -o OUT
  std::optional<std::string> Grade;        // --grade N
  std::optional<std::string> KeywordFile;  // --keywords KEYFILE
  std::optional<std::string> GradeTable;   // --grade-table 1989|2020
  bool Sjis = false;                       // --sjis
  bool HalfWidth = false;                  // --half-width
  std::optional<std::string> Format;       // --format
  std::vector<std::string> Keywords;       // --keyword K, each time it is given
  std::optional<std::string> Long;         // --long N
  std::optional<std::string> MaxLength;    // --max-length N
  std::optional<std::string> Style;        // --style
  std::optional<std::string> MaxGrade;     // --max-grade N
  std::optional<std::string> Jobs;         // -j N
};

/// A command line that does not fit its command; exits with status 2.
struct UsageError {
  std::string Message;
};

/// Runs the command that Argv[1] names and returns the exit status; nullopt
/// when Argv[1] names no command, so that the full-screen program runs.
std::optional<int> runCommandLine(int Argc, char** Argv);

/// The drive letters, set from the environment and the working directory.
console::Drives batchDrives();
/// A name or keyword given in UTF-8, in Shift-JIS; UsageError when it has no
/// Shift-JIS form.
std::string toProgramText(const std::string& Utf8, const char* What);
/// The grade table that --grade-table names, else VERDAX_GRADE_TABLE, else
/// 1989; UsageError for a value that names no table.
kanji::GradeTableKind chosenGradeTable(const Arguments& Args);
/// Report lines on standard output as they are made, UTF-8 and LF or (Sjis)
/// Shift-JIS and CR LF. Nothing is written until the report is finished or
/// has outgrown HeldBytes, so that a report that fails early (a run-time
/// error) leaves nothing on standard output; past that it is written as it
/// grows, so that its memory stays flat however long it is.
struct ReportOutput final : output::LineSink {
  static constexpr std::size_t HeldBytes = 4 << 20;
  static constexpr std::size_t WriteBytes = 64 << 10;
  bool Sjis;
  static constexpr long TableLines = 1000;
  bool Started = false;  // something has been written
  long Lines = 0;
  std::string Pending;
  explicit ReportOutput(bool Sjis);
  void putLine(std::string_view Line) override;
  /// Writes what is held: the report is complete.
  void finish();
};

/// Writes report lines 0 to count - 1 to standard output.
void printReportLines(const output::ReportBuffer& Report, bool Sjis);
/// Writes bytes to standard output; errors 61 and 71 as writing fails.
void printBytes(std::string_view Bytes);
/// The value of a whole-number option between two bounds; UsageError else.
long long wholeNumber(const std::string& Text, const char* Option, long long Lowest, long long Highest);
/// The one item of a keyword as the menu's prompt reads it (blanks around it
/// dropped, double quotes keeping commas and blanks), in Shift-JIS; a
/// UsageError for a keyword of two items.
std::string keywordItem(const std::string& Utf8);
/// True for --format json; UsageError for a format other than the report's
/// own ("report") and json, and for json with --sjis.
bool reportAsJson(const Arguments& Args);

// The commands, each taking what the dispatcher sorted out and returning the
// exit status; run-time errors are thrown on to the dispatcher.
int runParagraphs(const Arguments& Args);
int runEndings(const Arguments& Args);
int runLengths(const Arguments& Args);
int runKanji(const Arguments& Args);
int runKanjiList(const Arguments& Args);
int runKanjiText(const Arguments& Args);
int runCount(const Arguments& Args);
int runExamples(const Arguments& Args);
int runSummary(const Arguments& Args);
int runCheck(const Arguments& Args);
int runReport(const Arguments& Args);

} // namespace cli
