// words/rules.h: the checker's rules that read words: each a function over
// one sentence's words (as Tagger::analyse gives them), adding its findings
// in the order of the text. Messages are Japanese, in UTF-8.
#pragma once
#include "words/words.h"

#include <string>
#include <string_view>
#include <vector>

namespace words {

enum class WordRule : unsigned char {
  DoubledParticle,     // the same particle of the same kind twice in a sentence
  RaDropping,          // 見れる for 見られる
  RepeatedWord,        // これはは
  DoubledConjunction,  // two sentences in a row opening with the same conjunction
  DoubledGa,           // the adversative が twice in a sentence
  Redundant,           // することができる → できる
  DoubleNegative,      // ないわけではない
  WeakPhrase,          // かもしれない
};
inline constexpr int WordRuleCount = 8;

/// The rule's id as the checker names it: "doubled-particle" ...
const char* wordRuleName(WordRule Rule);
/// True for the rules the checker runs when none are chosen.
bool onByDefault(WordRule Rule);

/// A set of the word rules.
struct WordRules {
  unsigned Bits = 0;
  bool has(WordRule R) const { return Bits >> static_cast<int>(R) & 1; }
  void add(WordRule R) { Bits |= 1u << static_cast<int>(R); }
  static WordRules defaults();
};

struct WordFinding {
  WordRule Rule = WordRule::DoubledParticle;
  long long Line = 0, Column = 0;  // where it stands
  std::string Message;             // UTF-8
  std::string Phrase;              // the words found, as in the text
  std::string Fix;                 // what may stand for Phrase instead; "" for none
  bool ListComma = false;          // no finding: a 読点 between nouns of a list stands here
};

/// What one sentence leaves for the next: the conjunction it opens with.
struct SentenceMemory {
  std::string Opening;  // "" when it opens with none
};

/// Adds the findings of the chosen rules in one sentence, in order of place.
/// Text is the sentence the words were made from. Memory is the previous
/// sentence's, and becomes this one's.
void checkSentence(std::string_view Text, const std::vector<Word>& Words, WordRules Rules,
                   SentenceMemory& Memory, std::vector<WordFinding>& Out);

/// The conjunction a sentence opens with, "" for none.
std::string_view openingConjunction(const std::vector<Word>& Words);
/// The finding of doubled-conjunction for a sentence that opens with the
/// conjunction of the one before; Words are its words.
WordFinding doubledConjunction(const std::vector<Word>& Words);

/// True when the 読点 at Words[I] stands between two nouns of a list
/// (名詞、名詞、名詞), which the rule on 読点 does not count.
bool isListComma(const std::vector<Word>& Words, std::size_t I);

/// One phrase of the redundant list: the words in base form, each a choice
/// of forms separated by |, and the shorter form.
struct RedundantPhrase {
  std::vector<std::vector<std::string>> Bases;
  std::string Shorter;
};
/// The list, read once from the data of the program (words/redundant.tsv).
const std::vector<RedundantPhrase>& redundantPhrases();

} // namespace words
