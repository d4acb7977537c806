// A reader of a given grade: the text with furigana (ruby), the kanji above
// the grade in the summary and the checker, with the word analyser's
// readings and, without it, the dictionary's.
#include "testutil.h"
#include "words/words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testutil::Outcome;
using testutil::runInDir;
using testutil::sjis;

#define NEEDS_ANALYSER() \
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab"

// A quotation, okurigana, a word in a run of kanji that needs ｜, the
// notation's own marks in the text, and a last line without its line end.
const std::string Story = "先生は本を読む。\n「学校教育の取り扱いに注意」と書いた。\n《題》｜読む\n先生は本を読む。";
const std::string StoryRuby =
    "先生は本を読《よ》む。\n"
    "「学校｜教育《きょういく》の取《と》り扱《あつか》いに注意《ちゅうい》」と書《か》いた。\n"
    "※［＃始め二重山括弧、1-1-52］題《だい》※［＃終わり二重山括弧、1-1-53］※［＃縦線、1-1-35］読《よ》む\n"
    "先生は本を読《よ》む。";

// The text back from the notation: the readings and the ｜ taken out, the
// marks of the text written as themselves again.
std::string withoutRuby(std::string Text) {
  auto replaceAll = [&](const std::string& From, const std::string& To) {
    for (std::size_t At = 0; (At = Text.find(From, At)) != std::string::npos; At += To.size())
      Text.replace(At, From.size(), To);
  };
  for (std::size_t Open; (Open = Text.find("《")) != std::string::npos;)
    Text.erase(Open, Text.find("》", Open) + std::string("》").size() - Open);
  replaceAll("｜", "");
  replaceAll("※［＃縦線、1-1-35］", "｜");
  replaceAll("※［＃始め二重山括弧、1-1-52］", "《");
  replaceAll("※［＃終わり二重山括弧、1-1-53］", "》");
  return Text;
}

TEST(Ruby, ReadingsOverTheKanjiAboveTheGradeInTheTextsOwnForm) {
  NEEDS_ANALYSER();
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "story.txt", Story);
  Outcome R = runInDir(Dir, "$V ruby --reader-grade 1 story.txt -o story-ruby.txt");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Ruby = testutil::readFile(Dir.Path / "story-ruby.txt");
  EXPECT_EQ(Ruby, StoryRuby);
  EXPECT_EQ(withoutRuby(Ruby), Story);

  // The same text in Shift-JIS with CR LF lines comes out so, every byte.
  auto crlf = [](std::string Text) {
    for (std::size_t At = 0; (At = Text.find('\n', At)) != std::string::npos; At += 2) Text.insert(At, "\r");
    return Text;
  };
  testutil::writeFile(Dir.Path / "story-sjis.txt", sjis(crlf(Story)));
  R = runInDir(Dir, "$V ruby --reader-grade 1 story-sjis.txt -o out.txt");
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(testutil::readFile(Dir.Path / "out.txt"), sjis(crlf(StoryRuby)));

  // --first-only: a word's reading where it first occurs; grade 3 leaves 読 (2) and 取 (3) bare.
  R = runInDir(Dir, "$V ruby --first-only --reader-grade 3 story.txt -o out.txt");
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(testutil::readFile(Dir.Path / "out.txt"),
            "先生は本を読む。\n「学校教育の取り扱《あつか》いに注意」と書いた。\n"
            "※［＃始め二重山括弧、1-1-52］題※［＃終わり二重山括弧、1-1-53］※［＃縦線、1-1-35］読む\n"
            "先生は本を読む。");
}

// A text that already has ruby in the notation (an Aozora Bunko text) keeps
// it, and its words get no second reading; marks that make no ruby (an
// empty base, a reading that is not kana) are the text's own characters.
TEST(Ruby, TheTextsOwnRubyIsKept) {
  NEEDS_ANALYSER();
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "own.txt", "先生一人｜麦藁帽《むぎわらぼう》を被《かぶ》って来た。\n｜《よ》漢字《かんじ》と教育《キョウイク》\n");
  Outcome R = runInDir(Dir, "$V ruby --reader-grade 1 own.txt -o out.txt");
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(testutil::readFile(Dir.Path / "out.txt"),
            "先生一人｜麦藁帽《むぎわらぼう》を被《かぶ》って来《き》た。\n"
            "※［＃縦線、1-1-35］※［＃始め二重山括弧、1-1-52］よ※［＃終わり二重山括弧、1-1-53］漢字《かんじ》と教育《キョウイク》\n");
}

// A line of many sentences is read a piece at a time, cut after a
// terminator; one without any is cut at a character, and the word after the
// cut still takes the ｜ that a run of kanji before it needs.
TEST(Ruby, LongLinesInPieces) {
  NEEDS_ANALYSER();
  testutil::TempDir Dir;
  std::string Sentences, SentencesRuby, Kanji, KanjiRuby;
  for (int I = 0; I < 30000; ++I) {
    Sentences += "先生は本を読む。";
    SentencesRuby += "先生は本を読《よ》む。";
  }
  for (int I = 0; I < 300000; ++I) {
    Kanji += "憂鬱";
    KanjiRuby += I == 0 ? "憂鬱《ゆううつ》" : "｜憂鬱《ゆううつ》";
  }
  testutil::writeFile(Dir.Path / "sentences.txt", Sentences + "\n");
  testutil::writeFile(Dir.Path / "kanji.txt", Kanji);
  Outcome R = runInDir(Dir, "$V ruby --reader-grade 1 sentences.txt -o a.txt && $V ruby --reader-grade 6 kanji.txt -o b.txt");
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_TRUE(testutil::readFile(Dir.Path / "a.txt") == SentencesRuby + "\n");
  EXPECT_TRUE(testutil::readFile(Dir.Path / "b.txt") == KanjiRuby);
}

// A malformed Shift-JIS text is refused as the other commands that copy a
// text refuse it, and OUT is not made.
TEST(Ruby, MalformedTextsAreErrorsAndWriteNothing) {
  NEEDS_ANALYSER();
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "broken.txt", sjis("先生は") + "\x88\x0d\n" + sjis("本を読む。"));
  testutil::writeFile(Dir.Path / "cut.txt", sjis("先生は本を読む。") + "\x88");
  Outcome R = runInDir(Dir, "$V ruby --reader-grade 1 broken.txt -o out.txt");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("(ERR=5)"), std::string::npos) << R.Err;
  R = runInDir(Dir, "$V ruby --reader-grade 1 cut.txt -o out.txt");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("(ERR=62)"), std::string::npos) << R.Err;
  EXPECT_FALSE(std::filesystem::exists(Dir.Path / "out.txt"));
}

TEST(Ruby, WithoutTheAnalyserIsAUsageErrorThatNamesThePackage) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "story.txt", Story);
  Outcome R = runInDir(Dir, "VERDAX_MECAB_DICTIONARY=/nonexistent $V ruby --reader-grade 1 story.txt -o out.txt");
  EXPECT_EQ(R.Status, 2);
  EXPECT_NE(R.Err.find("mecab-ipadic-utf8"), std::string::npos) << R.Err;
  EXPECT_FALSE(std::filesystem::exists(Dir.Path / "out.txt"));
  EXPECT_EQ(runInDir(Dir, "$V ruby story.txt -o out.txt").Status, 2);  // no grade
}

TEST(ReaderGrade, ListsTheKanjiAboveItWithTheirReadings) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "story.txt", Story);
  // Without the analyser, the dictionary's readings, marked so.
  Outcome R = runInDir(Dir, "VERDAX_MECAB_DICTIONARY=/nonexistent $V summary --format table --reader-grade 3 story.txt");
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Out.find("3年までに習わない漢字（読みは辞書から）"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("扱    学年外   1  2:9   ソウ・キュウ・あつか(い)・あつか(う)〔辞書〕"), std::string::npos) << R.Out;
  // The configuration file's reader_grade; CSV gives each kanji with its count.
  testutil::writeFile(Dir.Path / ".verdax.toml", "reader_grade = 3\n");
  R = runInDir(Dir, "$V summary --format csv story.txt | python3 -c 'import csv, sys; print(list(csv.DictReader(sys.stdin))[0][\"reader_kanji\"])'");
  EXPECT_EQ(R.Out, "扱:1\n");  // 注, 意 and 題 are of grade 3
  // The checker flags each kanji where it first occurs.
  R = runInDir(Dir, "$V check --rules grade --reader-grade 1 story.txt");
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out,
            "story.txt:1:6: 「読」は2年の漢字です（上限1年） [grade]\n"
            "story.txt:2:4: 「教」は2年の漢字です（上限1年） [grade]\n"
            "story.txt:2:5: 「育」は3年の漢字です（上限1年） [grade]\n"
            "story.txt:2:7: 「取」は3年の漢字です（上限1年） [grade]\n"
            "story.txt:2:9: 「扱」は小学校で習わない漢字です（上限1年） [grade]\n"
            "story.txt:2:12: 「注」は3年の漢字です（上限1年） [grade]\n"
            "story.txt:2:13: 「意」は3年の漢字です（上限1年） [grade]\n"
            "story.txt:2:16: 「書」は2年の漢字です（上限1年） [grade]\n"
            "story.txt:3:2: 「題」は3年の漢字です（上限1年） [grade]\n");
  // reader_grade flags the first of each in check too; a max_grade of [check] holds over it, every occurrence.
  testutil::writeFile(Dir.Path / "twice.txt", "教育と教育。\n");
  testutil::writeFile(Dir.Path / ".verdax.toml", "reader_grade = 2\n");
  R = runInDir(Dir, "$V check --rules grade twice.txt");
  EXPECT_EQ(R.Out, "twice.txt:1:2: 「育」は3年の漢字です（上限2年） [grade]\n");
  testutil::writeFile(Dir.Path / ".verdax.toml", "reader_grade = 2\n[check]\nmax_grade = 2\n");
  R = runInDir(Dir, "$V check --rules grade twice.txt");
  EXPECT_EQ(R.Out,
            "twice.txt:1:2: 「育」は3年の漢字です（上限2年） [grade]\n"
            "twice.txt:1:5: 「育」は3年の漢字です（上限2年） [grade]\n");
  testutil::writeFile(Dir.Path / ".verdax.toml", "reader_grade = 3\n");
  if (!words::analyserBuilt()) return;
  R = runInDir(Dir, "$V summary --format json story.txt | python3 -c 'import json, sys; k = json.load(sys.stdin)[\"files\"][0][\"reader_kanji\"][0]; print(k[\"kanji\"], k[\"word\"], k[\"reading\"], k[\"reading_from\"])'");
  EXPECT_EQ(R.Out, "扱 取り扱い とりあつかい analyser\n");
  // The page: the list, and the readings over the text as ruby.
  R = runInDir(Dir, "$V report story.txt -o story.html");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Page = testutil::readFile(Dir.Path / "story.html");
  EXPECT_NE(Page.find("<tr><th>扱<td>学年外<td>1<td>取り扱い とりあつかい\n"), std::string::npos) << Page;
  EXPECT_NE(Page.find("の<i title=3年>取</i>り<ruby><i title=学年外>扱</i><rt>あつか</rt></ruby>い"), std::string::npos)
      << Page;
}

} // namespace
