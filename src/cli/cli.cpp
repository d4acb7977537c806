// cli/cli.cpp: the dispatcher: the usage text, the sorting of a command
// line's words, and what every command shares (the drive letters, the
// report lines on standard output, the exit status of each outcome).
#include "cli/cli.h"

#include "console/encoding.h"
#include "console/files.h"
#include "console/hostCalls.h"
#include "console/installation.h"
#include "console/runTimeError.h"
#include "console/prompts.h"
#include "keyword/counting.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include <unistd.h>

namespace cli {

static constexpr const char UsageText[] =
    "usage: verdax [FILE]                                  the full-screen checker\n"
    "       verdax paragraphs FILE [--sjis]                paragraph report\n"
    "       verdax endings FILE [--sjis]                   sentence-ending report\n"
    "       verdax lengths FILE [--sjis]                   sentence-length report\n"
    "       verdax kanji FILE [--sjis]                     kanji usage-rate report\n"
    "       verdax kanji-list --grade N FILE -o OUT        kanji of grade N and above\n"
    "       verdax kanji-text --grade N FILE -o OUT        the whole text, those kanji marked\n"
    "       verdax count KEYWORD FILE [--sjis]             occurrences per sentence\n"
    "       verdax count --keywords KEYFILE FILE [--sjis]  the same for every keyword\n"
    "       verdax examples KEYWORD FILE -o OUT [--half-width]\n"
    "       verdax examples --keywords KEYFILE FILE -o OUT [--half-width]\n"
    "       verdax summary FILE... [--grade N] [--keyword K]... [--long N]\n"
    "                      [--format table|csv|tsv|json] [-j N]\n"
    "                                                      one row of figures per file\n"
    "       verdax check FILE... [--max-length N|none] [--style auto|plain|polite|none]\n"
    "                      [--max-grade N] [--format text|json]\n"
    "                                                      findings as FILE:LINE:COLUMN: message\n"
    "       verdax report FILE... [--grade N] [--long N] [--keyword K]... [-o OUT|DIR]\n"
    "                                                      a page to look at and print (HTML)\n"
    "\n"
    "Reports go to standard output as UTF-8; --sjis writes the bytes of the report\n"
    "file instead (Shift-JIS, CR LF). FILE is a host path or a DOS name (B:\\ESSAY.TXT).\n"
    "A KEYWORD is read as one typed at the prompt: blanks around it are dropped, and\n"
    "double quotes keep commas and blanks (\"天気,雨\"). The kanji commands, summary\n"
    "and check take --grade-table 1989|2020, the grade allocation of 1989 (the\n"
    "default) or of 2020; VERDAX_GRADE_TABLE sets it for them and for the\n"
    "full-screen checker.\n"
    "--format json gives the figures of paragraphs, endings, lengths, kanji and\n"
    "count as one JSON object per file.\n"
    "\n"
    "summary reads every paragraph (the reports stop at 300) and N files at once\n"
    "(-j, the number of cores unless told); a file that cannot be read gives a\n"
    "row with its error and status 1. --long N counts the sentences longer than\n"
    "N characters (100), --grade N the kanji of grade N and above (grade codes 0\n"
    "and 7 above every grade), --keyword K each keyword's occurrences. The table\n"
    "is the default on a terminal, TSV elsewhere.\n"
    "check finds sentences longer than N characters (100), sentences whose ending\n"
    "breaks the style (auto: the style of most sentences) and, with --max-grade N,\n"
    "kanji above grade N. Status 0: nothing found, 1: findings, 2: usage error or\n"
    "a file that could not be read.\n"
    "report writes one HTML page, all in one file: the figures of summary, charts,\n"
    "the text with each kanji coloured by its grade (bold from grade N on), the\n"
    "long sentences (over N characters, 100) and style breaks marked, and each\n"
    "keyword in context. It goes to standard output or OUT; with several files,\n"
    "or a directory DIR, DIR gets a page for each and index.html, a row for each.\n";

// The usage lines of one command, with "usage:" before the first.
static std::string commandUsage(std::string_view Name) {
  const std::string Wanted = "verdax " + std::string(Name) + " ";
  std::string Lines;
  bool Continued = false;  // the indented lines under a synopsis go on with it
  std::string_view Text = UsageText;
  for (std::size_t End; (End = Text.find('\n')) != std::string_view::npos; Text.remove_prefix(End + 1)) {
    std::string_view Line = Text.substr(0, End);
    if (std::size_t At = Line.find(Wanted); At != std::string_view::npos) {
      Lines += (Lines.empty() ? "usage: " : "       ") + std::string(Line.substr(At)) + "\n";
      Continued = true;
    } else if (Continued && Line.starts_with("  ") && Line.find("verdax ") == std::string_view::npos) {
      Lines += std::string(Line) + "\n";
    } else {
      Continued = false;
    }
  }
  return Lines;
}

struct Command {
  std::string_view Name;
  int (*Run)(const Arguments&);
};

static constexpr Command Commands[] = {
    {"paragraphs", runParagraphs}, {"endings", runEndings},       {"lengths", runLengths},
    {"kanji", runKanji},           {"kanji-list", runKanjiList},  {"kanji-text", runKanjiText},
    {"count", runCount},           {"examples", runExamples},     {"summary", runSummary},
    {"check", runCheck},           {"report", runReport},
};

// The options that only some commands take, with the commands that take them.
struct OptionUse {
  std::string_view Option;
  std::string_view Commands;  // names between blanks
};
static constexpr OptionUse LimitedOptions[] = {
    {"--format", " paragraphs endings lengths kanji count summary check "},
    {"--keyword", " summary report "},
    {"--long", " summary report "},
    {"-j", " summary "},
    {"--max-length", " check "},
    {"--style", " check "},
    {"--max-grade", " check "},
};

static void checkLimitedOption(std::string_view Name, std::string_view Option) {
  for (const OptionUse& Use : LimitedOptions)
    if (Use.Option == Option && Use.Commands.find(" " + std::string(Name) + " ") == std::string_view::npos)
      throw UsageError{"takes no " + std::string(Option)};
}

// Sorts the words after the command name into options and positional words.
static Arguments parseArguments(std::string_view Name, int Argc, char** Argv) {
  Arguments Args;
  Args.Command = Name;
  bool OptionsEnded = false;
  for (int I = 2; I < Argc; ++I) {
    std::string_view Word = Argv[I];
    auto value = [&](const char* Option) {
      if (I + 1 >= Argc)
        throw UsageError{std::string(Option) + " needs a value"};
      return std::string(Argv[++I]);
    };
    if (OptionsEnded || Word.empty() || Word[0] != '-' || Word == "-") {
      Args.Positional.emplace_back(Word);
      continue;
    }
    checkLimitedOption(Name, Word == "--jobs" || (Word.starts_with("-j") && Word.size() > 2) ? "-j" : Word);
    if (Word == "--")
      OptionsEnded = true;
    else if (Word == "--sjis")
      Args.Sjis = true;
    else if (Word == "--half-width")
      Args.HalfWidth = true;
    else if (Word == "-o" || Word == "--output")
      Args.Output = value("-o");
    else if (Word == "--grade")
      Args.Grade = value("--grade");
    else if (Word == "--keywords")
      Args.KeywordFile = value("--keywords");
    else if (Word == "--grade-table")
      Args.GradeTable = value("--grade-table");
    else if (Word == "--format")
      Args.Format = value("--format");
    else if (Word == "--keyword")
      Args.Keywords.push_back(value("--keyword"));
    else if (Word == "--long")
      Args.Long = value("--long");
    else if (Word == "--max-length")
      Args.MaxLength = value("--max-length");
    else if (Word == "--style")
      Args.Style = value("--style");
    else if (Word == "--max-grade")
      Args.MaxGrade = value("--max-grade");
    else if (Word == "-j" || Word == "--jobs")
      Args.Jobs = value("-j");
    else if (Word.size() > 2 && Word.starts_with("-j") && Word.find_first_not_of("0123456789", 2) == std::string_view::npos)
      Args.Jobs = std::string(Word.substr(2));
    else
      throw UsageError{"unknown option " + std::string(Word)};
  }
  return Args;
}

long long wholeNumber(const std::string& Text, const char* Option, long long Lowest, long long Highest) {
  long long Value = 0;
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Value < Lowest ||
      Value > Highest)
    throw UsageError{std::string(Option) + " takes a whole number from " + std::to_string(Lowest) +
                     " to " + std::to_string(Highest) + ": " + Text};
  return Value;
}

std::string keywordItem(const std::string& Utf8) {
  std::vector<std::string> Items = keyword::keywordItems(toProgramText(Utf8, "keyword"));
  if (Items.size() != 1)
    throw UsageError{"KEYWORD holds a comma: enclose it in double quotes to search for it"};
  return std::move(Items.front());
}

bool reportAsJson(const Arguments& Args) {
  if (!Args.Format || *Args.Format == "report") return false;
  if (*Args.Format != "json")
    throw UsageError{"--format takes report or json: " + *Args.Format};
  if (Args.Sjis)
    throw UsageError{"--sjis is for the report's own form, not json"};
  return true;
}

static void writeAll(int Fd, std::string_view Bytes) {
  if (!console::host::writeAll(Fd, Bytes))
    console::raiseError(console::errnoNumber(errno));
}

// A run-time error ends the command with its message and status 1. The
// words of error 70 speak only of writing: the host's own reason follows
// them, for a text that cannot be read as for a file that cannot be written.
static int reportRunTimeError(const char* Command, const console::RunTimeError& Error) {
  std::string Message = console::sjisToUtf8(console::errorText(Error.Number));
  if (Error.Number == 70 && Error.HostError != 0)
    Message += std::string(": ") + std::strerror(Error.HostError);
  std::fprintf(stderr, "verdax %s: %s\n", Command, Message.c_str());
  return 1;
}
void printBytes(std::string_view Bytes) { writeAll(STDOUT_FILENO, Bytes); }

std::optional<int> runCommandLine(int Argc, char** Argv) {
  if (Argc < 2)
    return std::nullopt;
  std::string_view First = Argv[1];
  // The status of what --help and --version wrote: 1, with the host's
  // reason, when it could not all be written (a full disk).
  auto Written = [] {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
      return 0;
    std::fprintf(stderr, "verdax: standard output: %s\n", std::strerror(errno));
    return 1;
  };
  if (First == "--help" || First == "-h") {
    std::fputs(UsageText, stdout);
    if (std::optional<std::string> Sample = console::installedSample())
      std::printf("\nA sample essay to try it on: %s\n", Sample->c_str());
    return Written();
  }
  if (First == "--version") {
    std::printf("verdax %s\n", VERDAX_VERSION);
    return Written();
  }
  const Command* Found = nullptr;
  for (const Command& Cmd : Commands)
    if (Cmd.Name == First)
      Found = &Cmd;
  if (!Found) {
    if (First.size() > 1 && First[0] == '-') {
      std::fprintf(stderr, "verdax: unknown option %s\n%s", Argv[1], UsageText);
      return 2;
    }
    return std::nullopt;  // a file name for the full-screen program
  }
  for (int I = 2; I < Argc && std::string_view(Argv[I]) != "--"; ++I)
    if (std::string_view(Argv[I]) == "--help" || std::string_view(Argv[I]) == "-h") {
      std::fputs(UsageText, stdout);
      return 0;
    }
  try {
    return Found->Run(parseArguments(Found->Name, Argc, Argv));
  } catch (const UsageError& Error) {
    std::fprintf(stderr, "verdax %s: %s\n%s(verdax --help tells more)\n", Argv[1],
                 Error.Message.c_str(), commandUsage(Found->Name).c_str());
    return 2;
  } catch (const console::RunTimeError& Error) {
    return reportRunTimeError(Argv[1], Error);
  } catch (const std::bad_alloc&) {
    return reportRunTimeError(Argv[1], console::RunTimeError{text::OutOfMemory});
  }
}

console::Drives batchDrives() {
  console::Drives Disk;
  console::initDrives(Disk);
  return Disk;
}

std::string toProgramText(const std::string& Utf8, const char* What) {
  std::optional<std::string> Sjis = console::utf8ToSjis(Utf8);
  if (!Sjis)
    throw UsageError{std::string(What) + " has characters without a Shift-JIS form: " + Utf8};
  return *Sjis;
}

ReportOutput::ReportOutput(bool Sjis) : Sjis(Sjis) { Pending.reserve(HeldBytes + WriteBytes); }

void ReportOutput::putLine(std::string_view Line) {
  if (Sjis) {
    Pending += Line;
    Pending += "\r\n";
  } else {
    // A long report goes through the program's own table of CP932, which
    // takes a few milliseconds to make: a short one, through the converter.
    if (++Lines > TableLines)
      console::appendUtf8(Pending, Line);
    else
      Pending += console::sjisToUtf8(Line);
    Pending += '\n';
  }
  // Held back until the report is done or outgrows HeldBytes, then written
  // as it grows.
  if (Pending.size() >= (Started ? WriteBytes : HeldBytes)) {
    writeAll(STDOUT_FILENO, Pending);
    Pending.clear();
    Started = true;
  }
}

void ReportOutput::finish() {
  writeAll(STDOUT_FILENO, Pending);
  Pending.clear();
}

void printReportLines(const output::ReportBuffer& Report, bool Sjis) {
  ReportOutput Out(Sjis);
  for (int I = 0; I < Report.ReportLineCount; ++I)
    Out.putLine(Report.ReportLines[static_cast<std::size_t>(I)]);
  Out.finish();
}

} // namespace cli
