// settings/settings.cpp: the configuration file is parsed by toml++, then
// each key is read by the row of its table that names it: a key that no
// row names, a value of another type or out of its range stops the reading
// with the file, the line and the key.
#include "settings/settings.h"

#include "text/encoding.h"
#include "host/files.h"
#include "host/language.h"

#include <toml++/toml.h>

#include <cstdlib>
#include <functional>
#include <span>

namespace settings {

std::string SettingsError::what() const {
  if (File.empty()) return Key.empty() ? Message : Key + " " + Message;  // an environment setting
  std::string Said = File;
  if (Line > 0) Said += ":" + std::to_string(Line);
  if (!Key.empty()) Said += (Said.empty() ? "" : ": ") + Key;
  return Said + (Said.empty() ? "" : ": ") + Message;
}

namespace {

// Reads a key's value into the settings; throws what is wrong with it as a
// message, which the caller places.
struct BadValue {
  std::string Message;
};

using Reader = void (*)(const toml::node&, Settings&);

// One row for each key the file may hold. Key lookup, table names and spelling hints come from
// these rows, so a new row makes its key and its table known.
struct Key {
  std::string_view Table;  // "" for the top level
  std::string_view Name;
  Reader Read;
};

// Both bounds are allowed values. value_exact takes a TOML integer alone, so 3.0 and "3" are
// refused, not converted. The callers that cast to int pass an upper bound of 6 or 7, so the cast
// loses nothing.
long long integer(const toml::node& Node, long long Lowest, long long Highest) {
  const std::optional<std::int64_t> Value = Node.value_exact<std::int64_t>();
  // A bound far past any text's figures is no help to the reader of the message.
  const bool Unbounded = Highest >= NoUpperBound;
  if (!Node.is_integer() || !Value) {
    if (Unbounded) throw BadValue{host::trf("takes a whole number, %s or more", {std::to_string(Lowest)})};
    throw BadValue{host::trf("takes a whole number from %s to %s", {std::to_string(Lowest), std::to_string(Highest)})};
  }
  if (*Value < Lowest || *Value > Highest) {
    if (Unbounded)
      throw BadValue{host::trf("takes a whole number, %s or more, not %s", {std::to_string(Lowest), std::to_string(*Value)})};
    throw BadValue{host::trf("takes a whole number from %s to %s, not %s",
                             {std::to_string(Lowest), std::to_string(Highest), std::to_string(*Value)})};
  }
  return *Value;
}

std::string string(const toml::node& Node, std::string_view What) {
  if (!Node.is_string()) throw BadValue{host::trf("takes %s in double quotes", {What})};
  return std::string(*Node.value<std::string_view>());
}

std::vector<std::string> strings(const toml::node& Node, std::string_view What) {
  const toml::array* Array = Node.as_array();
  if (!Array) throw BadValue{host::trf("takes a list of %s, as [\"...\", \"...\"]", {What})};
  std::vector<std::string> Items;
  for (const toml::node& Item : *Array) {
    if (!Item.is_string()) throw BadValue{host::trf("takes a list of %s in double quotes", {What})};
    Items.emplace_back(*Item.value<std::string_view>());
  }
  return Items;
}

// Rules: a list of ids, or one string of ids between commas, or "all".
void readRules(const toml::node& Node, Settings& S) {
  // A list is joined with commas, ["a", "b"] giving "a,b", so that both forms go through the same
  // parser.
  std::string List;
  if (Node.is_string()) {
    List = *Node.value<std::string>();
  } else {
    for (const std::string& Id : strings(Node, host::tr("rule ids")))
      List += (List.empty() ? "" : ",") + Id;
  }
  std::string Error;
  std::optional<figures::RuleSet> Rules = figures::parseRuleList(List, Error);
  if (!Rules) throw BadValue{Error};
  S.Check.Rules = *Rules;
  // The text is kept beside the set because the set alone cannot tell whether the grade rule was
  // named or came in through "all"; checkOptions treats the two differently.
  S.Check.RulesList = List;
}


// clang-format off
constexpr Key Keys[] = {
    {"", "grade_table", [](const toml::node& N, Settings& S) {
       std::string Name = N.is_integer() ? std::to_string(*N.value<std::int64_t>()) : string(N, host::tr("1989 or 2020"));
       S.GradeTable = kanji::gradeTableKind(Name);
       if (!S.GradeTable) throw BadValue{host::trf("takes 1989 or 2020, not %s", {Name})};
     }},
    {"", "encoding", [](const toml::node& N, Settings& S) {
       const std::string Name = string(N, host::tr("\"auto\", \"sjis\" or \"utf-8\""));
       text::EncodingChoice Choice;
       if (!text::parseEncodingChoice(Name, Choice)) throw BadValue{host::trf("takes \"auto\", \"sjis\" or \"utf-8\", not %s", {Name})};
       S.Encoding = Choice;
     }},
    {"", "reader_grade", [](const toml::node& N, Settings& S) { S.ReaderGrade = static_cast<int>(integer(N, 0, 6)); }},
    {"", "dictionary", [](const toml::node& N, Settings& S) {
       S.Dictionary = string(N, "the directory of a MeCab dictionary");
       if (S.Dictionary->empty()) throw BadValue{"takes the directory of a MeCab dictionary, not \"\""};
     }},
    {"check", "rules", readRules},
    {"check", "max_length", [](const toml::node& N, Settings& S) {
       // "none" is stored as 0, which the lower bound of 1 keeps a written number from reaching;
       // checkOptions drops the length rule on 0.
       if (N.is_string() && *N.value<std::string_view>() == "none") S.Check.MaxLength = 0;
       else S.Check.MaxLength = integer(N, 1, NoUpperBound);
     }},
    {"check", "style", [](const toml::node& N, Settings& S) {
       // The word itself is stored, and parsed here just to check it. checkOptions parses it
       // again: an emptied StyleChoice would not tell "none" from a key that is not set.
       S.Check.Style = string(N, host::tr("\"auto\", \"plain\", \"polite\" or \"none\""));
       std::optional<figures::StyleChoice> Style;
       if (!parseStyle(*S.Check.Style, Style)) throw BadValue{host::trf("takes \"auto\", \"plain\", \"polite\" or \"none\", not %s", {*S.Check.Style})};
     }},
    {"check", "max_grade", [](const toml::node& N, Settings& S) { S.Check.MaxGrade = static_cast<int>(integer(N, 0, 6)); }},
    {"check", "max_commas", [](const toml::node& N, Settings& S) { S.Check.MaxCommas = integer(N, 0, NoUpperBound); }},
    {"check", "max_kanji_run", [](const toml::node& N, Settings& S) { S.Check.MaxKanjiRun = integer(N, 1, NoUpperBound); }},
    {"check", "kanji_run_allow", [](const toml::node& N, Settings& S) { S.Check.KanjiRunAllow = strings(N, host::tr("words")); }},
    {"check", "max_same_ending", [](const toml::node& N, Settings& S) { S.Check.MaxSameEnding = integer(N, 1, NoUpperBound); }},
    {"summary", "long", [](const toml::node& N, Settings& S) { S.Summary.Long = integer(N, 0, NoUpperBound); }},
    {"summary", "grade", [](const toml::node& N, Settings& S) { S.Summary.Grade = static_cast<int>(integer(N, 1, 7)); }},
};
// clang-format on

bool isTable(std::string_view Name) {
  for (const Key& K : Keys)
    if (!K.Table.empty() && K.Table == Name) return true;
  return false;
}

const Key* findKey(std::string_view Table, std::string_view Name) {
  for (const Key& K : Keys)
    if (K.Table == Table && K.Name == Name) return &K;
  return nullptr;
}

// The key nearest to a misspelt one, of the same table.
std::optional<std::string_view> nearestKey(std::string_view Table, std::string_view Name) {
  std::optional<std::string_view> Best;
  // Starting at 3 lets through distances up to 2; a key further off gives no suggestion. The
  // strict comparison keeps the earlier row on a tie.
  std::size_t BestDistance = 3;
  for (const Key& K : Keys) {
    if (K.Table != Table) continue;
    const std::size_t Distance = figures::editDistance(Name, K.Name);
    if (Distance < BestDistance) Best = K.Name, BestDistance = Distance;
  }
  // A misspelt [table] header arrives here as a top-level name, so table names compete too, and
  // win when strictly nearer than the best key.
  if (Table.empty())
    for (const Key& K : Keys)
      if (!K.Table.empty() && figures::editDistance(Name, K.Table) < BestDistance)
        Best = K.Table, BestDistance = figures::editDistance(Name, K.Table);
  return Best;
}

long lineOf(const toml::source_region& Where) { return static_cast<long>(Where.begin.line); }

// Goes down one level at most: inside a named table isTable is not asked, so a table nested there
// is looked up as an ordinary key. toml++ keeps keys sorted by name, so of two mistakes the one
// reported need not be the one higher up in the file.
void readTable(const toml::table& Table, std::string_view TableName, const std::string& Path, Settings& S) {
  for (auto&& [Name, Node] : Table) {
    const std::string Dotted = TableName.empty() ? std::string(Name.str())
                                                 : std::string(TableName) + "." + std::string(Name.str());
    if (TableName.empty() && isTable(Name.str())) {
      const toml::table* Inner = Node.as_table();
      if (!Inner) throw SettingsError{Path, lineOf(Name.source()), Dotted, host::trf("is a table: [%s]", {Dotted})};
      readTable(*Inner, Name.str(), Path, S);
      continue;
    }
    const Key* K = findKey(TableName, Name.str());
    if (!K) {
      std::optional<std::string_view> Nearest = nearestKey(TableName, Name.str());
      std::string Message = Nearest ? host::trf("no such key (did you mean %s?)", {*Nearest}) : host::tr("no such key");
      throw SettingsError{Path, lineOf(Name.source()), Dotted, Message};
    }
    // The readers know neither file nor line. The place is added here: the value's line, or the
    // key's when the value has none.
    try {
      K->Read(Node, S);
    } catch (const BadValue& Bad) {
      throw SettingsError{Path, lineOf(Node.source()) ? lineOf(Node.source()) : lineOf(Name.source()), Dotted,
                          Bad.Message};
    }
  }
}

// Whether a list of rules names the grade rule itself, not through "all".
bool namesGrade(std::string_view List) {
  for (std::size_t Start = 0; Start <= List.size();) {
    // find gives npos after the last comma, and min turns that into the end of the list; Start
    // then passes the size and the loop ends. In "x, grade" the second pass starts at 2 and trims
    // " grade" to "grade".
    const std::size_t End = std::min(List.find(',', Start), List.size());
    std::string_view Id = List.substr(Start, End - Start);
    while (!Id.empty() && Id.front() == ' ') Id.remove_prefix(1);
    while (!Id.empty() && Id.back() == ' ') Id.remove_suffix(1);
    if (Id == "grade") return true;
    Start = End + 1;
  }
  return false;
}

} // namespace

// A max_grade in the file, 0 included, puts reader_grade out of use for a check: the result is
// then empty.
std::optional<int> checkReaderGrade(const Settings& File) {
  return File.Check.MaxGrade ? std::nullopt : File.ReaderGrade;
}

// Each setting comes from Given first, then from the file, and otherwise keeps the default of
// CheckOptions. The rule set is settled first because a length of 0 and the style "none" remove
// their rules from it afterwards, even where the list names them. An empty result comes with Error
// filled in.
std::optional<figures::CheckOptions> checkOptions(const CheckSettings& Given, const Settings& File,
                                                  text::ForeignCharacters& Foreign, std::string& Error) {
  using figures::RuleKind;
  const CheckSettings& Set = File.Check;
  figures::CheckOptions Options;
  const std::optional<int> MaxGrade = Given.MaxGrade ? Given.MaxGrade : Set.MaxGrade;
  // One list is used whole, not merged with the other, and RulesList has to come from the same
  // side as Rules.
  const CheckSettings* Listed = Given.Rules ? &Given : Set.Rules ? &Set : nullptr;
  if (Listed) {
    Options.Rules = *Listed->Rules;
    if (figures::has(Options.Rules, RuleKind::Grade) && !MaxGrade) {
      // Asked for by name, the grade rule without a grade is an error; brought in by "all" it is
      // dropped quietly, so that "all" works without a grade.
      if (namesGrade(Listed->RulesList)) {
        Error = host::tr("the grade rule needs a grade: --max-grade N, or max_grade in [check]");
        return std::nullopt;
      }
      Options.Rules.reset(static_cast<std::size_t>(RuleKind::Grade));
    }
  } else if (MaxGrade) {
    // With no list, a grade alone turns the rule on; a list that leaves the rule out is respected.
    figures::add(Options.Rules, RuleKind::Grade);
  }
  if (MaxGrade) Options.MaxGrade = *MaxGrade;

  const std::optional<long long> MaxLength = Given.MaxLength ? Given.MaxLength : Set.MaxLength;
  if (MaxLength == 0) Options.Rules.reset(static_cast<std::size_t>(RuleKind::Length));
  else if (MaxLength) Options.MaxLength = *MaxLength;

  if (const std::optional<std::string>& Style = Given.Style ? Given.Style : Set.Style) {
    std::optional<figures::StyleChoice> Choice;
    // An empty Choice counts as "none" below, and an unknown word leaves it empty too, so a word
    // in Given should have passed parseStyle already, as the file's has.
    parseStyle(*Style, Choice);
    if (Choice) Options.Style = *Choice;
    else Options.Rules.reset(static_cast<std::size_t>(RuleKind::Style));
  }
  Options.MaxCommas = Given.MaxCommas.value_or(Set.MaxCommas.value_or(Options.MaxCommas));
  Options.MaxKanjiRun = Given.MaxKanjiRun.value_or(Set.MaxKanjiRun.value_or(Options.MaxKanjiRun));
  Options.MaxSameEnding = Given.MaxSameEnding.value_or(Set.MaxSameEnding.value_or(Options.MaxSameEnding));
  for (const std::string& Word : Given.KanjiRunAllow ? *Given.KanjiRunAllow
                                 : Set.KanjiRunAllow ? *Set.KanjiRunAllow
                                                     : std::vector<std::string>{})
    Options.KanjiRunAllow.push_back(text::utf8ToProgramText(Foreign, Word));
  return Options;
}

// The result says whether the word is known; true with an emptied Style means "none". On false,
// Style is left as it was.
bool parseStyle(std::string_view Word, std::optional<figures::StyleChoice>& Style) {
  if (Word == "auto") Style = figures::StyleChoice::Auto;
  else if (Word == "plain") Style = figures::StyleChoice::Plain;
  else if (Word == "polite") Style = figures::StyleChoice::Polite;
  else if (Word == "none") Style.reset();
  else return false;
  return true;
}

Settings parseConfig(std::string_view Text, const std::string& Path) {
  Settings S;
  // Kept so that chosenDictionary can resolve a relative directory against the file's own place.
  S.File = Path;
  toml::table Root;
  try {
    Root = toml::parse(Text, Path);
  } catch (const toml::parse_error& Error) {
    throw SettingsError{Path, lineOf(Error.source()), "", std::string(Error.description())};
  }
  readTable(Root, "", Path, S);
  return S;
}

Settings readConfigFile(const std::string& Path) {
  std::string Text;
  if (std::optional<std::string> Error = host::readSmallFile(Path, Text))
    throw SettingsError{Path, 0, "", *Error};
  return parseConfig(Text, Path);
}

std::optional<std::string> findConfigFile(const std::string& Directory) {
  return host::findFileAbove(Directory, ConfigName);
}

// docs/a.txt gives docs, /a.txt gives /, and a plain a.txt gives the current directory. So do "-",
// an empty word and a name with a drive letter, as b:essay.txt, even when slashes follow the
// colon.
std::string textDirectory(const std::string& Word) {
  const bool DosName = Word.size() >= 2 && Word[1] == ':' &&
                       ((Word[0] >= 'A' && Word[0] <= 'Z') || (Word[0] >= 'a' && Word[0] <= 'z'));
  if (Word.empty() || Word == "-" || DosName) return ".";
  const std::size_t Slash = Word.find_last_of('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Word.substr(0, Slash);
}

// NoConfig wins over Config. A file named by Config must be readable, or readConfigFile throws;
// finding none in the search is no error and gives empty settings.
Settings settingsFor(const std::string& Directory, const std::optional<std::string>& Config, bool NoConfig) {
  if (NoConfig) return {};
  if (Config) return readConfigFile(*Config);
  if (std::optional<std::string> Found = findConfigFile(Directory)) return readConfigFile(*Found);
  return {};
}

// A variable set to nothing counts as unset. A bad value throws with no file and no key, so what()
// gives the message alone.
std::optional<text::EncodingChoice> environmentEncoding() {
  const char* Value = std::getenv("VERDAX_ENCODING");
  if (!Value || !*Value) return std::nullopt;
  text::EncodingChoice Choice;
  if (!text::parseEncodingChoice(Value, Choice))
    throw SettingsError{"", 0, "", host::trf("VERDAX_ENCODING takes auto, sjis or utf-8, not %s", {Value})};
  return Choice;
}

std::optional<kanji::GradeTableKind> environmentGradeTable() {
  const char* Value = std::getenv("VERDAX_GRADE_TABLE");
  if (!Value || !*Value) return std::nullopt;
  if (std::optional<kanji::GradeTableKind> Kind = kanji::gradeTableKind(Value)) return Kind;
  throw SettingsError{"", 0, "", host::trf("VERDAX_GRADE_TABLE takes 1989 or 2020, not %s", {Value})};
}

// The first that is set wins: option, environment, file, then Auto. With an option the environment
// is not read, so a bad value there goes unnoticed.
text::EncodingChoice chosenEncoding(const std::optional<text::EncodingChoice>& Option,
                                       const Settings& File) {
  if (Option) return *Option;
  if (std::optional<text::EncodingChoice> Environment = environmentEncoding()) return *Environment;
  return File.Encoding.value_or(text::EncodingChoice::Auto);
}

kanji::GradeTableKind chosenGradeTable(const std::optional<kanji::GradeTableKind>& Option,
                                       const Settings& File) {
  if (Option) return *Option;
  if (std::optional<kanji::GradeTableKind> Environment = environmentGradeTable()) return *Environment;
  return File.GradeTable.value_or(kanji::GradeTableKind::Year1989);
}

// Option and environment come back as written, and "" means that no dictionary is set.
std::string chosenDictionary(const std::optional<std::string>& Option, const Settings& File) {
  if (Option) return *Option;
  if (const char* Value = std::getenv("VERDAX_MECAB_DICTIONARY"); Value && *Value) return Value;
  if (!File.Dictionary) return {};
  if (File.Dictionary->starts_with('/') || File.File.empty()) return *File.Dictionary;
  // A relative name counts from the configuration file's directory: /home/conf/a.toml with dic
  // gives /home/conf/dic. Slash + 1 keeps the slash; a path without one leaves the name as it is.
  const std::size_t Slash = File.File.rfind('/');
  return (Slash == std::string::npos ? std::string() : File.File.substr(0, Slash + 1)) + *File.Dictionary;
}

} // namespace settings
