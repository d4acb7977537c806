// The word rules on a table of sentences each: the findings with their
// columns, and the sentences that must give none.
#include "testutil.h"
#include "words/rules.h"
#include "words/sentences.h"
#include "words/words.h"

#include <gtest/gtest.h>

#include <sstream>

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
    // The same particle twice in one clause: nothing between them that ends
    // a clause (a predicate, a 読点, a 句点) ...
    {R::DoubledParticle, "私は彼は好きだ。", "4:は"},
    {R::DoubledParticle, "ぼくはきのうは家族で動物園に行った。", "7:は"},
    {R::DoubledParticle, "母が弟が泣いたのを見た。", "4:が"},
    {R::DoubledParticle, "公園を犬を連れて歩いた。", "5:を"},
    {R::DoubledParticle, "原稿を封筒へ国へ送った。", "8:へ"},
    {R::DoubledParticle, "東京から大阪から人が来た。", "7:から"},
    {R::DoubledParticle, "夏休みに家族と海に行った。", ""},      // に and で: two roles
    {R::DoubledParticle, "公園で自転車で遊んだ。", ""},
    {R::DoubledParticle, "母が作ったケーキが美味しい。", ""},    // a predicate between
    {R::DoubledParticle, "お金をにぎって家を出た。", ""},
    {R::DoubledParticle, "本を読み、手紙を書いた。", ""},
    {R::DoubledParticle, "組は、最初は二位だった。", ""},        // a 読点 between
    {R::DoubledParticle, "彼は「ここは山。あれは川だ。」と言った。", ""},  // two sentences of a quotation
    {R::DoubledParticle, "彼は「僕は行く。」と言った。", ""},    // inside a quotation and out
    {R::DoubledParticle, "「明日は行く」と彼は言ったと聞いた。", ""},  // the と of a quotation
    // ... and neither of them a particle of another use.
    {R::DoubledParticle, "学校では先生は厳しい。", ""},          // では, a compound
    {R::DoubledParticle, "彼と私との約束。", ""},
    {R::DoubledParticle, "兄からも姉からも聞いた。", ""},
    {R::DoubledParticle, "犬も猫も好きだ。", ""},                // parallel も
    {R::DoubledParticle, "犬と猫と鳥を飼う。", ""},              // と of a list
    {R::DoubledParticle, "私の母の本。", ""},                    // の between nouns
    {R::DoubledParticle, "これはは誤りだ。", ""},                // repeated-word's
    {R::DoubledParticle, "私は肉は食べない。", ""},              // the は of a negation
    {R::DoubledParticle, "それは悪いことではない。", ""},
    {R::DoubledParticle, "彼は少しは休んだ。", ""},              // after an adverb
    {R::DoubledParticle, "私は三回は見た。", ""},                // of a quantity
    {R::DoubledParticle, "それはそれは美しい。", ""},            // said twice on purpose
    {R::DoubledParticle, "彼は今日は今日だと言う。", ""},
    {R::DoubledParticle, "先生を目標に練習を続けた。", ""},      // NをNに
    {R::DoubledParticle, "校長先生をはじめ先生方を招いた。", ""},
    {R::DoubledParticle, "練習では落としたが、本番では落とさなかった。", ""},
    {R::DoubledParticle, "私は本を読んで、私は泣いた。", ""},    // a clause each
    {R::RaDropping, "朝早く起きれる。", "4:起きれる"},
    {R::RaDropping, "この服は着れない。", "5:着れ"},
    {R::RaDropping, "明日は来れる。", "4:来れる"},
    {R::RaDropping, "映画が見れた。", "4:見れ"},
    {R::RaDropping, "ピーマンが食べれない。", "6:食べれ"},
    {R::RaDropping, "もっと速く走れれるようになりたい。", "6:走れれる"},  // れ足す
    {R::RaDropping, "字が書けれない。", "3:書けれ"},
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

// A class's essays with dialogue: what the rules on particles and verbs
// find in them is what their teacher marks, and nothing more.
TEST(WordRules, ClassEssaysGiveWhatATeacherMarks) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  words::Tagger T(model());
  words::WordRules Only;
  Only.add(R::DoubledParticle);
  Only.add(R::RaDropping);
  std::string Got;
  for (const char* Name : {"dokusho", "ensoku", "tadaima", "undoukai", "zoo"}) {
    std::istringstream Text(testutil::readFile(std::string(testutil::SourceDir) + "/tests/words/essays/" + Name + ".txt"));
    words::SentenceMemory Memory;
    std::string Line;
    for (long long N = 1; std::getline(Text, Line); ++N)
      words::cutSentences(Line, N, [&](const words::Sentence& S) {
        std::vector<words::WordFinding> Out;
        words::checkSentence(S.Text, T.analyse(S.Text, S.Line, S.Column), Only, Memory, Out);
        for (const words::WordFinding& F : Out)
          Got += std::string(Name) + ":" + std::to_string(F.Line) + ":" + std::to_string(F.Column) + ": " + F.Message + "\n";
      });
  }
  EXPECT_EQ(Got,
            "dokusho:6:42: 助詞「は」が一文に二度使われています\n"   // わたしは本は毎日読んでいるが
            "dokusho:7:20: 助詞「を」が一文に二度使われています\n"   // 公園を犬を連れて
            "tadaima:8:8: 助詞「が」が一文に二度使われています\n"    // わたしが宿題が終わってから
            "undoukai:5:52: れ足す言葉です（「走れれる」は「走れる」）\n"
            "zoo:4:8: 助詞「は」が一文に二度使われています\n"       // ぼくはきのうは
            "zoo:7:9: 助詞「が」が一文に二度使われています\n");     // お母さんがぼくが迷子に
}

TEST(WordRules, RaDroppingNamesTheRightForm) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  words::Tagger T(model());
  words::WordRules Only;
  Only.add(R::RaDropping);
  for (auto [Sentence, Right] : {std::pair{"走れれる。", "「走れる」"}, {"忘れれる。", "「忘れられる」"},
                                 {"入れれる。", "「入れられる」"}, {"見れる。", "「見られる」"}}) {
    words::SentenceMemory Memory;
    std::vector<words::WordFinding> Out;
    words::checkSentence(Sentence, T.analyse(Sentence), Only, Memory, Out);
    ASSERT_EQ(Out.size(), 1u) << Sentence;
    EXPECT_NE(Out[0].Message.find(Right), std::string::npos) << Out[0].Message;
  }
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
