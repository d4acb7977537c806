// cli/options.cpp: the options of each command, the values they take, checked.
#include "cli/options.h"

#include "cli/naming.h"
#include "figures/rules.h"
#include "settings/settings.h"
#include "keyword/counting.h"
#include "host/language.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace cli {

// The options that only some commands take, with the commands that take them.
struct OptionUse {
  std::string_view Option;
  std::string_view Commands;  // names between blanks
};
static constexpr OptionUse LimitedOptions[] = {
    {"--format", " paragraphs endings lengths kanji count summary check words "},
    {"--dictionary", " words count examples summary report ruby check lsp "},
    {"--word", " count examples "},
    {"--sort", " examples "},
    {"-j", " summary words count examples check kanji-list kanji-text "},
    {"--pos", " words "},
    {"--min", " words "},
    {"--per-file", " words "},
    {"--reader-grade", " summary check report ruby "},
    {"--first-only", " ruby "},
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
    {"--markdown", " check summary report "},
    {"--no-markdown", " check summary report "},
};

static void checkLimitedOption(std::string_view Name, std::string_view Option) {
  for (const OptionUse& Use : LimitedOptions)
    if (Use.Option == Option && Use.Commands.find(" " + std::string(Name) + " ") == std::string_view::npos)
      throw UsageError{host::trf("takes no %s", {Option})};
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
    {"--reader-grade", nullptr, &Arguments::ReaderGrade},
    {"--config", nullptr, &Arguments::Config},
    {"--word", nullptr, &Arguments::Word},
    {"--sort", nullptr, &Arguments::Sort},
    {"--columns", nullptr, &Arguments::Columns},
    {"--max-input", nullptr, &Arguments::MaxInput},
};

static const ValuedOption* valuedOption(std::string_view Word) {
  for (const ValuedOption& Option : ValuedOptions)
    if (Word == Option.Name || (Option.OtherName && Word == Option.OtherName))
      return &Option;
  return nullptr;
}

// The options that take no value, or one value each time they are given: with
// ValuedOptions, every option a misspelt one may have meant.
static constexpr const char* OtherOptions[] = {
    "--sjis", "--half-width", "--per-file", "--first-only", "--no-config", "--stdio",
    "--markdown", "--no-markdown", "--keyword", "--kanji-run-allow",
};

// The long option of command Name nearest to a misspelt one, within two edits.
static std::optional<std::string_view> nearestOption(std::string_view Name, std::string_view Word) {
  std::optional<std::string_view> Best;
  std::size_t BestDistance = 3;
  auto consider = [&](std::string_view Option) {
    if (!Option.starts_with("--"))
      return;
    for (const OptionUse& Use : LimitedOptions)
      if (Use.Option == Option && Use.Commands.find(" " + std::string(Name) + " ") == std::string_view::npos)
        return;
    if (const std::size_t Distance = figures::editDistance(Word, Option); Distance < BestDistance) {
      Best = Option;
      BestDistance = Distance;
    }
  };
  for (const ValuedOption& Option : ValuedOptions) {
    consider(Option.Name);
    if (Option.OtherName) consider(Option.OtherName);
  }
  for (const char* Option : OtherOptions) consider(Option);
  return Best;
}

Arguments parseArguments(std::string_view Name, int Argc, char** Argv) {
  Arguments Args;
  Args.Command = Name;
  bool OptionsEnded = false;
  for (int I = 2; I < Argc; ++I) {
    std::string_view Word = Argv[I];
    if (OptionsEnded || Word.empty() || Word[0] != '-' || Word == "-") {
      Args.Positional.emplace_back(Word);
      continue;
    }
    // A long option's value may be joined to it with "=", as GNU programs
    // take it: --format=csv, --max-length=80.
    std::optional<std::string_view> Joined;
    if (const std::size_t Equals = Word.find('='); Word.starts_with("--") && Equals != std::string_view::npos && Equals > 2) {
      Joined = Word.substr(Equals + 1);
      Word = Word.substr(0, Equals);
    }
    bool ValueTaken = false;
    auto value = [&](const char* Option) {
      ValueTaken = true;
      if (Joined) return std::string(*Joined);
      if (I + 1 >= Argc)
        throw UsageError{host::trf("%s needs a value", {Option})};
      return std::string(Argv[++I]);
    };
    checkLimitedOption(Name, Word == "--jobs" || (Word.starts_with("-j") && Word.size() > 2) ? "-j" : Word);
    if (Word == "--")
      OptionsEnded = true;
    else if (Word == "--sjis")
      Args.Sjis = true;
    else if (Word == "--half-width")
      Args.HalfWidth = true;
    else if (Word == "--per-file")
      Args.PerFile = true;
    else if (Word == "--first-only")
      Args.FirstOnly = true;
    else if (Word == "--no-config")
      Args.NoConfig = true;
    else if (Word == "--stdio")
      Args.Stdio = true;
    else if (Word == "--markdown" || Word == "--no-markdown")
      Args.Markdown = Word == "--markdown";
    else if (Word == "--keyword")
      Args.Keywords.push_back(value("--keyword"));
    else if (Word == "--kanji-run-allow")
      Args.KanjiRunAllow.push_back(value("--kanji-run-allow"));
    else if (const ValuedOption* Option = valuedOption(Word))
      Args.*(Option->Field) = value(Option->Name);
    else if (Word.size() > 2 && Word.starts_with("-j") && Word.find_first_not_of("0123456789", 2) == std::string_view::npos)
      Args.Jobs = std::string(Word.substr(2));
    else if (std::optional<std::string_view> Nearest = nearestOption(Name, Word))
      throw UsageError{host::trf("unknown option %s (did you mean %s?)", {Word, *Nearest})};
    else
      throw UsageError{host::trf("unknown option %s", {Word})};
    if (Joined && !ValueTaken)
      throw UsageError{host::trf("%s takes no value", {Word})};
  }
  if (Args.Config && Args.NoConfig)
    throw UsageError{host::tr("--config and --no-config do not go together")};
  return Args;
}

std::optional<std::string> firstTextWord(const Arguments& Args) {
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
  {
    // A bound far past any text's figures is no help to the reader of the message.
    if (Highest >= settings::NoUpperBound)
      throw UsageError{host::trf("%s takes a whole number, %s or more: %s", {Option, std::to_string(Lowest), Text})};
    throw UsageError{host::trf("%s takes a whole number from %s to %s: %s",
                               {Option, std::to_string(Lowest), std::to_string(Highest), Text})};
  }
  return Value;
}

std::uint64_t byteCount(const std::string& Text, const char* Option) {
  std::uint64_t Value = 0;
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  std::string_view Unit(End, static_cast<std::size_t>(Text.data() + Text.size() - End));
  if (Unit.size() == 3 && Unit.ends_with("iB")) Unit.remove_suffix(2);
  int Shift = 0;  // K, M, G, T: KiB, MiB, GiB, TiB
  if (Unit.size() == 1) {
    const std::size_t Place = std::string_view("KMGT").find(static_cast<char>(std::toupper(static_cast<unsigned char>(Unit[0]))));
    if (Place == std::string_view::npos) Error = std::errc::invalid_argument;
    Shift = 10 * static_cast<int>(Place + 1);
  } else if (!Unit.empty()) {
    Error = std::errc::invalid_argument;
  }
  if (Text.empty() || Error != std::errc() || Value == 0 || Value > (UINT64_MAX >> Shift))
    throw UsageError{host::trf("%s takes a size in bytes, or with K, M, G or T after it (512M): %s", {Option, Text})};
  return Value << Shift;
}

std::string keywordItem(host::Drives& Disk, const std::string& Utf8) {
  std::vector<std::string> Items = keyword::keywordItems(toProgramText(Disk, Utf8));
  if (Items.size() != 1)
    throw UsageError{host::tr("KEYWORD holds a comma: enclose it in double quotes to search for it")};
  // The menus take an empty keyword as they always have; given here, it is
  // a slip (a variable that was not set), not a search.
  if (Items.front().empty())
    throw UsageError{host::tr("a keyword needs a word: an empty one is no search")};
  return std::move(Items.front());
}

bool reportAsJson(const Arguments& Args) {
  if (!Args.Format || *Args.Format == "report") return false;
  if (*Args.Format != "json")
    throw UsageError{host::trf("--format takes report or json: %s", {*Args.Format})};
  if (Args.Sjis)
    throw UsageError{host::tr("--sjis is for the report's own form, not json")};
  return true;
}

} // namespace cli
