// cli/cli.cpp: the dispatcher: the usage text, the sorting of a command
// line's words, and what every command shares (the drive letters, the
// report lines on standard output, the exit status of each outcome).
#include "cli/cli.h"

#include "text/encoding.h"
#include "host/files.h"
#include "host/hostCalls.h"
#include "host/installation.h"
#include "host/runTimeError.h"
#include "text/textForm.h"
#include "figures/rules.h"
#include "text/sjis.h"
#include "keyword/counting.h"
#include "words/words.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace cli {

static constexpr const char UsageText[] =
    "usage: verdax [FILE]                                  the full-screen checker\n"
    "       verdax paragraphs FILE... [--sjis]             paragraph report\n"
    "       verdax endings FILE... [--sjis]                sentence-ending report\n"
    "       verdax lengths FILE... [--sjis]                sentence-length report\n"
    "       verdax kanji FILE... [--sjis]                  kanji usage-rate report\n"
    "       verdax kanji-list --grade N FILE -o OUT        kanji of grade N and above\n"
    "       verdax kanji-text --grade N FILE -o OUT        the whole text, those kanji marked\n"
    "       verdax count KEYWORD FILE... [--sjis]          occurrences per sentence\n"
    "       verdax count --keywords KEYFILE FILE... [--sjis]\n"
    "                                                      the same for every keyword\n"
    "       verdax count --word LEMMA FILE... [--sjis] [--dictionary DIR]\n"
    "                                                      a word in every inflected form\n"
    "       verdax examples KEYWORD FILE -o OUT [--half-width]\n"
    "       verdax examples --keywords KEYFILE FILE -o OUT [--half-width]\n"
    "       verdax summary FILE... [--grade N] [--keyword K]... [--long N]\n"
    "                      [--format table|csv|tsv|json] [-j N]\n"
    "                                                      one row of figures per file\n"
    "       verdax check FILE... [--rules ID,...|all] [--max-length N|none]\n"
    "                      [--style auto|plain|polite|none] [--max-grade N] [--max-commas N]\n"
    "                      [--max-kanji-run N] [--kanji-run-allow WORD]... [--max-same-ending N]\n"
    "                      [--format text|json|sarif] [--columns characters|bytes|utf16]\n"
    "                                                      findings as FILE:LINE:COLUMN: message [RULE]\n"
    "       verdax report FILE... [--grade N] [--long N] [--keyword K]... [-o OUT|DIR]\n"
    "                                                      a page to look at and print (HTML)\n"
    "       verdax words FILE... [--format table|csv|tsv|json] [--pos CLASS,...] [--min N]\n"
    "                      [--per-file] [--dictionary DIR] [-j N]\n"
    "                                                      the words, most frequent first\n"
    "       verdax lsp                                     the checker as a language server for editors\n"
    "\n"
    "Reports go to standard output as UTF-8; --sjis writes the bytes of the report\n"
    "file instead (Shift-JIS, CR LF). FILE, KEYFILE and OUT are paths, or DOS names\n"
    "when they start with a drive letter and a colon (b:essay.txt); \"-\" is standard\n"
    "input. The report commands take several FILEs, each report after its name.\n"
    "Texts are read as UTF-8, UTF-16 (with a byte-order mark) or Shift-JIS, with CR LF\n"
    "or LF lines, as each file shows; --encoding auto|sjis|utf-8 (or\n"
    "VERDAX_ENCODING) sets the encoding instead.\n"
    "A KEYWORD is read as one typed at the prompt: blanks around it are dropped, and\n"
    "double quotes keep commas and blanks (\"天気,雨\"). The kanji commands, summary,\n"
    "check and report take --grade-table 1989|2020, the grade allocation of 1989\n"
    "(the default) or of 2020; VERDAX_GRADE_TABLE sets it for them and for the\n"
    "full-screen checker.\n"
    "--format json gives the figures of paragraphs, endings, lengths, kanji and\n"
    "count as one JSON object on one line per file: JSON Lines, for jq -s or a\n"
    "reader line by line.\n"
    "\n"
    "summary reads every paragraph (the reports stop at 300) and N files at once\n"
    "(-j, the number of cores unless told); a file that cannot be read gives a\n"
    "row with its error and status 1. --long N counts the sentences longer than\n"
    "N characters (100), --grade N the kanji of grade N and above (grade codes 0\n"
    "and 7 above every grade), --keyword K each keyword's occurrences. The table\n"
    "is the default on a terminal, TSV elsewhere.\n"
    "check reads sentences as a reader does (quotations inside them, closing\n"
    "particles set aside) and runs its rules: length (over --max-length, 100),\n"
    "style (an ending of the other style), grade (kanji above --max-grade N),\n"
    "commas (over --max-commas 読点, 3), kanji-run (over --max-kanji-run kanji in\n"
    "a row, 6), same-ending (over --max-same-ending alike, 2), halfwidth-kana,\n"
    "brackets (unpaired in their line), mixed-marks (。 and ．, 、 and ，) and\n"
    "period (text after a line's last 。); --rules picks some, every one but grade\n"
    "runs by default. Status 0: nothing found, 1: findings, 2: usage error or a\n"
    "file that could not be read.\n"
    "Every command reads .verdax.toml from the first text's folder or the nearest\n"
    "above it (--config FILE names one, --no-config reads none); options beat it.\n"
    "Columns count characters, or with --columns bytes the bytes of the line in\n"
    "UTF-8 (as vim counts them) or utf16 its UTF-16 units; --format sarif gives\n"
    "SARIF 2.1.0 for code-scanning services.\n"
    "lsp serves the checker to editors over standard input and output (the\n"
    "Language Server Protocol); the README shows how to set up each editor.\n"
    "report writes one HTML page, all in one file: the figures of summary, charts,\n"
    "the text with each kanji coloured by its grade (bold from grade N on), the\n"
    "long sentences (over N characters, 100) and style breaks marked, and each\n"
    "keyword in context. It goes to standard output or OUT; with several files,\n"
    "or a directory DIR, DIR gets a page for each and index.html, a row for each.\n"
    "count --word 行く counts 行った, 行きます and 行かない too: every form of the\n"
    "word whose base form is LEMMA, as the word analyser reads the text.\n"
    "words lists the words of the FILEs together (of each with --per-file) with\n"
    "their base form, reading, part of speech and count, as the word analyser\n"
    "(MeCab) reads them; --pos 名詞,動詞 keeps those classes, --min N the words met\n"
    "N times or more. --dictionary DIR (or VERDAX_MECAB_DICTIONARY) names the\n"
    "MeCab dictionary; else MeCab's own configuration (mecabrc) does.\n";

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
  int (*Run)(const Arguments&, host::Drives&);
};

static constexpr Command Commands[] = {
    {"paragraphs", runParagraphs}, {"endings", runEndings},       {"lengths", runLengths},
    {"kanji", runKanji},           {"kanji-list", runKanjiList},  {"kanji-text", runKanjiText},
    {"count", runCount},           {"examples", runExamples},     {"summary", runSummary},
    {"check", runCheck},           {"report", runReport},         {"words", runWords},
    {"lsp", runLsp},
};

// The options that only some commands take, with the commands that take them.
struct OptionUse {
  std::string_view Option;
  std::string_view Commands;  // names between blanks
};
static constexpr OptionUse LimitedOptions[] = {
    {"--format", " paragraphs endings lengths kanji count summary check words "},
    {"--dictionary", " words count "},
    {"--word", " count "},
    {"-j", " summary words count "},
    {"--pos", " words "},
    {"--min", " words "},
    {"--per-file", " words "},
    {"--keyword", " summary report "},
    {"--long", " summary report "},
    {"--max-length", " check "},
    {"--style", " check "},
    {"--max-grade", " check "},
    {"--rules", " check "},
    {"--max-commas", " check "},
    {"--max-kanji-run", " check "},
    {"--kanji-run-allow", " check "},
    {"--max-same-ending", " check "},
    {"--columns", " check "},
    {"--stdio", " lsp "},
};

static void checkLimitedOption(std::string_view Name, std::string_view Option) {
  for (const OptionUse& Use : LimitedOptions)
    if (Use.Option == Option && Use.Commands.find(" " + std::string(Name) + " ") == std::string_view::npos)
      throw UsageError{"takes no " + std::string(Option)};
}

// The options that take one value, each kept in a field of its own; the
// first name is the one that messages give.
struct ValuedOption {
  const char* Name;
  const char* OtherName;
  std::optional<std::string> Arguments::*Field;
};
static constexpr ValuedOption ValuedOptions[] = {
    {"-o", "--output", &Arguments::Output},
    {"--grade", nullptr, &Arguments::Grade},
    {"--keywords", nullptr, &Arguments::KeywordFile},
    {"--grade-table", nullptr, &Arguments::GradeTable},
    {"--encoding", nullptr, &Arguments::Encoding},
    {"--format", nullptr, &Arguments::Format},
    {"--long", nullptr, &Arguments::Long},
    {"--max-length", nullptr, &Arguments::MaxLength},
    {"--style", nullptr, &Arguments::Style},
    {"--max-grade", nullptr, &Arguments::MaxGrade},
    {"-j", "--jobs", &Arguments::Jobs},
    {"--dictionary", nullptr, &Arguments::Dictionary},
    {"--pos", nullptr, &Arguments::Pos},
    {"--min", nullptr, &Arguments::Min},
    {"--rules", nullptr, &Arguments::Rules},
    {"--max-commas", nullptr, &Arguments::MaxCommas},
    {"--max-kanji-run", nullptr, &Arguments::MaxKanjiRun},
    {"--max-same-ending", nullptr, &Arguments::MaxSameEnding},
    {"--config", nullptr, &Arguments::Config},
    {"--word", nullptr, &Arguments::Word},
    {"--columns", nullptr, &Arguments::Columns},
};

static const ValuedOption* valuedOption(std::string_view Word) {
  for (const ValuedOption& Option : ValuedOptions)
    if (Word == Option.Name || (Option.OtherName && Word == Option.OtherName))
      return &Option;
  return nullptr;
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
    else if (Word == "--per-file")
      Args.PerFile = true;
    else if (Word == "--no-config")
      Args.NoConfig = true;
    else if (Word == "--stdio")
      Args.Stdio = true;
    else if (Word == "--keyword")
      Args.Keywords.push_back(value("--keyword"));
    else if (Word == "--kanji-run-allow")
      Args.KanjiRunAllow.push_back(value("--kanji-run-allow"));
    else if (const ValuedOption* Option = valuedOption(Word))
      Args.*(Option->Field) = value(Option->Name);
    else if (Word.size() > 2 && Word.starts_with("-j") && Word.find_first_not_of("0123456789", 2) == std::string_view::npos)
      Args.Jobs = std::string(Word.substr(2));
    else
      throw UsageError{"unknown option " + std::string(Word)};
  }
  if (Args.Config && Args.NoConfig)
    throw UsageError{"--config and --no-config do not go together"};
  return Args;
}

// The word that names the first text of a command: a keyword comes first
// for count and examples when no keyword file is given; nullopt when none
// is named (standard input).
static std::optional<std::string> firstTextWord(const Arguments& Args) {
  std::size_t First = 0;
  if ((Args.Command == "count" || Args.Command == "examples") && !Args.KeywordFile) First = 1;
  if (Args.Positional.size() <= First) return std::nullopt;
  return Args.Positional[First];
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
  if (!host::writeAll(Fd, Bytes))
    throw text::RunTimeError{host::errnoNumber(errno), "standard output", 0, errno};
}

// Whether standard output and standard error are terminals, where a control
// byte from a file must not go raw.
static bool isTerminal(int Fd) { return ::isatty(Fd) == 1; }

// A UTF-8 text made harmless for a terminal: control characters other than
// the line end show in caret form (ESC as ^[), as cat -v shows them.
static std::string harmless(std::string_view Utf8) {
  std::string Out;
  for (std::size_t I = 0; I < Utf8.size(); ++I) {
    unsigned char B = static_cast<unsigned char>(Utf8[I]);
    if (B == 0x7F) {
      Out += "^?";
    } else if (B < 0x20 && B != '\n') {
      Out += '^';
      Out += static_cast<char>(B + 0x40);
    } else if (B == 0xC2 && I + 1 < Utf8.size() && static_cast<unsigned char>(Utf8[I + 1]) < 0xA0) {
      Out += "M-^";  // a C1 control, U+0080-U+009F
      Out += static_cast<char>((static_cast<unsigned char>(Utf8[++I]) & 0x7F) + 0x40);
    } else {
      Out += static_cast<char>(B);
    }
  }
  return Out;
}

// Shift-JIS bytes made harmless for a terminal: control bytes other than CR
// and LF in caret form; every other byte stays.
static std::string harmlessSjis(std::string_view Sjis) {
  std::string Out;
  for (std::size_t I = 0; I < Sjis.size(); ++I) {
    unsigned char B = static_cast<unsigned char>(Sjis[I]);
    if (text::isLeadByte(B) && I + 1 < Sjis.size()) {
      Out += Sjis.substr(I++, 2);
    } else if ((B < 0x20 && B != '\r' && B != '\n') || B == 0x7F) {
      Out += '^';
      Out += static_cast<char>(B == 0x7F ? '?' : B + 0x40);
    } else {
      Out += static_cast<char>(B);
    }
  }
  return Out;
}

// A text of the program's in UTF-8, each foreign code as its character.
static std::string userText(const host::Drives& Disk, std::string_view Text, bool LfLines) {
  if (Disk.Foreign->Codes.empty() && !LfLines)
    return text::sjisToUtf8(Text);  // no table needed
  text::TextEncoder Encoder;
  Encoder.Form = {text::TextEncoding::Utf8, LfLines, 0};
  Encoder.Foreign = Disk.Foreign.get();
  std::string Out;
  text::encodeText(Encoder, Text, Out);
  text::finishEncoding(Encoder, Out);
  return Out;
}

std::string userName(const host::Drives& Disk, std::string_view Name) {
  return userText(Disk, Name, false);
}

void printRunTimeError(const host::Drives& Disk, std::string_view Command,
                       const text::RunTimeError& Error, std::string_view File) {
  std::string Message = Command.empty() ? "verdax: " : "verdax " + std::string(Command) + ": ";
  std::string_view Name = Error.File.empty() ? File : Error.File;
  if (!Name.empty())
    Message += userText(Disk, Name, false) + ": ";
  Message += userText(Disk, host::errorMessage(Error), false);
  // The words of error 70 speak only of writing: the host's own reason
  // follows them, for a text that cannot be read as for a file that cannot
  // be written.
  if (Error.Number == 70 && Error.HostError != 0)
    Message += std::string(": ") + std::strerror(Error.HostError);
  if (isTerminal(STDERR_FILENO))
    Message = harmless(Message);
  std::fprintf(stderr, "%s\n", Message.c_str());
}

// The nearest command to a word, by the edits that turn one into the other
// (a letter added, dropped, changed, or two swapped); none beyond two edits.
static std::optional<std::string_view> nearestCommand(std::string_view Word);
static bool namesExistingFile(int Argc, char** Argv);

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
    if (std::optional<std::string> Sample = host::installedSample())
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
    if (Argc > 2 && !namesExistingFile(Argc, Argv)) {
      // Words after an unknown one: a command mistyped, not a file name.
      std::string Said = "verdax: unknown command " + harmless(First);
      if (std::optional<std::string_view> Nearest = nearestCommand(First))
        Said += " (did you mean " + std::string(*Nearest) + "?)";
      std::fprintf(stderr, "%s\n(verdax --help tells more)\n", Said.c_str());
      return 2;
    }
    return std::nullopt;  // a file name for the full-screen program
  }
  for (int I = 2; I < Argc && std::string_view(Argv[I]) != "--"; ++I)
    if (std::string_view(Argv[I]) == "--help" || std::string_view(Argv[I]) == "-h") {
      std::fputs(UsageText, stdout);
      return 0;
    }
  host::Drives Disk;
  host::initDrives(Disk);
  try {
    Arguments Args = parseArguments(Found->Name, Argc, Argv);
    Args.Settings = settings::settingsFor(settings::textDirectory(firstTextWord(Args).value_or("-")),
                                          Args.Config, Args.NoConfig);
    Disk = batchDrives(Args);
    return Found->Run(Args, Disk);
  } catch (const UsageError& Error) {
    std::fprintf(stderr, "verdax %s: %s\n%s(verdax --help tells more)\n", Argv[1],
                 Error.Message.c_str(), commandUsage(Found->Name).c_str());
    return 2;
  } catch (const words::AnalyserError& Error) {
    std::fprintf(stderr, "verdax %s: %s\n", Argv[1], Error.Message.c_str());
    return 2;
  } catch (const settings::SettingsError& Error) {
    std::fprintf(stderr, "verdax %s: %s\n", Argv[1], harmless(Error.what()).c_str());
    return 2;
  } catch (const text::RunTimeError& Error) {
    printRunTimeError(Disk, Found->Name, Error);
    return 1;
  } catch (const std::bad_alloc&) {
    printRunTimeError(Disk, Found->Name, text::RunTimeError{text::OutOfMemory});
    return 1;
  }
}

static std::optional<std::string_view> nearestCommand(std::string_view Word) {
  std::optional<std::string_view> Best;
  std::size_t BestDistance = 3;
  for (const Command& Cmd : Commands) {
    std::size_t Distance = figures::editDistance(Word, Cmd.Name);
    if (Distance < BestDistance || (Cmd.Name.starts_with(Word) && Word.size() >= 3 && !Best)) {
      Best = Cmd.Name;
      BestDistance = std::min(Distance, BestDistance);
    }
  }
  return Best;
}

// Whether the words after the program's name, joined by blanks as a DOS
// command tail, name a file: then they are the full-screen program's file.
static bool namesExistingFile(int Argc, char** Argv) {
  std::string Tail;
  for (int I = 1; I < Argc; ++I)
    Tail += (I > 1 ? " " : "") + std::string(Argv[I]);
  struct stat Info;
  return ::stat(Tail.c_str(), &Info) == 0;
}

host::Drives batchDrives(const Arguments& Args) {
  host::Drives Disk;
  host::initDrives(Disk);
  std::optional<text::EncodingChoice> Option;
  if (Args.Encoding) {
    text::EncodingChoice Choice;
    if (!text::parseEncodingChoice(*Args.Encoding, Choice))
      throw UsageError{"--encoding takes auto, sjis or utf-8, not " + *Args.Encoding};
    Option = Choice;
  }
  Disk.Encoding = settings::chosenEncoding(Option, Args.Settings);
  return Disk;
}

// Whether a relative path is the host's to resolve: it names something, or
// something new in a directory that exists, or it climbs with "..", which
// DOS names cannot do past a drive's root.
static bool isHostsPath(std::string Path) {
  struct stat Info;
  if (::stat(Path.c_str(), &Info) == 0)
    return true;
  if (Path == ".." || Path.starts_with("../") || Path.find("/../") != std::string::npos ||
      Path.ends_with("/.."))
    return true;
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  std::size_t Slash = Path.find_last_of('/');
  return Slash != std::string::npos &&
         ::stat(Path.substr(0, Slash + 1).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

static bool isDosName(std::string_view Word) {
  return Word.size() >= 2 && Word[1] == ':' &&
         ((Word[0] >= 'A' && Word[0] <= 'Z') || (Word[0] >= 'a' && Word[0] <= 'z'));
}

std::string givenFile(host::Drives& Disk, const std::string& Word) {
  if (Word.empty())
    throw UsageError{"an empty name names no file"};
  if (isDosName(Word))
    return toProgramText(Word, "a DOS name");
  std::string Name = text::utf8ToProgramText(*Disk.Foreign, Word);
  if (Word == "-")
    host::nameStandardInput(Disk, Name);
  else if (Word[0] == '/' || isHostsPath(Word))
    host::nameHostPath(Disk, Name, Word);
  // Else a name that the host does not know as it is: the DOS rules look it
  // up on B:, without regard to case, as they always have (and report the
  // missing file or directory as DOS would).
  return Name;
}

std::string givenOutput(host::Drives& Disk, const std::string& Word) {
  if (Word == "-")
    throw UsageError{"OUT names a file to write; - is standard input"};
  return givenFile(Disk, Word);
}

std::vector<std::string> givenFiles(host::Drives& Disk, const std::vector<std::string>& Words) {
  std::vector<std::string> Files;
  for (const std::string& Word : Words)
    Files.push_back(givenFile(Disk, Word));
  if (Files.empty()) {
    if (isTerminal(STDIN_FILENO))
      throw UsageError{"needs a FILE (or a text on standard input)"};
    Files.push_back(givenFile(Disk, "-"));
  }
  return Files;
}

std::string toProgramText(host::Drives& Disk, const std::string& Utf8) {
  return text::utf8ToProgramText(*Disk.Foreign, Utf8);
}

std::string toProgramText(const std::string& Utf8, const char* What) {
  std::optional<std::string> Sjis = text::utf8ToSjis(Utf8);
  if (!Sjis)
    throw UsageError{std::string(What) + " has characters without a Shift-JIS form: " + Utf8};
  return *Sjis;
}

ReportOutput::ReportOutput(const host::Drives& Disk, bool Sjis, std::string Heading)
    : Disk(Disk), Sjis(Sjis), Heading(std::move(Heading)) {}

// Appends a line of the program's in the output's form. A foreign code in it
// (a keyword from a UTF-8 keyword file) is its character in UTF-8 and 〓 in
// Shift-JIS.
static void appendLine(ReportOutput& Out, std::string_view Line) {
  if (!Out.Disk.Foreign->Codes.empty()) {
    text::TextEncoder Encoder;
    Encoder.Form = {Out.Sjis ? text::TextEncoding::ShiftJis : text::TextEncoding::Utf8, false, 0};
    Encoder.Foreign = Out.Disk.Foreign.get();
    text::encodeText(Encoder, Line, Out.Pending);
    text::finishEncoding(Encoder, Out.Pending);
  } else if (Out.Sjis) {
    Out.Pending += Line;
  } else if (++Out.Lines > ReportOutput::TableLines) {
    // A long report goes through the program's own table of CP932, which
    // takes a few milliseconds to make: a short one, through the converter.
    text::appendUtf8(Out.Pending, Line);
  } else {
    Out.Pending += text::sjisToUtf8(Line);
  }
  Out.Pending += Out.Sjis ? "\r\n" : "\n";
}

// Writes what is pending; to a terminal, control bytes show harmlessly.
static void writePending(ReportOutput& Out) {
  if (isTerminal(STDOUT_FILENO))
    writeAll(STDOUT_FILENO, Out.Sjis ? harmlessSjis(Out.Pending) : harmless(Out.Pending));
  else
    writeAll(STDOUT_FILENO, Out.Pending);
  Out.Pending.clear();
  Out.Started = true;
}

// The heading goes before the first line.
static void putHeading(ReportOutput& Out) {
  if (Out.Headed)
    return;
  Out.Headed = true;
  Out.Pending.reserve((Out.Known ? 0 : ReportOutput::HeldBytes) + ReportOutput::WriteBytes);
  std::string_view Heading = Out.Heading;
  for (std::size_t End; (End = Heading.find("\r\n")) != std::string_view::npos;
       Heading.remove_prefix(End + 2))
    appendLine(Out, Heading.substr(0, End));
}

// Held back until the report is done, outgrows HeldBytes or has its text
// read, then written as it grows.
static void writeWhenDue(ReportOutput& Out) {
  if (Out.Pending.size() >= (Out.Started || Out.Known ? ReportOutput::WriteBytes : ReportOutput::HeldBytes))
    writePending(Out);
}

void ReportOutput::putLine(std::string_view Line) {
  putHeading(*this);
  appendLine(*this, Line);
  writeWhenDue(*this);
}

void ReportOutput::textRead() {
  Known = true;
}

std::string ReportOutput::formOf(std::string_view Text) const {
  if (Sjis) return std::string(Text);
  std::string Form;
  text::appendUtf8(Form, Text);
  return Form;
}

void ReportOutput::putFormedLine(std::string_view Line) {
  putHeading(*this);
  Pending += Line;
  Pending += Sjis ? "\r\n" : "\n";
  writeWhenDue(*this);
}

void ReportOutput::finish() {
  putHeading(*this);  // a report of no lines still has its heading
  writePending(*this);
}

void putReportLines(ReportOutput& Out, const output::ReportBuffer& Report) {
  output::putReportLines(Report, Out);
}

void printReportLines(const host::Drives& Disk, const output::ReportBuffer& Report, bool Sjis) {
  ReportOutput Out(Disk, Sjis);
  putReportLines(Out, Report);
  Out.finish();
}

std::string fileHeading(const std::string& File, bool First) {
  return std::string(First ? "" : "\r\n") + "==> " + File + " <==\r\n";
}

} // namespace cli
