// verdax words, and the word analyser's dictionary, through the real program.
#include "testutil.h"
#include "words/words.h"

#include <gtest/gtest.h>

namespace {

using testutil::runInDir;

TEST(WordsCommand, ListsBaseFormsWithTheirCountsMostFrequentFirst) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  testutil::TempDir Dir;
  // The same text in Shift-JIS and in UTF-16 counts alike.
  testutil::writeFile(Dir.Path / "a.txt", testutil::sjis("猫が学校に行った。\r\n犬も行きます。猫は行かない。\r\n"));
  testutil::writeFile(Dir.Path / "b.txt", std::string("\xFF\xFE") + [] {
    std::string U16;
    for (char16_t C : std::u16string(u"猫だ。\n")) U16 += {static_cast<char>(C & 0xFF), static_cast<char>(C >> 8)};
    return U16;
  }());
  const auto R = runInDir(Dir, "$V words --pos 名詞,動詞 --format tsv a.txt b.txt");
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Out,
            "base\treading\tpos\tcount\n"
            "猫\tネコ\t名詞-一般\t3\n"
            "行く\tイク\t動詞-自立\t3\n"
            "学校\tガッコウ\t名詞-一般\t1\n"
            "犬\tイヌ\t名詞-一般\t1\n");
  const auto Each = runInDir(Dir, "$V words --per-file --min 2 --format json a.txt b.txt");
  EXPECT_EQ(Each.Status, 0) << Each.Err;
  EXPECT_NE(Each.Out.find("\"base\": \"猫\",\n      \"reading\": \"ネコ\",\n      \"pos\": \"名詞-一般\",\n      \"count\": 2"),
            std::string::npos) << Each.Out;
  EXPECT_NE(Each.Out.find("\"file\": \"b.txt\",\n  \"words\": []"), std::string::npos) << Each.Out;
}

TEST(WordsCommand, AMissingDictionaryIsNamedWithStatus2) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt", "猫だ。\n");
  for (const char* Line : {"$V words --dictionary nodic a.txt", "VERDAX_MECAB_DICTIONARY=nodic $V words a.txt"}) {
    const auto R = runInDir(Dir, Line);
    EXPECT_EQ(R.Status, 2);
    EXPECT_EQ(R.Out, "");
    if (words::analyserBuilt()) EXPECT_EQ(R.Err, "verdax words: dictionary directory not found: nodic\n");
    else EXPECT_NE(R.Err.find(words::AnalyserPackages), std::string::npos) << R.Err;
  }
}

TEST(WordsCommand, ABadOptionIsAUsageError) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt", "猫だ。\n");
  for (const char* Line : {"$V words --format xml a.txt", "$V words --min 0 a.txt", "$V words --pos , a.txt",
                           "$V endings --pos 名詞 a.txt"})
    EXPECT_EQ(runInDir(Dir, Line).Status, 2) << Line;
}

} // namespace

namespace {

// count --word: every inflection of the verb, in the report of a typed keyword.
TEST(CountWord, FindsEveryInflectionInTheTypedKeywordsReport) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt",
                      testutil::sjis("　学校に行った。明日も行きます。\r\n彼は行かないし、私も行かない。行列だ。\r\n"));
  const auto R = runInDir(Dir, "$V count --word 行く a.txt");
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Out,
            "「行く」は，\n"
            "     1番目の文に 1個ありました．\n"
            "     2番目の文に 1個ありました．\n"
            "     3番目の文に 2個ありました．\n"
            "    全部で 4個ありました．\n");
  // The same on one thread and many, in the report file's own bytes.
  const auto One = runInDir(Dir, "$V count --word 行く --sjis -j 1 a.txt");
  const auto Many = runInDir(Dir, "$V count --word 行く --sjis -j 8 a.txt");
  EXPECT_EQ(One.Out, Many.Out);
  EXPECT_NE(One.Out.find("\r\n"), std::string::npos);
  EXPECT_EQ(runInDir(Dir, "$V count --word 行く --keywords a.txt a.txt").Status, 2);
}

} // namespace
