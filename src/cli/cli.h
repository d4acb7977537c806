// cli/cli.h: the command-line front end. Every analysis runs here from the
// same code as in the full-screen program, with no screen and no echo, and
// prints its report lines (UTF-8 and LF, or with --sjis exactly the bytes of
// the report file) or writes its file.
//
// The folder by job: cli.cpp the dispatcher (a command found, its options
// sorted, its drives set up, its outcome made an exit status); usage.* the
// command table, the usage text and the hint for a mistyped command;
// options.* the words of a command line sorted into Arguments; naming.* the
// names of files given (host paths, DOS names, standard input);
// standardOutput.* the report lines on standard output, made harmless for a
// terminal; errors.* the one way a run-time error is told; one file per
// command (or family of commands) beside them.
#pragma once
#include "cli/errors.h"
#include "cli/naming.h"
#include "cli/options.h"
#include "cli/standardOutput.h"
#include "host/drives.h"
#include "kanji/gradeTable.h"
#include "output/report.h"
#include "text/runTimeError.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace words {
class Model;
}

namespace cli {

/// Runs the command that Argv[1] names and returns the exit status; nullopt
/// when Argv[1] names no command, so that the full-screen program runs.
std::optional<int> runCommandLine(int Argc, char** Argv);

/// The grade table that --grade-table names, else VERDAX_GRADE_TABLE, else
/// the configuration file's grade_table, else 1989; UsageError for a value
/// that names no table.
kanji::GradeTableKind chosenGradeTable(const Arguments& Args);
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
      namingFile(File, [&] {
        Make(File, Out);
        Out.finish();
      });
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
int runRuby(const Arguments& Args, host::Drives& Disk);

/// The word analyser's dictionary that --dictionary names, else
/// VERDAX_MECAB_DICTIONARY, else the configuration file's dictionary, else
/// "" (MeCab's own configuration).
std::string chosenDictionary(const Arguments& Args);
int runLsp(const Arguments& Args, host::Drives& Disk);

/// The grade of the reader: --reader-grade N (0 to 6), else reader_grade
/// of the configuration file; nullopt when neither gives one.
std::optional<int> chosenReaderGrade(const Arguments& Args);

/// The word analyser that gives the readings for a reader's grade: nullptr
/// when the program has none or its dictionary cannot be read (a notice on
/// standard error says so, and the dictionary's readings stand in). A
/// dictionary named by --dictionary that cannot be read is a usage error.
std::unique_ptr<words::Model> readerAnalyser(const Arguments& Args);

} // namespace cli
