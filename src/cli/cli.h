// cli/cli.h: the command-line front end. Every analysis runs here from the
// same code as in the full-screen program, with no screen and no echo, and
// prints its report lines (UTF-8 and LF, or with --sjis exactly the bytes of
// the report file) or writes its file.
#pragma once
#include "host/drives.h"
#include "kanji/gradeTable.h"
#include "output/report.h"
#include "settings/settings.h"
#include "text/runTimeError.h"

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
  std::optional<std::string> Encoding;     // --encoding auto|sjis|utf-8
  bool Sjis = false;                       // --sjis
  bool HalfWidth = false;                  // --half-width
  std::optional<std::string> Format;       // --format
  std::vector<std::string> Keywords;       // --keyword K, each time it is given
  std::optional<std::string> Long;         // --long N
  std::optional<std::string> MaxLength;    // --max-length N
  std::optional<std::string> Style;        // --style
  std::optional<std::string> MaxGrade;     // --max-grade N
  std::optional<std::string> Jobs;         // -j N
  std::optional<std::string> Dictionary;   // --dictionary DIR (the word analyser's)
  std::optional<std::string> Pos;          // --pos CLASS,... (words)
  std::optional<std::string> Min;          // --min N (words)
  bool PerFile = false;                    // --per-file (words)
  std::optional<std::string> Rules;        // --rules ID,...|all
  std::optional<std::string> MaxCommas;    // --max-commas N
  std::optional<std::string> MaxKanjiRun;  // --max-kanji-run N
  std::vector<std::string> KanjiRunAllow;  // --kanji-run-allow WORD, each time it is given
  std::optional<std::string> MaxSameEnding;  // --max-same-ending N
  std::optional<std::string> Config;       // --config FILE
  bool NoConfig = false;                   // --no-config
  /// What the configuration file of the run sets: the file that --config
  /// names, none with --no-config, else the one found from the directory
  /// of the first text named (the working directory for standard input).
  settings::Settings Settings;
  std::optional<std::string> Word;         // --word LEMMA (count)
  std::optional<std::string> Columns;      // --columns characters|bytes|utf16
  bool Stdio = false;                      // --stdio (lsp: the only transport, as clients ask for it)
};

/// A command line that does not fit its command; exits with status 2.
struct UsageError {
  std::string Message;
};

/// Runs the command that Argv[1] names and returns the exit status; nullopt
/// when Argv[1] names no command, so that the full-screen program runs.
std::optional<int> runCommandLine(int Argc, char** Argv);

/// The drive letters, set from the environment and the working directory,
/// reading texts as --encoding, else VERDAX_ENCODING, says; UsageError for a
/// value that names no encoding.
host::Drives batchDrives(const Arguments& Args);
/// The program's name of a FILE, KEYFILE or OUT given on the command line:
/// a DOS name when it starts with a drive letter and a colon; standard input
/// for "-"; else a host path relative to the working directory, as the shell
/// takes it. The name is the word as given, so that headers and messages
/// show it so.
std::string givenFile(host::Drives& Disk, const std::string& Word);
/// The same for OUT; UsageError for "-".
std::string givenOutput(host::Drives& Disk, const std::string& Word);
/// The FILEs of a report command: the words given, else standard input when
/// it is no terminal; UsageError when there is none.
std::vector<std::string> givenFiles(host::Drives& Disk, const std::vector<std::string>& Words);
/// A name or keyword given in UTF-8, in Shift-JIS; UsageError when it has no
/// Shift-JIS form.
std::string toProgramText(const std::string& Utf8, const char* What);
/// A keyword given in UTF-8 in the program's form: a character without a
/// Shift-JIS form gets the code the texts give it.
std::string toProgramText(host::Drives& Disk, const std::string& Utf8);
/// The grade table that --grade-table names, else VERDAX_GRADE_TABLE, else
/// the configuration file's grade_table, else 1989; UsageError for a value
/// that names no table.
kanji::GradeTableKind chosenGradeTable(const Arguments& Args);
/// Report lines on standard output as they are made, UTF-8 and LF or (Sjis)
/// Shift-JIS and CR LF, after a heading when one is given. A foreign code
/// in them (a keyword from a UTF-8 keyword file) is its character in UTF-8
/// and 〓 in Shift-JIS; to a terminal, control bytes show harmlessly.
/// Nothing is written until the report is finished, has outgrown HeldBytes
/// or has its text read whole, so that a report that fails early (a
/// run-time error) leaves nothing on standard output; past that it is
/// written as it grows, so that its memory stays flat however long it is.
struct ReportOutput final : output::LineSink {
  static constexpr std::size_t HeldBytes = 4 << 20;
  static constexpr std::size_t WriteBytes = 64 << 10;
  const host::Drives& Disk;
  bool Sjis;
  static constexpr long TableLines = 1000;
  std::string Heading;   // program text before the first line, "" for none
  bool Started = false;  // something has been written
  bool Known = false;    // the text is read: nothing is held back
  bool Headed = false;   // the heading is in Pending or written
  long Lines = 0;
  std::string Pending;   // in the output's form
  ReportOutput(const host::Drives& Disk, bool Sjis, std::string Heading = {});
  void putLine(std::string_view Line) override;
  void textRead() override;
  std::string formOf(std::string_view Text) const override;
  void putFormedLine(std::string_view Line) override;
  /// Writes what is held: the report is complete.
  void finish();
};

/// Puts report lines 0 to count - 1.
void putReportLines(ReportOutput& Out, const output::ReportBuffer& Report);
/// Writes report lines 0 to count - 1 to standard output.
void printReportLines(const host::Drives& Disk, const output::ReportBuffer& Report, bool Sjis);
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
/// The name of a file as the user gave it, in UTF-8.
std::string userName(const host::Drives& Disk, std::string_view Name);
/// Writes the message of a run-time error to standard error, naming its
/// file, or File when the error names none.
void printRunTimeError(const host::Drives& Disk, std::string_view Command,
                       const text::RunTimeError& Error, std::string_view File = {});

/// The line that names a file before its report, as head has it: "==> FILE
/// <==", after an empty line but before the first; lines end in CR LF.
std::string fileHeading(const std::string& File, bool First);

/// Makes one report for each FILE, each after a line naming its file when
/// there are several (but for JSON, which names its file in its object). A
/// file that fails gives its error on standard error
/// and the others still run; the status is 1 when any failed. Make puts the
/// report of one file to the ReportOutput it is given.
template <typename Maker>
int reportEachFile(host::Drives& Disk, const Arguments& Args,
                   const std::vector<std::string>& Files, Maker Make) {
  int Status = 0;
  bool First = true;
  for (const std::string& File : Files) {
    const bool Headed = Files.size() > 1 && !(Args.Format && *Args.Format == "json");
    ReportOutput Out(Disk, Args.Sjis, Headed ? fileHeading(File, First) : "");
    try {
      Make(File, Out);
      Out.finish();
    } catch (const text::RunTimeError& Error) {
      printRunTimeError(Disk, Args.Command, Error, File);
      Status = 1;
    }
    First = First && !Out.Started;
  }
  return Status;
}

/// Makes one report for each FILE from the figures that Read gives for a
/// text: as the JSON object that Json makes of them (named by the file as
/// the user gave it) when AsJson, else as the report lines that Fill writes.
template <typename Reader, typename JsonMaker, typename Filler>
int reportFigures(host::Drives& Disk, const Arguments& Args, bool AsJson,
                  const std::vector<std::string>& Files, Reader Read, JsonMaker Json, Filler Fill) {
  return reportEachFile(Disk, Args, Files, [&](const std::string& Target, ReportOutput& Out) {
    const auto Figures = Read(Target);
    if (AsJson)
      return printBytes(Json(userName(Disk, Target), Figures));
    output::ReportBuffer Report;
    Fill(Figures, Report);
    putReportLines(Out, Report);
  });
}

// The commands, each taking what the dispatcher sorted out and the drives
// it set up, and returning the exit status; run-time errors are thrown on to
// the dispatcher.
int runParagraphs(const Arguments& Args, host::Drives& Disk);
int runEndings(const Arguments& Args, host::Drives& Disk);
int runLengths(const Arguments& Args, host::Drives& Disk);
int runKanji(const Arguments& Args, host::Drives& Disk);
int runKanjiList(const Arguments& Args, host::Drives& Disk);
int runKanjiText(const Arguments& Args, host::Drives& Disk);
int runCount(const Arguments& Args, host::Drives& Disk);
int runExamples(const Arguments& Args, host::Drives& Disk);
int runSummary(const Arguments& Args, host::Drives& Disk);
int runCheck(const Arguments& Args, host::Drives& Disk);
int runReport(const Arguments& Args, host::Drives& Disk);
int runWords(const Arguments& Args, host::Drives& Disk);

/// The word analyser's dictionary that --dictionary names, else
/// VERDAX_MECAB_DICTIONARY, else "" (MeCab's own configuration).
std::string chosenDictionary(const Arguments& Args);
int runLsp(const Arguments& Args, host::Drives& Disk);

} // namespace cli
