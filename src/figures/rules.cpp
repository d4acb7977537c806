// figures/rules.cpp: the table of rules, and the ids of a --rules list.
#include "figures/rules.h"

#include "host/language.h"

#include <algorithm>
#include <array>
#include <vector>

namespace figures {

// clang-format off
static constexpr std::array<RuleInfo, RuleCount> Rules = {{
    {RuleKind::Length,        "length",         "文が長すぎる",                       true,  false},
    {RuleKind::Style,         "style",          "常体と敬体が混じっている",           true,  false},
    {RuleKind::Grade,         "grade",          "指定の学年より上で習う漢字",         false, false},
    {RuleKind::Commas,        "commas",         "一つの文に読点が多すぎる",           true,  false},
    {RuleKind::KanjiRun,      "kanji-run",      "漢字が長く続いている",               true,  false},
    {RuleKind::SameEnding,    "same-ending",    "同じ文末が続いている",               true,  false},
    {RuleKind::HalfwidthKana, "halfwidth-kana", "半角カタカナ",                       true,  false},
    {RuleKind::Brackets,      "brackets",       "行の中で閉じていない括弧",           true,  false},
    {RuleKind::MixedMarks,    "mixed-marks",    "句点（。．）や読点（、，）の混用",   true,  false},
    {RuleKind::Period,        "period",         "行の最後の句点の後に文が続いている", true,  false},
    {RuleKind::DoubledParticle,    "doubled-particle",    "同じ助詞が一文に二度ある",         true,  true},
    {RuleKind::RaDropping,         "ra-dropping",         "ら抜き言葉、れ足す言葉",           true,  true},
    {RuleKind::RepeatedWord,       "repeated-word",       "同じ語が続けて書かれている",       true,  true},
    {RuleKind::DoubledConjunction, "doubled-conjunction", "続く文が同じ接続詞で始まっている", true,  true},
    {RuleKind::DoubledGa,          "doubled-ga",          "逆接の「が」が一文に二度ある",     true,  true},
    {RuleKind::Redundant,          "redundant",           "もっと短く言える表現",             true,  true},
    {RuleKind::DoubleNegative,     "double-negative",     "二重否定",                         true,  true},
    {RuleKind::WeakPhrase,         "weak-phrase",         "弱い表現（かもしれない、と思われる）", false, true},
}};
// clang-format on

static constexpr bool inKindOrder() {
  for (std::size_t I = 0; I < Rules.size(); ++I)
    if (static_cast<std::size_t>(Rules[I].Kind) != I) return false;
  return true;
}
// ruleInfo uses a kind's number as its index into Rules, so a row out of order would give one rule
// the id and flags of another. A row moved or inserted in the wrong place stops the build here.
static_assert(inKindOrder(), "the table of rules follows RuleKind");

std::span<const RuleInfo> allRules() { return Rules; }

// The lookup is direct, with no search; at() throws std::out_of_range for a value past the table's
// end.
const RuleInfo& ruleInfo(RuleKind Rule) { return Rules.at(static_cast<std::size_t>(Rule)); }

// data() can serve as a C string because each id in the table is a whole string literal, with its
// terminating zero behind it.
const char* ruleName(RuleKind Rule) { return ruleInfo(Rule).Id.data(); }

// The match is exact, case included; callers trim blanks first.
std::optional<RuleKind> ruleById(std::string_view Id) {
  for (const RuleInfo& Rule : Rules)
    if (Rule.Id == Id) return Rule.Kind;
  return std::nullopt;
}

std::size_t editDistance(std::string_view A, std::string_view B) {
  std::vector<std::vector<std::size_t>> D(A.size() + 1, std::vector<std::size_t>(B.size() + 1));
  for (std::size_t I = 0; I <= A.size(); ++I)
    D[I][0] = I;
  for (std::size_t J = 0; J <= B.size(); ++J)
    D[0][J] = J;
  for (std::size_t I = 1; I <= A.size(); ++I)
    for (std::size_t J = 1; J <= B.size(); ++J) {
      D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1, D[I - 1][J - 1] + (A[I - 1] != B[J - 1])});
      // Two neighbours in swapped order cost one edit, not two replacements: "sytle" is 1 from
      // "style".
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
        D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
    }
  return D[A.size()][B.size()];
}

std::optional<std::string_view> nearestRuleId(std::string_view Word) {
  std::optional<std::string_view> Best;
  std::size_t BestDistance = 3;  // none beyond two edits
  for (const RuleInfo& Rule : Rules) {
    const std::size_t Distance = editDistance(Word, Rule.Id);
    // Strictly less, so on a tie the rule earlier in the table stays.
    if (Distance < BestDistance) {
      Best = Rule.Id;
      BestDistance = Distance;
    }
  }
  // A shortened or lengthened id may be more than two edits away: "double" is 4 from "doubled-ga",
  // yet it gets "doubled-particle", the first row that starts with it. Below three bytes a prefix
  // says too little, and an empty word would match every rule.
  if (!Best && Word.size() >= 3)
    for (const RuleInfo& Rule : Rules)
      if (Rule.Id.starts_with(Word) || Word.starts_with(Rule.Id)) return Rule.Id;
  return Best;
}

RuleSet defaultRules(bool Words) {
  RuleSet Set;
  for (const RuleInfo& Rule : Rules)
    if (Rule.OnByDefault && (Words || !Rule.NeedsWords)) add(Set, Rule.Kind);
  return Set;
}

RuleSet everyRule(bool Words) {
  RuleSet Set;
  for (const RuleInfo& Rule : Rules)
    if (Words || !Rule.NeedsWords) add(Set, Rule.Kind);
  return Set;
}

// On failure the result is empty and Error holds the message; on success Error is left untouched.
std::optional<RuleSet> parseRuleList(std::string_view List, std::string& Error, bool Words) {
  if (List == "all") return everyRule(Words);
  RuleSet Set;
  // The bound is <= so that an empty list or a trailing comma gives one last empty item, which is
  // skipped. For "style, grade" (12 bytes) Start goes 0, 6, 13 and the loop ends.
  for (std::size_t Start = 0; Start <= List.size();) {
    std::size_t End = List.find(',', Start);
    if (End == std::string_view::npos) End = List.size();
    std::string_view Id = List.substr(Start, End - Start);
    while (!Id.empty() && Id.front() == ' ') Id.remove_prefix(1);
    while (!Id.empty() && Id.back() == ' ') Id.remove_suffix(1);
    if (Id == "all") {
      Set |= everyRule(Words);
    } else if (std::optional<RuleKind> Rule = ruleById(Id)) {
      // Without the analyser, "all" quietly leaves such rules out, but one asked for by name is an
      // error.
      if (ruleInfo(*Rule).NeedsWords && !Words) {
        Error = "rule " + std::string(Id) + " needs the word analyser, which this verdax was built without: " +
                "install " + words::AnalyserPackages + " and build it again";
        return std::nullopt;
      }
      add(Set, *Rule);
    } else if (!Id.empty()) {
      std::optional<std::string_view> Nearest = nearestRuleId(Id);
      Error = Nearest ? host::trf("no rule is called %s (did you mean %s?)", {Id, *Nearest})
                      : host::trf("no rule is called %s", {Id});
      return std::nullopt;
    }
    Start = End + 1;
  }
  // Reached with nothing set when the list holds only blanks and commas, or is empty.
  if (Set.none()) {
    Error = host::tr("names no rule");
    return std::nullopt;
  }
  return Set;
}

} // namespace figures
