// The word rules on a table of sentences each: the findings with their
// columns, and the sentences that must give none.
#include "words/rules.h"
#include "words/words.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  words::WordRule Rule;
  const char* Sentence;
  const char* Found;  // "COLUMN:PHRASE" for each finding, blank-separated; "" for none
};

const words::Model& model() {
  static const words::Model Shared;
  return Shared;
}

std::string findings(words::WordRule Rule, std::string_view Sentence, std::string* Fixes = nullptr) {
  static words::Tagger T(model());
  words::WordRules Only;
  Only.add(Rule);
  words::SentenceMemory Memory;
  std::vector<words::WordFinding> Out;
  words::checkSentence(Sentence, T.analyse(Sentence), Only, Memory, Out);
  std::string Got;
  for (const words::WordFinding& F : Out) {
    EXPECT_EQ(F.Rule, Rule);
    EXPECT_FALSE(F.Message.empty());
    Got += (Got.empty() ? "" : " ") + std::to_string(F.Column) + ":" + F.Phrase;
    if (Fixes) *Fixes += (Fixes->empty() ? "" : " ") + F.Fix;
  }
  return Got;
}

using R = words::WordRule;
const Case Cases[] = {
    {R::DoubledParticle, "私は彼は好きだ。", "4:は"},
    {R::DoubledParticle, "駅で友達と会い、公園で遊んだ。", "11:で"},
    {R::DoubledParticle, "母が作ったケーキが美味しい。", "9:が"},
    {R::DoubledParticle, "本を読み、手紙を書いた。", "8:を"},
    {R::DoubledParticle, "東京から大阪まで、大阪から博多まで行った。", "12:から 16:まで"},
    {R::DoubledParticle, "犬も猫も好きだ。", ""},             // parallel も
    {R::DoubledParticle, "兄にも姉にも話した。", ""},         // parallel にも
    {R::DoubledParticle, "犬と猫と鳥を飼う。", ""},           // と of a list
    {R::DoubledParticle, "私の母の本。", ""},                 // の between nouns
    {R::DoubledParticle, "雨にしても雪にしても行く。", ""},   // にしても…にしても
    {R::DoubledParticle, "彼は「僕は行く。」と言った。", ""}, // inside a quotation and out
    {R::DoubledParticle, "「明日は行く」と彼は言ったと聞いた。", ""},  // quotation と
    {R::DoubledParticle, "これはは誤りだ。", ""},             // repeated-word's
    {R::DoubledParticle, "それは悪いことではない。", ""},     // the は of a negation
    {R::DoubledParticle, "練習は大変だが、苦しくはありません。", ""},
    {R::DoubledParticle, "夏休みに、家族と一緒に出かけた。", ""},  // 一緒に
    {R::DoubledParticle, "友に会うために出かけた。", ""},     // ために
    {R::DoubledParticle, "本を読んで、感想を書いた。", ""},   // clauses joined by て、
    {R::DoubledParticle, "私は本を読んで、私は泣いた。", "10:は"},  // but for the topic
    {R::DoubledParticle, "練習では落としたが、本番では落とさなかった。", ""},  // は of a contrast
    {R::DoubledParticle, "本が読めるし、字を書くことができる。", ""},  // ことができる
    {R::RaDropping, "朝早く起きれる。", "4:起きれる"},
    {R::RaDropping, "この服は着れない。", "5:着れ"},
    {R::RaDropping, "明日は来れる。", "4:来れる"},
    {R::RaDropping, "映画が見れた。", "4:見れ"},
    {R::RaDropping, "ピーマンが食べれない。", "6:食べれ"},
    {R::RaDropping, "朝早く起きられる。", ""},
    {R::RaDropping, "汚れが取れる。", ""},                    // 五段 potential
    {R::RaDropping, "箱に入れる。", ""},
    {R::RaDropping, "手紙が書かれる。", ""},                  // 五段 passive
    {R::RepeatedWord, "これはは誤りだ。", "4:はは"},
    {R::RepeatedWord, "私ののの本。", "3:のの"},
    {R::RepeatedWord, "人々が時々もっともっと笑う。", ""},
    {R::RepeatedWord, "胸がどきどきする。", ""},
    {R::RepeatedWord, "一一〇番に電話した。", ""},            // a number
    {R::DoubledGa, "雨だったが、出かけたが、すぐ帰った。", "11:が"},
    {R::DoubledGa, "雨だったが、出かけた。", ""},
    {R::DoubledGa, "私が彼が好きだ。", ""},                   // が of the subject
    {R::Redundant, "毎日勉強することができる。", "5:することができる"},
    {R::Redundant, "それは正しいであると言える。", "7:であると言える"},  // で is the copula だ
    {R::Redundant, "水はきれいであるといえる。", "6:であるといえる"},
    {R::Redundant, "彼が来たということを知った。", "5:ということ"},
    {R::Redundant, "会議において決めた。", "3:において"},
    {R::Redundant, "頭痛が痛い。", "1:頭痛が痛い"},
    {R::Redundant, "まず最初に手を洗う。", "1:まず最初に"},
    {R::Redundant, "泳げる。", ""},
    {R::DoubleNegative, "行かないわけではない。", "3:ないわけではない"},
    {R::DoubleNegative, "分からなくもない。", "4:なくもない"},
    {R::DoubleNegative, "できないことはありません。", "3:ないことはありません"},
    {R::DoubleNegative, "雨が降らないとは限らない。", "5:ないとは限らない"},
    {R::DoubleNegative, "行かない。", ""},
    {R::DoubleNegative, "時間がないので行かない。", ""},
    {R::WeakPhrase, "明日は雨かもしれない。", "5:かもしれ"},
    {R::WeakPhrase, "それは正しいと思われる。", "7:と思われ"},
    {R::WeakPhrase, "明日は雨だ。", ""},
};

TEST(WordRules, FindWhatEachSentenceHolds) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  for (const Case& C : Cases)
    EXPECT_EQ(findings(C.Rule, C.Sentence), C.Found) << words::wordRuleName(C.Rule) << ": " << C.Sentence;
}

TEST(WordRules, RedundantGivesTheShorterFormInflectedAsInTheText) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  std::string Fixes;
  findings(R::Redundant, "勉強することができた。会議において決めた。", &Fixes);
  EXPECT_EQ(Fixes, "でき で");
}

TEST(WordRules, DoubledConjunctionLooksAtTheSentenceBefore) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  words::Tagger T(model());
  words::WordRules Only;
  Only.add(R::DoubledConjunction);
  words::SentenceMemory Memory;
  std::vector<words::WordFinding> Out;
  for (std::string_view S : {"しかし、雨だ。", "しかし、行く。", "「しかし、寒い。」", "だから行く。", "しかし、帰る。"})
    words::checkSentence(S, T.analyse(S), Only, Memory, Out);
  ASSERT_EQ(Out.size(), 2u);
  EXPECT_EQ(Out[0].Phrase, "しかし");
  EXPECT_EQ(Out[0].Column, 1);
  EXPECT_EQ(Out[1].Column, 2);  // after the opening bracket
}

TEST(WordRules, ACommaBetweenNounsOfAListIsMarked) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  words::Tagger T(model());
  const auto& Words = T.analyse("りんご、みかん、ぶどうを買い、家に帰った。");
  std::string Marks;
  for (std::size_t I = 0; I < Words.size(); ++I)
    if (Words[I].Pos1 == "読点") Marks += words::isListComma(Words, I) ? "L" : "-";
  EXPECT_EQ(Marks, "LL-");
}

TEST(WordRules, EveryPhraseOfTheRedundantListIsRead) {
  const auto& Phrases = words::redundantPhrases();
  ASSERT_GE(Phrases.size(), 15u);
  for (const auto& P : Phrases) {
    EXPECT_FALSE(P.Bases.empty());
    EXPECT_FALSE(P.Shorter.empty());
  }
}

} // namespace
