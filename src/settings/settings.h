// settings/settings.h: what the user sets outside the command line, read in
// one place: the configuration file .verdax.toml (found from a text's
// directory upward, as editors find .editorconfig) and the environment
// settings VERDAX_ENCODING and VERDAX_GRADE_TABLE. The front ends lay the
// command line's options over what these give: an option beats the
// environment, which beats the file.
//
// A new key takes a field here and a row in the table of keys of
// settings.cpp, which reads, checks and stores it; the man page lists it.
//
// The folder settings/: this file and settings.cpp, the one place where
// those settings are parsed.
#pragma once
#include "text/textForm.h"
#include "figures/check.h"
#include "kanji/gradeTable.h"

#include <optional>
#include <string>
#include <vector>

namespace settings {

/// The name of the configuration file.
inline constexpr const char* ConfigName = ".verdax.toml";

/// The top of a threshold that has none: far past any text's figures.
inline constexpr long long NoUpperBound = 1LL << 40;

/// A setting that cannot be used: a file that cannot be read or parsed, an
/// unknown key, a wrong type or a bad value; or an environment setting of a
/// bad value (File the variable's name, Line 0). A usage error, status 2.
struct SettingsError {
  std::string File;
  long Line = 0;      // 0 when the error is of no one line
  std::string Key;    // "check.max_commas", "" for none
  std::string Message;
  /// "FILE:LINE: KEY: MESSAGE", the parts that are known.
  std::string what() const;
};

/// What the [check] table sets; each unset key is nullopt.
struct CheckSettings {
  std::optional<figures::RuleSet> Rules;
  std::string RulesList;               // the list as written, which tells "grade" from "all"
  std::optional<long long> MaxLength;  // 0: no length rule
  std::optional<std::string> Style;    // "auto", "plain", "polite", "none"
  std::optional<int> MaxGrade;
  std::optional<long long> MaxCommas;
  std::optional<long long> MaxKanjiRun;
  std::optional<std::vector<std::string>> KanjiRunAllow;  // UTF-8
  std::optional<long long> MaxSameEnding;
};

/// What the [summary] table sets.
struct SummarySettings {
  std::optional<long long> Long;
  std::optional<int> Grade;
};

/// What a configuration file sets.
struct Settings {
  std::string File;  // the file read, "" for none
  std::optional<kanji::GradeTableKind> GradeTable;
  std::optional<text::EncodingChoice> Encoding;
  std::optional<int> ReaderGrade;  // reader_grade: the grade of the class that reads the texts
  std::optional<std::string> Dictionary;  // the word analyser's, as written
  CheckSettings Check;
  SummarySettings Summary;
};

/// The reader's grade by which the checker flags the first of each kanji
/// above it: reader_grade, unless [check] sets a max_grade of its own, which
/// flags every occurrence.
std::optional<int> checkReaderGrade(const Settings& File);

/// The configuration file that holds for a text in Directory (a host path):
/// .verdax.toml in that directory, else in the nearest directory above it,
/// up to the root; nullopt when there is none.
std::optional<std::string> findConfigFile(const std::string& Directory);
/// The directory whose configuration file holds for a text named on the
/// command line: the directory of a host path; the working directory for
/// standard input ("-") and for a DOS name (b:essay.txt).
std::string textDirectory(const std::string& Word);

/// Reads a configuration file; SettingsError for anything in it that cannot
/// be used, and then nothing of it holds.
Settings readConfigFile(const std::string& Path);
/// The same for a file's text, named Path in its errors.
Settings parseConfig(std::string_view Text, const std::string& Path);

/// The settings for a text: Config when given (--config FILE), none when
/// NoConfig (--no-config), else the file found from Directory upward.
Settings settingsFor(const std::string& Directory, const std::optional<std::string>& Config, bool NoConfig);

/// VERDAX_ENCODING: nullopt when unset or empty; SettingsError for a value
/// that names no encoding.
std::optional<text::EncodingChoice> environmentEncoding();
/// VERDAX_GRADE_TABLE, in the same way.
std::optional<kanji::GradeTableKind> environmentGradeTable();

/// The encoding a text is read in: Option (already parsed) beats the
/// environment, which beats the file; Auto when none sets it.
text::EncodingChoice chosenEncoding(const std::optional<text::EncodingChoice>& Option,
                                       const Settings& File);
/// The grade table, in the same way; 1989 when none sets it.
kanji::GradeTableKind chosenGradeTable(const std::optional<kanji::GradeTableKind>& Option,
                                       const Settings& File);

/// The word analyser's dictionary directory: Option (--dictionary) beats
/// VERDAX_MECAB_DICTIONARY, which beats the file's dictionary (a relative
/// one is taken from the file's directory); "" when none names one, for
/// MeCab's own configuration.
std::string chosenDictionary(const std::optional<std::string>& Option, const Settings& File);

/// The checker's options: those Given (the command line's) beat those of
/// the file, which beat the defaults. Without --rules or rules, every rule
/// on by default runs, and the grade rule too when a grade is given; the
/// grade rule named without a grade is an error (nullopt, what is wrong in
/// Error), and "all" then leaves it out. A max_length of 0 and a style of
/// "none" turn their rules off. The allowed words go into the program's
/// text through Foreign.
std::optional<figures::CheckOptions> checkOptions(const CheckSettings& Given, const Settings& File,
                                                  text::ForeignCharacters& Foreign, std::string& Error);

/// The style of a [check] style or --style value; nullopt for "none"; false
/// from Known for a word that names none.
bool parseStyle(std::string_view Word, std::optional<figures::StyleChoice>& Style);

} // namespace settings
