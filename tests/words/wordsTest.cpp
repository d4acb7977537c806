// Tests of the word analyser and of the sentences it is given.
#include "testutil.h"
#include "words/sentences.h"
#include "words/words.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body; in a helper function it would leave only the helper. The caller supplies the
// closing semicolon.
#define NEED_ANALYSER() \
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab"

const words::Model& model() {
  // Built on the first call, so a test that skips beforehand never opens the dictionary.
  static const words::Model Shared;
  return Shared;
}

TEST(Analyser, GivesEachWordWithItsFormsAndPlace) {
  NEED_ANALYSER();
  words::Tagger T(model());
  // The 3 and 5 are the line and column of the text's first character: 私 is at column 5, は at 6
  // and 見れる at 7.
  const auto& Words = T.analyse("私は見れる。\n　学校に行った", 3, 5);
  ASSERT_EQ(Words.size(), 8u);
  EXPECT_EQ(Words[0].Surface, "私");
  EXPECT_EQ(Words[0].Pos, "名詞");
  EXPECT_EQ(Words[0].Reading, "ワタシ");
  EXPECT_EQ(Words[1].Pos1, "係助詞");
  EXPECT_EQ(Words[2].Base, "見れる");
  EXPECT_EQ(Words[2].ConjugationType, "一段");
  EXPECT_EQ((std::pair{Words[2].Line, Words[2].Column}), (std::pair{3LL, 7LL}));
  // After the line end and the full-width blank (no word): the next line, column 2.
  EXPECT_EQ(Words[4].Surface, "学校");
  EXPECT_EQ((std::pair{Words[4].Line, Words[4].Column}), (std::pair{4LL, 2LL}));
  // Offset counts bytes from the start of the text, where Column counts characters: six characters
  // of 3 bytes, the line end and the 3-byte blank make 22.
  EXPECT_EQ(Words[4].Offset, std::string("私は見れる。\n　").size());
  EXPECT_EQ(Words[6].Surface, "行っ");
  EXPECT_EQ(Words[6].Base, "行く");
  EXPECT_EQ(Words[6].ConjugationForm, "連用タ接続");
}

TEST(Analyser, NumbersTheQuotations) {
  NEED_ANALYSER();
  words::Tagger T(model());
  std::string Quotes;
  for (const words::Word& W : T.analyse("彼は「私は『君は』」と僕は言った"))
    if (W.Pos == "助詞" && W.Surface == "は") Quotes += std::to_string(W.Quote);
  // 彼は stands outside, 私は in the outer quotation, 君は in the inner one, and 僕は is outside again
  // once both have closed.
  EXPECT_EQ(Quotes, "0120");
}

TEST(Analyser, AWordTheDictionaryLacksIsItsOwnBase) {
  NEED_ANALYSER();
  words::Tagger T(model());
  const auto& Words = T.analyse("ｗｗｗｘｙｚｑ");
  ASSERT_FALSE(Words.empty());
  EXPECT_EQ(Words[0].Base, Words[0].Surface);
}

TEST(Analyser, AMissingDictionaryIsNamed) {
  // No skip here, since the constructor must throw in either build; only the message differs.
  try {
    words::Model Missing("/nonexistent/dic");
    FAIL() << "opened";
  } catch (const words::AnalyserError& E) {
    if (words::analyserBuilt()) EXPECT_NE(E.Message.find("/nonexistent/dic"), std::string::npos);
    else EXPECT_NE(E.Message.find(words::AnalyserPackages), std::string::npos);
  }
}

TEST(Sentences, EndAfterTerminatorsOutsideQuotationsAndAtTheLineEnd) {
  std::vector<std::pair<std::string, long long>> Got;
  words::cutSentences("「行く。」と言った！？　次だ。続き", 7, [&](const words::Sentence& S) {
    EXPECT_EQ(S.Line, 7);
    Got.emplace_back(std::string(S.Text), S.Column);
  });
  // The 。 inside the brackets ends nothing, and ！？ closes one sentence of 11 characters, so the
  // next begins at 12, its leading blank included.
  const std::vector<std::pair<std::string, long long>> Want{
      {"「行く。」と言った！？", 1}, {"　次だ。", 12}, {"続き", 16}};
  EXPECT_EQ(Got, Want);
}

TEST(Sentences, ALongSentenceComesInPiecesAtItsCommas) {
  std::string Long;
  while (Long.size() < 3 * words::MaxSentenceBytes) Long += "ああああ、";
  std::size_t Total = 0;
  long long Column = 1;
  words::cutSentences(Long, 1, [&](const words::Sentence& S) {
    EXPECT_LE(S.Text.size(), words::MaxSentenceBytes);
    // Total still excludes this piece, so the sum is where the piece ends; only the last may end
    // without a comma.
    EXPECT_TRUE(S.Text.ends_with("、") || Total + S.Text.size() == Long.size());
    EXPECT_EQ(S.Column, Column);
    Column += words::characterCount(S.Text);
    Total += S.Text.size();
  });
  EXPECT_EQ(Total, Long.size());
}

// The batches come back in the order of the text on any number of threads.
TEST(Sentences, BatchesAreDeliveredInOrder) {
  NEED_ANALYSER();
  std::string Text;
  for (int I = 0; I < 20000; ++I) Text += testutil::sjis("吾輩は猫である。名前はまだ無い。\r\n");
  for (int Jobs : {1, 4}) {
    host::InputFile In = testutil::reader(Text);
    long long Lines = 0, Nouns = 0;
    words::analyseText<std::vector<long long>>(
        In, nullptr, model(), Jobs,
        [](words::Tagger& T, const words::SentenceBatch& B, std::vector<long long>& R) {
          // Runs for a batch with the Tagger and result handed to it, and touches none of the
          // counters outside.
          for (std::size_t I = 0; I < B.Sentences.size(); ++I) {
            const words::Sentence S = B.sentence(I);
            for (const words::Word& W : T.analyse(S.Text, S.Line, S.Column))
              if (W.Pos == "名詞") R.push_back(W.Line);
          }
        },
        [&](std::vector<long long>& R) {
          for (long long Line : R) {
            // Equal lines are allowed because the three nouns 吾輩, 猫 and 名前 share one; a batch
            // delivered early would make a later line number smaller.
            EXPECT_GE(Line, Lines);
            Lines = Line;
            ++Nouns;
          }
        });
    EXPECT_EQ(Lines, 20000) << Jobs;
    EXPECT_EQ(Nouns, 20000 * 3) << Jobs;
  }
}

} // namespace
