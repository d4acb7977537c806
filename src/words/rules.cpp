// words/rules.cpp: the word rules.
#include "words/rules.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace words {

namespace {

// The list of redundant phrases, words/redundant.tsv, built into the program.
constexpr std::string_view RedundantData =
#include "redundantPhrases.inc"
    ;

bool isParticle(const Word& W) { return W.Pos == "助詞"; }

std::string sentencePhrase(std::string_view Text, const Word& First, const Word& Last) {
  return std::string(Text.substr(First.Offset, Last.Offset + Last.Surface.size() - First.Offset));
}

WordFinding finding(WordRule Rule, const Word& At, std::string Message, std::string Phrase = {},
                    std::string Fix = {}) {
  return {Rule, At.Line, At.Column, std::move(Message), std::move(Phrase), std::move(Fix)};
}

// The particles that doubled-particle follows, by kind (its sub-class).
bool isWatchedParticle(const Word& W) {
  static constexpr std::array<std::string_view, 11> Watched{"は", "が", "を", "に", "で", "と",
                                                            "も", "から", "より", "まで", "へ"};
  if (!isParticle(W)) return false;
  if (W.Pos1 != "係助詞" && W.Pos1 != "格助詞" && W.Pos1 != "副助詞") return false;
  // The と of a quotation (「…」と言う) is the frame of what is quoted.
  if (W.Surface == "と" && W.Pos2 == "引用") return false;
  for (std::string_view S : Watched)
    if (W.Surface == S) return true;
  return false;
}

// The words after a particle that make two of them a parallel form, which
// writers use on purpose: AもBも, AにもBにも, AにしてもBにしても, AであれBであれ.
std::string_view parallelTail(std::string_view Text, const std::vector<Word>& Words, std::size_t I) {
  if (Words[I].Surface == "も") return "も";
  if (I + 1 >= Words.size()) return {};
  const Word& Next = Words[I + 1];
  if (isParticle(Next) && (Next.Surface == "も" || Next.Surface == "は")) return Next.Surface;
  const std::string_view After = Text.substr(Next.Offset);
  for (std::string_view Tail : {"しても", "せよ", "しろ", "あれ"})
    if (After.starts_with(Tail)) return Tail;
  return {};
}

// The particles that belong to a set phrase rather than to the sentence's
// frame: the は of a negation (ではない, 苦しくはありません), the が of
// ことができる, the に of an adverb made of a noun (一緒に, 最後に) or of a
// conjunctive phrase (ために, うちに).
bool inSetPhrase(std::string_view Text, const std::vector<Word>& Words, std::size_t I) {
  const Word& W = Words[I];
  if (W.Surface == "は") {
    const std::string_view After = Text.substr(W.Offset + W.Surface.size());
    for (std::string_view Negative : {"ない", "なかっ", "なく", "なけれ", "ありませ", "あるまい"})
      if (After.starts_with(Negative)) return true;
  }
  // The が of ことができる, a form of the potential.
  if (W.Surface == "が" && I > 0 && I + 1 < Words.size() && Words[I - 1].Base == "こと" &&
      Words[I + 1].Base == "できる")
    return true;
  if (W.Surface == "に" && I > 0) {
    const Word& Before = Words[I - 1];
    if (Before.Pos == "名詞" && Before.Pos1 == "非自立") return true;
    static constexpr std::array<std::string_view, 9> Adverbial{"一緒", "最初", "最後", "同時", "順番",
                                                               "別々", "一斉", "共", "次"};
    for (std::string_view A : Adverbial)
      if (Before.Surface == A) return true;
  }
  return false;
}

// True at the 読点 after the て of a clause (読んで、書いた): the clauses of
// a sentence joined so are read each on its own, but for the topic's は.
bool endsTeClause(const std::vector<Word>& Words, std::size_t I) {
  if (I == 0 || Words[I].Pos1 != "読点") return false;
  const Word& Before = Words[I - 1];
  return Before.Pos == "助詞" && Before.Pos1 == "接続助詞" && (Before.Surface == "て" || Before.Surface == "で");
}

// True when an adversative joins the clauses of the words I and J: the は of
// each is the contrast itself (練習では落としたが、本番では落とさなかった).
bool contrasted(const std::vector<Word>& Words, std::size_t I, std::size_t J) {
  for (std::size_t K = I + 1; K < J; ++K) {
    const Word& W = Words[K];
    if (W.Pos == "助詞" && W.Pos1 == "接続助詞" &&
        (W.Surface == "が" || W.Surface == "けれど" || W.Surface == "けれども" || W.Surface == "けど" ||
         W.Surface == "のに" || W.Surface == "ものの"))
      return true;
  }
  return false;
}

void doubledParticle(std::string_view Text, const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  for (std::size_t J = 1; J < Words.size(); ++J) {
    if (!isWatchedParticle(Words[J]) || inSetPhrase(Text, Words, J)) continue;
    // The first word of the clause of J, for a particle other than は.
    std::size_t From = 0;
    if (Words[J].Surface != "は")
      for (std::size_t K = J; K-- > 1;)
        if (endsTeClause(Words, K)) {
          From = K + 1;
          break;
        }
    for (std::size_t I = From; I < J; ++I) {
      const Word& A = Words[I];
      const Word& B = Words[J];
      if (A.Quote != B.Quote || A.Surface != B.Surface || A.Pos1 != B.Pos1 || !isWatchedParticle(A) ||
          inSetPhrase(Text, Words, I))
        continue;
      // A particle right after itself is repeated-word's.
      if (I + 1 == J) continue;
      if (B.Surface == "は" && contrasted(Words, I, J)) continue;
      const std::string_view Tail = parallelTail(Text, Words, I);
      if (!Tail.empty() && Tail == parallelTail(Text, Words, J)) continue;
      Out.push_back(finding(WordRule::DoubledParticle, B,
                            "助詞「" + std::string(B.Surface) + "」が一文に二度使われています",
                            std::string(B.Surface)));
      break;
    }
  }
}

// 見れる, 来れる: a verb of the 一段 or カ変 class and the れる of the
// potential, where the language has られる.
void raDropping(std::string_view Text, const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  // The dictionary holds a few of them whole.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> Whole{
      {{"見れる", "見られる"}, {"来れる", "来られる"}, {"出れる", "出られる"},
       {"寝れる", "寝られる"}, {"着れる", "着られる"}}};
  for (std::size_t I = 0; I < Words.size(); ++I) {
    const Word& W = Words[I];
    if (W.Pos != "動詞") continue;
    for (const auto& [Dropped, Right] : Whole)
      if (W.Base == Dropped) {
        Out.push_back(finding(WordRule::RaDropping, W,
                              "ら抜き言葉です（「" + std::string(Dropped) + "」は「" + std::string(Right) + "」）",
                              std::string(W.Surface)));
        break;
      }
    if (I + 1 >= Words.size()) continue;
    const Word& Next = Words[I + 1];
    const bool Class = W.ConjugationType == "一段" || W.ConjugationType.starts_with("カ変");
    if (Class && W.ConjugationForm == "未然形" && Next.Base == "れる" && Next.Pos1 == "接尾" &&
        Next.Offset == W.Offset + W.Surface.size()) {
      const std::string Stem(Text.substr(W.Offset, W.Surface.size()));
      const std::string Right = Stem + "られる";
      Out.push_back(finding(WordRule::RaDropping, W,
                            "ら抜き言葉です（「" + Stem + "れる」は「" + Right + "」）",
                            sentencePhrase(Text, W, Next)));
    }
  }
}

// これはは, ののの: a particle, an auxiliary, a pronoun or a conjunction
// twice in a row; content words that are doubled on purpose (もっともっと)
// and numbers are not looked at.
void repeatedWord(std::string_view Text, const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  for (std::size_t I = 1; I < Words.size(); ++I) {
    const Word& A = Words[I - 1];
    const Word& B = Words[I];
    if (B.Surface != A.Surface || B.Offset != A.Offset + A.Surface.size()) continue;
    // The analyser may read the middle one of ののの as a noun: one function
    // word is enough.
    auto function = [](const Word& W) {
      return (W.Pos == "助詞" && W.Pos1 != "終助詞") || W.Pos == "助動詞";
    };
    const bool Slip = function(A) || function(B) ||
                      (B.Pos == A.Pos && B.Pos1 == A.Pos1 && (B.Pos1 == "代名詞" || B.Pos == "接続詞"));
    if (!Slip) continue;
    if (I >= 2 && Words[I - 2].Surface == A.Surface &&
        Words[I - 2].Offset + A.Surface.size() == A.Offset)
      continue;  // one finding for a run
    Out.push_back(finding(WordRule::RepeatedWord, B,
                          "「" + std::string(B.Surface) + "」が続けて二度書かれています",
                          sentencePhrase(Text, A, B), std::string(A.Surface)));
  }
}

void doubledGa(const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  const Word* First[64] = {};  // the first adversative が met, by quotation
  for (const Word& W : Words) {
    if (!(isParticle(W) && W.Pos1 == "接続助詞" && W.Surface == "が")) continue;
    const Word*& Seen = First[W.Quote & 63];
    if (!Seen) {
      Seen = &W;
      continue;
    }
    Out.push_back(finding(WordRule::DoubledGa, W, "逆接の「が」が一文に二度使われています", "が"));
  }
}

bool matchesBase(const std::vector<std::string>& Choices, std::string_view Base) {
  for (const std::string& C : Choices)
    if (C == Base) return true;
  return false;
}

void redundant(std::string_view Text, const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  const std::vector<RedundantPhrase>& Phrases = redundantPhrases();
  // The base forms that start a phrase, so that most words are passed at one look.
  static const std::unordered_set<std::string_view> Starts = [&] {
    std::unordered_set<std::string_view> Bases;
    for (const RedundantPhrase& P : Phrases)
      for (const std::string& Choice : P.Bases.front()) Bases.insert(Choice);
    return Bases;
  }();
  for (std::size_t I = 0; I < Words.size(); ++I) {
    if (!Starts.contains(Words[I].Base)) continue;
    for (const RedundantPhrase& P : Phrases) {
      const std::size_t N = P.Bases.size();
      if (I + N > Words.size()) continue;
      bool Match = true;
      for (std::size_t K = 0; K < N && Match; ++K)
        Match = matchesBase(P.Bases[K], Words[I + K].Base) &&
                (K == 0 || Words[I + K].Offset == Words[I + K - 1].Offset + Words[I + K - 1].Surface.size());
      if (!Match) continue;
      const Word& Last = Words[I + N - 1];
      const std::string Phrase = sentencePhrase(Text, Words[I], Last);
      std::string Fix = P.Shorter;
      // The last word kept as it is inflected: することができた → できた.
      if (Last.Surface != Last.Base && Fix.ends_with(Last.Base))
        Fix = Fix.substr(0, Fix.size() - Last.Base.size()) + std::string(Last.Surface);
      Out.push_back(finding(WordRule::Redundant, Words[I],
                            "「" + Phrase + "」は「" + Fix + "」で足ります", Phrase, Fix));
      I += N - 1;
      break;
    }
  }
}

// ないわけではない, なくもない, ないことはない, ないとは限らない and their polite forms.
void doubleNegative(std::string_view Text, const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  static constexpr std::array<std::string_view, 10> After{
      "わけではな", "わけでもな", "わけではあり", "わけでもあり", "ことはな",
      "こともな",   "ことはあり", "こともあり",   "とは限らな", "とは限りませ"};
  for (std::size_t I = 0; I + 1 < Words.size(); ++I) {
    const Word& W = Words[I];
    if (W.Base != "ない" && W.Base != "無い") continue;
    const std::string_view Rest = Text.substr(Words[I + 1].Offset);
    bool Found = false;
    std::size_t Length = 0;
    for (std::string_view A : After)
      if (Rest.starts_with(A)) {
        Found = true;
        Length = A.size();
        break;
      }
    // なくもない, なくはない
    if (!Found && W.Surface == "なく")
      for (std::string_view A : {"もな", "はな", "もあり", "はあり"})
        if (Rest.starts_with(A)) {
          Found = true;
          Length = A.size();
          break;
        }
    if (!Found) continue;
    // The phrase to the end of its second negation: ないわけではない,
    // ないことはありません, ないとは限らない.
    std::size_t End = static_cast<std::size_t>(Rest.data() - Text.data()) + Length;
    std::size_t K = I + 1;
    for (; K < Words.size() && Words[K].Offset < End; ++K)
      End = std::max(End, Words[K].Offset + Words[K].Surface.size());
    for (; K < Words.size() && Words[K].Offset == End && Words[K].Pos == "助動詞" &&
           (Words[K].Base == "ます" || Words[K].Base == "ん" || Words[K].Base == "ない");
         ++K)
      End += Words[K].Surface.size();
    const std::string Phrase(Text.substr(W.Offset, End - W.Offset));
    Out.push_back(finding(WordRule::DoubleNegative, W, "二重否定です（「" + Phrase + "」）", Phrase));
  }
}

// Hedges: the phrase starts at a word.
void weakPhrase(std::string_view Text, const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  static constexpr std::array<std::string_view, 10> Hedges{
      "かもしれ", "かも知れ", "と思われ", "と考えられ", "ような気がし", "ような気がす",
      "のではないだろうか", "のではないか", "と言えなくもな", "ではないかと思"};
  for (std::size_t I = 0; I < Words.size(); ++I) {
    const std::string_view Rest = Text.substr(Words[I].Offset);
    for (std::string_view H : Hedges)
      if (Rest.starts_with(H)) {
        Out.push_back(finding(WordRule::WeakPhrase, Words[I],
                              "弱い表現です（「" + std::string(H) + "…」）。言い切れるなら言い切りましょう",
                              std::string(H)));
        break;
      }
  }
}

} // namespace

const char* wordRuleName(WordRule Rule) {
  switch (Rule) {
  case WordRule::DoubledParticle: return "doubled-particle";
  case WordRule::RaDropping: return "ra-dropping";
  case WordRule::RepeatedWord: return "repeated-word";
  case WordRule::DoubledConjunction: return "doubled-conjunction";
  case WordRule::DoubledGa: return "doubled-ga";
  case WordRule::Redundant: return "redundant";
  case WordRule::DoubleNegative: return "double-negative";
  case WordRule::WeakPhrase: return "weak-phrase";
  }
  return "";
}

bool onByDefault(WordRule Rule) { return Rule != WordRule::WeakPhrase; }

WordRules WordRules::defaults() {
  WordRules R;
  for (int I = 0; I < WordRuleCount; ++I)
    if (onByDefault(static_cast<WordRule>(I))) R.add(static_cast<WordRule>(I));
  return R;
}

std::string_view openingConjunction(const std::vector<Word>& Words) {
  for (const Word& W : Words) {
    if (W.Pos == "記号") continue;  // an opening bracket
    return W.Pos == "接続詞" ? W.Surface : std::string_view{};
  }
  return {};
}

WordFinding doubledConjunction(const std::vector<Word>& Words) {
  for (const Word& W : Words)
    if (W.Pos == "接続詞")
      return finding(WordRule::DoubledConjunction, W,
                     "前の文と同じ接続詞「" + std::string(W.Surface) + "」で始まっています",
                     std::string(W.Surface));
  return {};
}

void checkSentence(std::string_view Text, const std::vector<Word>& Words, WordRules Rules,
                   SentenceMemory& Memory, std::vector<WordFinding>& Out) {
  const std::size_t From = Out.size();
  const std::string_view Opening = openingConjunction(Words);
  if (Rules.has(WordRule::DoubledConjunction) && !Opening.empty() && Opening == Memory.Opening)
    Out.push_back(doubledConjunction(Words));
  Memory.Opening = Opening;
  if (Rules.has(WordRule::DoubledParticle)) doubledParticle(Text, Words, Out);
  if (Rules.has(WordRule::RaDropping)) raDropping(Text, Words, Out);
  if (Rules.has(WordRule::RepeatedWord)) repeatedWord(Text, Words, Out);
  if (Rules.has(WordRule::DoubledGa)) doubledGa(Words, Out);
  if (Rules.has(WordRule::Redundant)) redundant(Text, Words, Out);
  if (Rules.has(WordRule::DoubleNegative)) doubleNegative(Text, Words, Out);
  if (Rules.has(WordRule::WeakPhrase)) weakPhrase(Text, Words, Out);
  // In order of place, the rules' order at one place.
  std::stable_sort(Out.begin() + static_cast<std::ptrdiff_t>(From), Out.end(),
                   [](const WordFinding& A, const WordFinding& B) {
                     return A.Line != B.Line ? A.Line < B.Line : A.Column < B.Column;
                   });
}

bool isListComma(const std::vector<Word>& Words, std::size_t I) {
  if (I == 0 || I + 1 >= Words.size() || Words[I].Pos1 != "読点") return false;
  const Word& Before = Words[I - 1];
  const Word& After = Words[I + 1];
  auto listNoun = [](const Word& W) {
    return W.Pos == "名詞" && W.Pos1 != "非自立" && W.Pos1 != "副詞可能" && W.Pos1 != "代名詞" &&
           W.Pos1 != "接尾";
  };
  return listNoun(Before) && listNoun(After) && Before.Quote == After.Quote;
}

const std::vector<RedundantPhrase>& redundantPhrases() {
  static const std::vector<RedundantPhrase> Phrases = [] {
    std::vector<RedundantPhrase> List;
    std::string_view Data = RedundantData;
    while (!Data.empty()) {
      const std::size_t End = Data.find('\n');
      std::string_view Line = Data.substr(0, End);
      Data = End == std::string_view::npos ? std::string_view{} : Data.substr(End + 1);
      const std::size_t Tab = Line.find('\t');
      if (Line.empty() || Line[0] == '#' || Tab == std::string_view::npos) continue;
      RedundantPhrase P;
      P.Shorter = std::string(Line.substr(Tab + 1));
      std::string_view Words = Line.substr(0, Tab);
      while (!Words.empty()) {
        const std::size_t Blank = Words.find(' ');
        std::string_view One = Words.substr(0, Blank);
        Words = Blank == std::string_view::npos ? std::string_view{} : Words.substr(Blank + 1);
        if (One.empty()) continue;
        std::vector<std::string> Choices;
        while (!One.empty()) {
          const std::size_t Bar = One.find('|');
          Choices.emplace_back(One.substr(0, Bar));
          One = Bar == std::string_view::npos ? std::string_view{} : One.substr(Bar + 1);
        }
        P.Bases.push_back(std::move(Choices));
      }
      List.push_back(std::move(P));
    }
    return List;
  }();
  return Phrases;
}

} // namespace words
