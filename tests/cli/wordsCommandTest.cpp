// verdax words, and the word analyser's dictionary, through the real program.
#include "testutil.h"
#include "words/words.h"

#include <gtest/gtest.h>

namespace {

using testutil::runInDir;

TEST(WordsCommand, ListsBaseFormsWithTheirCountsMostFrequentFirst) {
  // Counts by base form need the analyser, so a build without it skips the test instead of failing
  // it.
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  testutil::TempDir Dir;
  // The same text in Shift-JIS and in UTF-16 counts alike.
  testutil::writeFile(Dir.Path / "a.txt", testutil::sjis("猫が学校に行った。\r\n犬も行きます。猫は行かない。\r\n"));
  // The u"" literal already holds UTF-16 units, so writing each one low byte first after the FF FE
  // mark gives a little-endian file.
  testutil::writeFile(Dir.Path / "b.txt", std::string("\xFF\xFE") + [] {
    std::string U16;
    for (char16_t C : std::u16string(u"猫だ。\n")) U16 += {static_cast<char>(C & 0xFF), static_cast<char>(C >> 8)};
    return U16;
  }());
  const auto R = runInDir(Dir, "$V words --pos 名詞,動詞 --format tsv a.txt b.txt");
  EXPECT_EQ(R.Status, 0) << R.Err;
  // 猫 stands twice in a.txt and once in b.txt. 行く gathers 行った, 行きます and 行かない, also 3. The filter
  // names 名詞 and 動詞 alone, yet has to take in their subdivisions such as 名詞-一般, and it keeps the
  // particles out.
  EXPECT_EQ(R.Out,
            "base\treading\tpos\tcount\n"
            "猫\tネコ\t名詞-一般\t3\n"
            "行く\tイク\t動詞-自立\t3\n"
            "学校\tガッコウ\t名詞-一般\t1\n"
            "犬\tイヌ\t名詞-一般\t1\n");
  // With --per-file the minimum applies to each file's own count: 猫 passes in a.txt with 2 and
  // falls out in b.txt with 1. That file is still listed, with an empty array.
  const auto Each = runInDir(Dir, "$V words --per-file --min 2 --format json a.txt b.txt");
  EXPECT_EQ(Each.Status, 0) << Each.Err;
  EXPECT_NE(Each.Out.find("\"base\": \"猫\",\n      \"reading\": \"ネコ\",\n      \"pos\": \"名詞-一般\",\n      \"count\": 2"),
            std::string::npos) << Each.Out;
  EXPECT_NE(Each.Out.find("\"file\": \"b.txt\",\n  \"words\": []"), std::string::npos) << Each.Out;
}

TEST(WordsCommand, AMissingDictionaryIsNamedWithStatus2) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt", "猫だ。\n");
  // The option and the environment variable must lead to the same error. This test does not skip
  // without the analyser, as status 2 holds there too; only the message differs.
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
  // The four lines are an unknown format, a minimum below 1, a list of parts of speech that names
  // none, and a words option given to a command that does not take it.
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
  // Sentences 1 and 2 hold one form each, and sentence 3 holds 行か twice, which makes 4. 行列 in
  // sentence 4 shares only the kanji, so that sentence gets no line.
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
  // The number of threads must not change the report, neither its counts nor the order of its
  // lines.
  EXPECT_EQ(One.Out, Many.Out);
  EXPECT_NE(One.Out.find("\r\n"), std::string::npos);
  // A word and a keyword file exclude each other.
  EXPECT_EQ(runInDir(Dir, "$V count --word 行く --keywords a.txt a.txt").Status, 2);
}

// examples --word: every inflection listed as the typed keyword of its
// surface would list it, line for line, in the text's order or sorted.
TEST(ExamplesWord, ListsEveryInflectionAsATypedKeywordIsListed) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt",
                      testutil::sjis("　学校に行った。明日も行きます。\r\n彼は行かない．行列だ。\r\n"));
  // SOURCE_DATE_EPOCH is the common way to fix the time a program stamps on its output, so the
  // listings do not depend on when the test runs.
  const char* const Epoch = "SOURCE_DATE_EPOCH=0 ";
  ASSERT_EQ(runInDir(Dir, std::string(Epoch) + "$V examples --word 行く a.txt -o word.txt").Status, 0);
  const std::string Word = testutil::utf8(testutil::readFile(Dir.Path / "word.txt"));
  // The lines of each surface as its own listing gives them.
  std::string Expected;
  // The surfaces stand in the order of the text, one in each of the first three sentences. Joining
  // their single listings therefore gives the lines that --word should print.
  for (const char* Surface : {"行っ", "行き", "行か"}) {
    ASSERT_EQ(runInDir(Dir, std::string(Epoch) + "$V examples " + Surface + " a.txt -o s.txt").Status, 0);
    const std::string Own = testutil::utf8(testutil::readFile(Dir.Path / "s.txt"));
    const std::size_t Line = Own.find("R   ");
    ASSERT_NE(Line, std::string::npos) << Own;
    // Takes the listing line from four bytes before the R through its CR LF. Each surface occurs
    // once in the text, so the first such line is the only one needed.
    Expected += Own.substr(Line - 4, Own.find("\r\n", Line) + 2 - (Line - 4));
  }
  const std::size_t First = Word.find("R   ") - 4;
  // The compared part runs from the first listing line up to the line that opens with a wide space
  // and =, which leaves out the header and the total.
  EXPECT_EQ(Word.substr(First, Word.find("　=", First) - First), Expected) << Word;
  EXPECT_NE(Word.find("　「行く」は全部で 3 個ありました．\r\n"), std::string::npos) << Word;
  // Equal first and last positions mean that 行列 does not occur twice, as it would with a listing
  // line of its own.
  EXPECT_EQ(Word.find("行列"), Word.rfind("行列"));  // 行列 is no form of 行く: in a context only
  // With the half-width "．" a sentence end, 行か stays in sentence 3 and the count holds.
  ASSERT_EQ(runInDir(Dir, "$V examples --word 行く --half-width --sort right a.txt -o sorted.txt").Status, 0);
  const std::string Sorted = testutil::utf8(testutil::readFile(Dir.Path / "sorted.txt"));
  // Sorted, the forms come as 行か, 行き, 行っ, the reverse of their order in the text, so an ignored
  // --sort would show.
  const std::size_t A = Sorted.find("  行か  "), B = Sorted.find("  行き  "), C = Sorted.find("  行っ  ");
  EXPECT_TRUE(A < B && B < C) << Sorted;
  EXPECT_EQ(runInDir(Dir, "$V examples --word 行く --keywords a.txt a.txt -o x.txt").Status, 2);
  EXPECT_EQ(runInDir(Dir, "$V examples --word \"\" a.txt -o x.txt").Status, 2);
}

} // namespace

namespace {

// An essay with dialogue, in Shift-JIS CR LF; its UTF-8 and UTF-16 forms are made from it.
const char* const Essay =
    "　夏休みの思い出\n"
    "　祖母は「よく来たね。私は嬉しい。」と言った。私は朝早く起きれる。\n"
    "　しかし、雨だった。しかし、楽しかった。これはは本当だ。\n"
    "　勉強することができた。行かないわけではない。\n";

// Handles characters of one to three UTF-8 bytes, which is enough for Essay; there is no branch
// for four bytes and no surrogate pair. For は, bytes E3 81 AF, the value goes from 3 to 0xC1 to
// 0x306F and is written as 6F 30.
std::string utf16le(std::string_view Utf8) {
  std::string Out = "\xFF\xFE";
  for (std::size_t I = 0; I < Utf8.size();) {
    const auto B = static_cast<unsigned char>(Utf8[I]);
    char32_t C = B < 0x80 ? B : B < 0xE0 ? B & 0x1F : B & 0x0F;
    const std::size_t N = B < 0x80 ? 1 : B < 0xE0 ? 2 : 3;
    for (std::size_t K = 1; K < N; ++K) C = C << 6 | (static_cast<unsigned char>(Utf8[I + K]) & 0x3F);
    Out += static_cast<char>(C & 0xFF);
    Out += static_cast<char>(C >> 8);
    I += N;
  }
  return Out;
}

TEST(CheckWords, FindingsStandInOrderAmongTheOthersInEveryEncoding) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  testutil::TempDir Dir;
  std::string CrLf;
  for (char C : std::string(Essay)) C == '\n' ? CrLf += "\r\n" : CrLf += C;
  testutil::writeFile(Dir.Path / "sjis.txt", testutil::sjis(CrLf));
  testutil::writeFile(Dir.Path / "utf8.txt", Essay);
  testutil::writeFile(Dir.Path / "utf16.txt", utf16le(Essay));
  const char* const Want =
      "F:2:29: ら抜き言葉です（「起きれる」は「起きられる」） [ra-dropping]\n"
      "F:3:11: 前の文と同じ接続詞「しかし」で始まっています [doubled-conjunction]\n"
      "F:3:24: 「は」が続けて二度書かれています [repeated-word]\n"
      "F:4:4: 「することができ」は「でき」で足ります [redundant]\n"
      "F:4:15: 二重否定です（「ないわけではない」） [double-negative]\n";
  for (const char* Name : {"sjis.txt", "utf8.txt", "utf16.txt"}) {
    for (const char* Jobs : {"1", "8"}) {
      const auto R = runInDir(Dir, std::string("$V check -j ") + Jobs + " --style none " + Name);
      std::string Expected = Want;
      // Only the letter is replaced and the colon stays. The loop ends because none of the three
      // names brings in a new F followed by a colon.
      for (std::size_t At; (At = Expected.find("F:")) != std::string::npos;) Expected.replace(At, 1, Name);
      EXPECT_EQ(R.Out, Expected) << Name << " -j " << Jobs << "\n" << R.Err;
      // Findings alone give status 1, though the run itself succeeded.
      EXPECT_EQ(R.Status, 1);
    }
  }
}

TEST(CheckWords, JsonGivesThePhraseAndTheFix) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt", "毎日勉強することができる。\n");
  const auto R = runInDir(Dir, "$V check --rules redundant --format json a.txt");
  EXPECT_EQ(R.Status, 1) << R.Err;
  EXPECT_NE(R.Out.find("\"rule\": \"redundant\""), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("\"phrase\": \"することができる\""), std::string::npos) << R.Out;
  // The fix marks what to replace: 毎日勉強 takes columns 1 to 4, so the phrase starts at 5, and
  // することができる is 8 characters long.
  EXPECT_NE(R.Out.find("\"fix\": {\n      \"column\": 5,\n      \"characters\": 8,\n      \"replacement\": \"できる\""),
            std::string::npos) << R.Out;
}

TEST(CheckWords, ACommaOfAListOfNounsIsNotCounted) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  testutil::TempDir Dir;
  // Both sentences have four commas, one over the limit of three. Here they separate nouns only,
  // in the next text clauses.
  testutil::writeFile(Dir.Path / "list.txt", "りんご、みかん、ぶどう、なし、かきを買った。\n");
  testutil::writeFile(Dir.Path / "clauses.txt", "朝起きて、顔を洗い、歯を磨き、服を着て、出かけた。\n");
  // The repeated-word rule finds nothing in this text; it is named so that the analyser runs and
  // the comma rule can tell a list of nouns.
  EXPECT_EQ(runInDir(Dir, "$V check --rules commas,repeated-word list.txt").Out, "");
  // Without a word rule the analyser is not asked.
  EXPECT_EQ(runInDir(Dir, "$V check --rules commas list.txt").Out,
            "list.txt:1:15: 読点が4つあります（上限3つ） [commas]\n");
  // The finding points at the fourth comma, the first beyond the limit: the commas stand at
  // columns 5, 10, 15 and 20.
  EXPECT_EQ(runInDir(Dir, "$V check --rules commas,repeated-word clauses.txt").Out,
            "clauses.txt:1:20: 読点が4つあります（上限3つ） [commas]\n");
}

TEST(CheckWords, AWordRuleWithoutTheAnalyserOrItsDictionaryIsAUsageError) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt", "私は彼は好きだ。\n");
  // A word rule asked for by name cannot be left out quietly, so the run ends before it prints any
  // finding.
  const auto R = runInDir(Dir, "$V check --rules doubled-particle --dictionary nodic a.txt");
  EXPECT_EQ(R.Status, 2);
  EXPECT_EQ(R.Out, "");
  if (words::analyserBuilt()) {
    EXPECT_NE(R.Err.find("dictionary directory not found: nodic"), std::string::npos) << R.Err;
  } else {
    EXPECT_NE(R.Err.find(words::AnalyserPackages), std::string::npos) << R.Err;
  }
  // The default rules go on without the word rules, and say so.
  const auto Default = runInDir(Dir, "VERDAX_MECAB_DICTIONARY=nodic $V check a.txt");
  // The missing dictionary is only a notice here, and the remaining rules find nothing in the
  // text, hence status 0.
  EXPECT_EQ(Default.Status, 0);
  if (words::analyserBuilt()) {
    EXPECT_NE(Default.Err.find("word rules are not run"), std::string::npos);
  }
  EXPECT_NE(runInDir(Dir, "$V check --help").Out.find("The word analyser (MeCab) is"), std::string::npos);
  // A dictionary the configuration file names is taken from the file's folder.
  testutil::writeFile(Dir.Path / ".verdax.toml", "dictionary = \"dic\"\n");
  const auto Named = runInDir(Dir, "$V words a.txt");
  EXPECT_EQ(Named.Status, 2);
  if (words::analyserBuilt()) {
    EXPECT_NE(Named.Err.find("not found: " + (Dir.Path / "dic").string()), std::string::npos) << Named.Err;
  }
}

} // namespace
