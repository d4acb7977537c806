// figures/rules.h: the checker's rules by name. Each rule has the id that
// every output gives it (the text form's [ID], JSON's "rule", SARIF's
// ruleId), a short description, and whether it runs when no --rules is
// given. A rule that needs the word analyser says so: it runs only where
// the analyser is there.
//
// A new rule takes an enumerator of RuleKind (before Count) and the row of
// the same place in the table of rules.cpp; the checker's pass then finds
// it in its RuleSet.
#pragma once
#include <bitset>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "words/words.h"

namespace figures {

enum class RuleKind : unsigned char {
  Length,         // a sentence longer than the limit
  Style,          // an ending of the other style
  Grade,          // a kanji above the grade given
  Commas,         // too many 読点 in one sentence
  KanjiRun,       // too many kanji in a row
  SameEnding,     // the same ending again and again
  HalfwidthKana,  // half-width katakana
  Brackets,       // a bracket that does not pair in its line
  MixedMarks,     // 。 and ． (or 、 and ，) in one text
  Period,         // text after a line's last terminator
  // The word rules, which read the text's words (words/rules.h, in the same order).
  DoubledParticle,     // the same particle twice in a sentence
  RaDropping,          // 見れる for 見られる
  RepeatedWord,        // これはは
  DoubledConjunction,  // two sentences in a row opening with the same conjunction
  DoubledGa,           // the adversative が twice in a sentence
  Redundant,           // することができる → できる
  DoubleNegative,      // ないわけではない
  WeakPhrase,          // かもしれない
  Count
};
inline constexpr RuleKind FirstWordRule = RuleKind::DoubledParticle;

inline constexpr std::size_t RuleCount = static_cast<std::size_t>(RuleKind::Count);

/// What the outputs say of a rule.
struct RuleInfo {
  RuleKind Kind;
  std::string_view Id;           // "commas"
  std::string_view Description;  // one line, UTF-8
  bool OnByDefault;              // runs when no rules are named
  bool NeedsWords;               // runs only with the word analyser
};

/// Every rule, in the order of RuleKind.
std::span<const RuleInfo> allRules();
const RuleInfo& ruleInfo(RuleKind Rule);
/// The id of a rule: "length", "style", "grade", "commas", ...
const char* ruleName(RuleKind Rule);
/// The rule of an id; nullopt for an id that names none.
std::optional<RuleKind> ruleById(std::string_view Id);
/// The id nearest to a word that names no rule (a letter or two added,
/// dropped, changed or swapped, or the start of an id); nullopt when none is
/// that near.
std::optional<std::string_view> nearestRuleId(std::string_view Word);

/// The rules that run, one bit per RuleKind.
using RuleSet = std::bitset<RuleCount>;

inline bool has(const RuleSet& Rules, RuleKind Rule) { return Rules.test(static_cast<std::size_t>(Rule)); }
inline void add(RuleSet& Rules, RuleKind Rule) { Rules.set(static_cast<std::size_t>(Rule)); }

/// True for the rules that read words.
inline bool isWordRule(RuleKind Rule) { return Rule >= FirstWordRule && Rule < RuleKind::Count; }

/// The rules on by default; the word rules only when Words (by default,
/// where the program has the word analyser).
RuleSet defaultRules(bool Words = words::analyserBuilt());
/// Every rule; the word rules only when Words.
RuleSet everyRule(bool Words = words::analyserBuilt());

/// The rules of a list as --rules and the configuration file give it, ids
/// between commas ("commas,period") or "all". What is wrong with it (an
/// unknown id, with the nearest one; an empty list; a word rule without
/// Words, with the packages that give the analyser) goes to Error.
std::optional<RuleSet> parseRuleList(std::string_view List, std::string& Error,
                                     bool Words = words::analyserBuilt());

/// The number of edits (a letter added, dropped, changed, or two neighbours
/// swapped) that turn A into B.
std::size_t editDistance(std::string_view A, std::string_view B);

} // namespace figures
