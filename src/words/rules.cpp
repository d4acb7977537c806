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

// The particles that doubled-particle follows, by kind (its sub-class): the
// ones a clause holds once. に and で are not among them: a clause has
// two of each on purpose, each in another role (夏休みに海に行く, 公園で
// 自転車で遊ぶ), which the words alone do not tell apart; nor is も, whose
// two in a clause are the parallel AもBも.
bool isWatchedParticle(const Word& W) {
  static constexpr std::array<std::string_view, 8> Watched{"は", "が", "を", "と", "から", "より", "まで", "へ"};
  if (!isParticle(W)) return false;
  if (W.Pos1 != "係助詞" && W.Pos1 != "格助詞" && W.Pos1 != "副助詞") return false;
  // The と of a quotation (「…」と言う) is the frame of what is quoted.
  if (W.Surface == "と" && W.Pos2 == "引用") return false;
  for (std::string_view S : Watched)
    if (W.Surface == S) return true;
  return false;
}

bool adjoins(const Word& A, const Word& B) { return B.Offset == A.Offset + A.Surface.size(); }

bool isPredicate(const Word& W) { return W.Pos == "動詞" || W.Pos == "形容詞" || W.Pos == "助動詞"; }

// True when the predicate right after the は at I is negated: such a は sets
// what is denied against the rest (ではない, 苦しくはありません, 肉は食べない).
bool negated(const std::vector<Word>& Words, std::size_t I) {
  for (std::size_t K = I + 1; K < Words.size() && K <= I + 4; ++K) {
    const Word& W = Words[K];
    for (std::string_view Negative : {"ない", "無い", "ぬ", "ん", "ず", "まい"})
      if (W.Base == Negative) return true;
    if (!(isPredicate(W) || W.Pos1 == "接続助詞")) return false;
  }
  return false;
}

// True for a particle that doubled-particle leaves alone, as not the plain
// one of its clause: a part of a compound with the particle beside it
// (では, とは, のは, からか, との), one after a word that is not a noun
// (少しは, そうは, 読みはしない) or after a noun that stands on the words
// before it (ことは, ところを, 方が), the は of a negation, of a quantity
// (三回は) or of はともかく, and the を of an adverbial NをNに (先生を目標に).
bool leftAlone(const std::vector<Word>& Words, std::size_t I) {
  const Word& W = Words[I];
  const Word* Before = I > 0 && adjoins(Words[I - 1], W) ? &Words[I - 1] : nullptr;
  const Word* After = I + 1 < Words.size() && adjoins(W, Words[I + 1]) ? &Words[I + 1] : nullptr;
  if (After && isParticle(*After)) return true;
  if (!Before || !(Before->Pos == "名詞" || Before->Pos1 == "括弧閉")) return true;
  if (Before->Pos1 == "非自立" || Before->Pos1 == "形容動詞語幹") return true;
  if (W.Surface == "は") {
    if (Before->Pos2 == "助数詞" || negated(Words, I)) return true;
    if (After && (After->Surface == "ともかく" || After->Surface == "とにかく" || After->Surface == "さておき"))
      return true;
  }
  if (W.Surface == "を" && I + 1 < Words.size()) {
    const std::string_view Next = Words[I + 1].Surface;
    if (Next == "初め" || Next == "始め" || Next == "はじめ") return true;
    for (std::size_t K = I + 2; K < Words.size() && K <= I + 3 && Words[K - 1].Pos == "名詞"; ++K)
      if (isParticle(Words[K]) && (Words[K].Surface == "に" || Words[K].Surface == "として"))
        return K + 1 >= Words.size() || !isPredicate(Words[K + 1]);
  }
  return false;
}

// True for a word that ends a clause, or a sentence within a quotation: a
// predicate (the particles before it are its own), a particle that joins
// clauses (て, が, ので) or closes a quotation (と言う), a 読点, a 句点.
bool endsClause(const Word& W) {
  return isPredicate(W) || W.Pos1 == "接続助詞" || W.Pos2 == "引用" || W.Pos1 == "読点" ||
         W.Pos1 == "句点" || W.Surface == "！" || W.Surface == "？" || W.Surface == "!" || W.Surface == "?";
}

// True when the words up to the particles at I and J are the same phrase
// twice, with nothing but marks between (それはそれは, 娘は――娘は), or the
// word before J stands again after it (今日は今日だ).
bool saidTwice(const std::vector<Word>& Words, std::size_t I, std::size_t J) {
  if (J + 1 < Words.size() && Words[J + 1].Surface == Words[J - 1].Surface) return true;
  if (I == 0 || Words[I - 1].Surface != Words[J - 1].Surface) return false;
  for (std::size_t K = I + 1; K + 1 < J; ++K)
    if (Words[K].Pos != "記号") return false;
  return true;
}

// The same particle of the same kind twice in one clause: nothing between
// them that ends a clause, both in the same quotation (one within is passed
// over whole). Each particle is met with the nearest one before it.
void doubledParticle(const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  for (std::size_t J = 1; J < Words.size(); ++J) {
    const Word& B = Words[J];
    if (!isWatchedParticle(B) || leftAlone(Words, J)) continue;
    for (std::size_t I = J; I-- > 0;) {
      const Word& A = Words[I];
      if (A.Quote < B.Quote) break;     // the quotation of B opens here
      if (A.Quote > B.Quote) continue;  // a quotation within
      if (endsClause(A)) break;
      if (A.Surface != B.Surface || A.Pos1 != B.Pos1 || !isWatchedParticle(A) || leftAlone(Words, I)) continue;
      // A particle right after itself is repeated-word's.
      if (I + 1 < J && !saidTwice(Words, I, J))
        Out.push_back(finding(WordRule::DoubledParticle, B,
                              "助詞「" + std::string(B.Surface) + "」が一文に二度使われています",
                              std::string(B.Surface)));
      break;
    }
  }
}

// The potential verbs of common 五段 verbs, which the dictionary holds as
// 一段 verbs of their own: a れる after one of them is doubled (走れれる,
// れ足す言葉). Those that are also a verb of their own (入れる, 切れる,
// 開ける, 立てる) are not here: with れる they are ら抜き.
constexpr std::array<std::string_view, 74> PotentialVerbs{
    "行ける", "書ける", "聞ける", "歩ける", "働ける", "泣ける", "置ける", "描ける", "引ける", "泳げる",
    "急げる", "稼げる", "脱げる", "防げる", "話せる", "出せる", "消せる", "押せる", "返せる", "探せる",
    "残せる", "貸せる", "直せる", "隠せる", "渡せる", "待てる", "持てる", "勝てる", "打てる", "死ねる",
    "遊べる", "飛べる", "選べる", "呼べる", "運べる", "学べる", "読める", "飲める", "住める", "楽しめる",
    "頼める", "掴める", "走れる", "帰れる", "乗れる", "作れる", "取れる", "登れる", "守れる", "送れる",
    "眠れる", "座れる", "踊れる", "滑れる", "戻れる", "頑張れる", "がんばれる", "止まれる", "上がれる",
    "通れる", "言える", "会える", "買える", "使える", "笑える", "歌える", "思える", "習える",
    "手伝える", "通える", "払える", "洗える", "もらえる", "いける"};

// 見れる, 来れる: a verb of the 一段 or カ変 class and the れる of the
// potential, where the language has られる; and 走れれる, a れる after a
// potential verb, which needs none.
void raDropping(std::string_view Text, const std::vector<Word>& Words, std::vector<WordFinding>& Out) {
  // The dictionary holds a few of them whole.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> Whole{
      {{"見れる", "見られる"}, {"来れる", "来られる"}, {"出れる", "出られる"},
       {"寝れる", "寝られる"}, {"着れる", "着られる"}}};
  for (std::size_t I = 0; I < Words.size(); ++I) {
    const Word& W = Words[I];
    if (W.Pos != "動詞") continue;
    bool Found = false;
    for (const auto& [Dropped, Right] : Whole)
      if (W.Base == Dropped) {
        Out.push_back(finding(WordRule::RaDropping, W,
                              "ら抜き言葉です（「" + std::string(Dropped) + "」は「" + std::string(Right) + "」）",
                              std::string(W.Surface)));
        Found = true;
        break;
      }
    if (Found || I + 1 >= Words.size()) continue;
    const Word& Next = Words[I + 1];
    const bool Class = W.ConjugationType == "一段" || W.ConjugationType.starts_with("カ変");
    if (!(Class && W.ConjugationForm == "未然形" && Next.Base == "れる" && Next.Pos1 == "接尾" && adjoins(W, Next)))
      continue;
    const std::string Stem(W.Surface);
    if (std::find(PotentialVerbs.begin(), PotentialVerbs.end(), W.Base) != PotentialVerbs.end())
      Out.push_back(finding(WordRule::RaDropping, W,
                            "れ足す言葉です（「" + Stem + "れる」は「" + std::string(W.Base) + "」）",
                            sentencePhrase(Text, W, Next)));
    else
      Out.push_back(finding(WordRule::RaDropping, W,
                            "ら抜き言葉です（「" + Stem + "れる」は「" + Stem + "られる」）",
                            sentencePhrase(Text, W, Next)));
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
  if (Rules.has(WordRule::DoubledParticle)) doubledParticle(Words, Out);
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
