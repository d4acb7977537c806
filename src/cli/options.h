// cli/options.h: the words of a command line, sorted into what the commands take:
// which options a command takes, which of them take a value, the values
// checked as numbers and formats.
#pragma once
#include "host/drives.h"
#include "settings/settings.h"

#include <cstdint>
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
  std::optional<std::string> ReaderGrade;  // --reader-grade N
  bool FirstOnly = false;                  // --first-only (ruby)
  std::optional<std::string> Config;       // --config FILE
  bool NoConfig = false;                   // --no-config
  /// What the configuration file of the run sets: the file that --config
  /// names, none with --no-config, else the one found from the directory
  /// of the first text named (the working directory for standard input).
  settings::Settings Settings;
  std::optional<std::string> Word;         // --word LEMMA (count, examples)
  std::optional<std::string> Sort;         // --sort left|right|position (examples)
  std::optional<std::string> Columns;      // --columns characters|bytes|utf16
  std::optional<std::string> MaxInput;     // --max-input SIZE (standard input held in memory)
  bool Stdio = false;                      // --stdio (lsp: the only transport, as clients ask for it)
  std::optional<bool> Markdown;            // --markdown (true), --no-markdown (false)
};

/// A command line that does not fit its command; exits with status 2.
struct UsageError {
  std::string Message;
};

/// Sorts the words after the command name into options and positional
/// words; UsageError for an option unknown, not the command's, or without
/// its value.
Arguments parseArguments(std::string_view Name, int Argc, char** Argv);
/// The word that names the first text of a command: a keyword comes first
/// for count and examples when no keyword file is given; nullopt when none
/// is named (standard input).
std::optional<std::string> firstTextWord(const Arguments& Args);
/// The value of a whole-number option between two bounds; UsageError else.
long long wholeNumber(const std::string& Text, const char* Option, long long Lowest, long long Highest);
/// The value of a size option: bytes, or KiB, MiB, GiB or TiB with a K, M,
/// G or T after the number (512M, 1G, 2GiB); UsageError for none or 0.
std::uint64_t byteCount(const std::string& Text, const char* Option);
/// The one item of a keyword as the menu's prompt reads it (blanks around it
/// dropped, double quotes keeping commas and blanks), in the program's form:
/// a character without a Shift-JIS form gets the code the texts give it. A
/// UsageError for a keyword of two items or of none.
std::string keywordItem(host::Drives& Disk, const std::string& Utf8);
/// True for --format json; UsageError for a format other than the report's
/// own ("report") and json, and for json with --sjis.
bool reportAsJson(const Arguments& Args);

} // namespace cli
