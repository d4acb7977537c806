// cli/cli.cpp: the dispatcher: the usage text, the sorting of a command
// line's words, and what every command shares (the drive letters, the
// report lines on standard output, the exit status of each outcome).
#include "cli/cli.h"

#include "console/encoding.h"
#include "console/installation.h"
#include "console/runTimeError.h"
#include "console/prompts.h"

#include <cerrno>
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
    "\n"
    "Reports go to standard output as UTF-8; --sjis writes the bytes of the report\n"
    "file instead (Shift-JIS, CR LF). FILE is a host path or a DOS name (B:\\ESSAY.TXT).\n"
    "A KEYWORD is read as one typed at the prompt: blanks around it are dropped, and\n"
    "double quotes keep commas and blanks (\"天気,雨\"). The kanji commands take\n"
    "--grade-table 1989|2020, the grade allocation of 1989 (the default) or of 2020;\n"
    "VERDAX_GRADE_TABLE sets it for them and for the full-screen checker.\n";

// The usage lines of one command, with "usage:" before the first.
static std::string commandUsage(std::string_view Name) {
  const std::string Wanted = "verdax " + std::string(Name) + " ";
  std::string Lines;
  std::string_view Text = UsageText;
  for (std::size_t End; (End = Text.find('\n')) != std::string_view::npos; Text.remove_prefix(End + 1)) {
    std::string_view Line = Text.substr(0, End);
    if (std::size_t At = Line.find(Wanted); At != std::string_view::npos)
      Lines += (Lines.empty() ? "usage: " : "       ") + std::string(Line.substr(At)) + "\n";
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
    {"count", runCount},           {"examples", runExamples},
};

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
    if (OptionsEnded || Word.empty() || Word[0] != '-' || Word == "-")
      Args.Positional.emplace_back(Word);
    else if (Word == "--")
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
    else
      throw UsageError{"unknown option " + std::string(Word)};
  }
  return Args;
}

static void writeAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0)
      console::raiseError(errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? 61 : 71);
    Bytes.remove_prefix(static_cast<std::size_t>(N));
  }
}

// A run-time error ends the command with its message and status 1.
static int reportRunTimeError(const char* Command, int Number) {
  std::string Message = console::sjisToUtf8(console::errorText(Number));
  std::fprintf(stderr, "verdax %s: %s\n", Command, Message.c_str());
  return 1;
}

std::optional<int> runCommandLine(int Argc, char** Argv) {
  if (Argc < 2)
    return std::nullopt;
  std::string_view First = Argv[1];
  if (First == "--help" || First == "-h") {
    std::fputs(UsageText, stdout);
    if (std::optional<std::string> Sample = console::installedSample())
      std::printf("\nA sample essay to try it on: %s\n", Sample->c_str());
    return 0;
  }
  if (First == "--version") {
    std::printf("verdax %s\n", VERDAX_VERSION);
    return 0;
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
    return reportRunTimeError(Argv[1], Error.Number);
  } catch (const std::bad_alloc&) {
    return reportRunTimeError(Argv[1], text::OutOfMemory);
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
