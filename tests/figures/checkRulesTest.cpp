// The checker's rules, each on a table of small texts: where its findings
// stand, how many there are, and the texts that must give none; the
// sentences a reader sees; the fixes.
#include "figures/check.h"

#include "kanji/gradeTable.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using figures::RuleKind;
using testutil::sjis;

const kanji::GradeTable& table1989() {
  static const kanji::GradeTable Table = [] {
    kanji::GradeTable T;
    kanji::buildGradeTable(T, kanji::GradeTableKind::Year1989);
    return T;
  }();
  return Table;
}

// The findings of one rule (or of several) on a text written as UTF-8 with
// \n for line ends, as "LINE:COLUMN message".
std::vector<std::string> found(const std::string& Utf8, figures::CheckOptions Options) {
  std::string Text;
  for (char C : Utf8) Text += C == '\n' ? std::string("\r\n") : std::string(1, C);
  host::InputFile File = testutil::reader(sjis(Text));
  std::vector<std::string> Lines;
  for (const figures::Finding& F : figures::checkText(File, Options, table1989()))
    Lines.push_back(std::to_string(F.Line) + ":" + std::to_string(F.Column) + " " + figures::findingMessage(F));
  return Lines;
}

figures::CheckOptions only(RuleKind Rule) {
  figures::CheckOptions Options;
  Options.Rules.reset();
  figures::add(Options.Rules, Rule);
  return Options;
}

struct Case {
  RuleKind Rule;
  const char* Text;
  std::vector<std::string> Findings;
};

TEST(CheckRules, EachRuleOnItsTexts) {
  const Case Cases[] = {
      // commas: the first 読点 past three, of either form; a quotation's own count apart.
      {RuleKind::Commas, "朝、昼、夜、そして、今日も。\n", {"1:10 読点が4つあります（上限3つ）"}},
      {RuleKind::Commas, "朝，昼，夜，そして，今日も。二つ目、の、文。\n", {"1:10 読点が4つあります（上限3つ）"}},
      {RuleKind::Commas, "朝、昼、夜、今日も。そして、また、明日、も。\n", {}},
      {RuleKind::Commas, "彼は「あ、い、う、え、お」と、言った。\n", {"1:11 読点が4つあります（上限3つ）"}},
      {RuleKind::Commas, "彼は「あ、い、う、え」と、言った。\n", {}},
      {RuleKind::Commas, "彼は「あ、い。う、え」と、言った。\n", {}},
      {RuleKind::Commas, "１，０００円、２，０００円、３，０００円でした。\n", {}},
      {RuleKind::Commas, "見出し、見出し、見出し、見出し\n", {}},  // no sentence
      // kanji-run: seven kanji and more, 々 among them; a run broken by kana.
      {RuleKind::KanjiRun, "国際連合安全保障理事会の会議。\n", {"1:1 漢字が11字続いています（「国際連合安全保障理事会」、上限6字）"}},
      {RuleKind::KanjiRun, "それは時々刻々変化中の事。\n", {"1:4 漢字が7字続いています（「時々刻々変化中」、上限6字）"}},
      {RuleKind::KanjiRun, "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほま国際連合安全保障理事会。\n",
       {"1:32 漢字が11字続いています（「国際連合安全保障理事会」、上限6字）"}},  // across the 64th byte
      {RuleKind::KanjiRun, "東京の千代田区役所。\n", {}},
      {RuleKind::KanjiRun, "東京都千代田の区役所。\n", {}},
      // same-ending: the third ました in a row, once per run.
      {RuleKind::SameEnding, "行きました。見ました。食べました。寝ました。\n", {"1:14 「ました」で終わる文が3つ続いています（上限2つ）"}},
      {RuleKind::SameEnding, "行きました。\n\n見ました。\n食べました。\n", {"4:3 「ました」で終わる文が3つ続いています（上限2つ）"}},
      {RuleKind::SameEnding, "行きました。見ました。楽しい。食べました。寝ました。\n", {}},
      {RuleKind::SameEnding, "行きました。見ました。\n第二章\n食べました。\n", {}},  // a title breaks it
      {RuleKind::SameEnding, "行きましたね。見ましたね。食べましたね。\n", {"1:16 「ましたね」で終わる文が3つ続いています（上限2つ）"}},
      {RuleKind::SameEnding, "行きましたね。見ました。食べましたね。\n", {}},
      {RuleKind::SameEnding, "本当か。本当か。本当か。\n", {}},  // その他 makes no run
      // halfwidth-kana: one finding a run, the voiced marks joined.
      {RuleKind::HalfwidthKana, "ｶﾞｯｺｳへ行き、ﾊﾟﾝを買う。\n", {"1:1 半角カタカナ「ｶﾞｯｺｳ」は全角の「ガッコウ」にします",
                                                             "1:10 半角カタカナ「ﾊﾟﾝ」は全角の「パン」にします"}},
      {RuleKind::HalfwidthKana, "ガッコウへ行く。\n", {}},
      // brackets: each unpaired bracket of its line, where it stands.
      {RuleKind::Brackets, "彼は「行く」と言った。【注】\n", {}},
      {RuleKind::Brackets, "彼は「行く『と』言った。\n", {"1:3 「が閉じていません（この行に」がありません）"}},
      {RuleKind::Brackets, "そして」終わった。\n（注\n", {"1:4 」に対応する「がありません", "2:1 （が閉じていません（この行に）がありません）"}},
      {RuleKind::Brackets, "「あ『い」\n", {"1:3 『が閉じていません（この行に』がありません）"}},
      {RuleKind::Brackets, "“引用”と［注］と｛括弧｝と〈山〉と《本》と〔亀〕。\n", {}},
      // mixed-marks: the less used one, each use; on a tie the second.
      {RuleKind::MixedMarks, "行った．見た。寝た。\n", {"1:4 句点に「．」と「。」が混じっています（「。」にそろえます：「．」1回、「。」2回）"}},
      {RuleKind::MixedMarks, "見た。行った．\n", {"1:7 句点に「．」と「。」が混じっています（「。」にそろえます：「．」1回、「。」1回）"}},
      {RuleKind::MixedMarks, "朝，昼、夜、晩。\n", {"1:2 読点に「，」と「、」が混じっています（「、」にそろえます：「，」1回、「、」2回）"}},
      {RuleKind::MixedMarks, "円周率は３．１４です。\n", {}},
      {RuleKind::MixedMarks, "行った．見た．\n", {}},
      // period: text after the last terminator; brackets and blanks that close are none.
      {RuleKind::Period, "今日は行きました。とても楽しかった\n", {"1:10 句点のない文で行が終わっています（文末に「。」を打ちます）"}},
      {RuleKind::Period, "第一章　春\n山田花子\n", {}},
      {RuleKind::Period, "「行こう。」\n楽しかった。」　\n", {}},
      {RuleKind::Period, "彼は「行く。」と言った\n", {}},  // its only terminator is quoted
      {RuleKind::Period, "雨だ。彼は「行く。」と言った\n", {"1:4 句点のない文で行が終わっています（文末に「。」を打ちます）"}},
      // a speech after the narration is a sentence of its own; text after it is not
      {RuleKind::Period, "母は言った。「早く寝なさい。」\n朝だ。「起きて」「はい『今』」\n", {}},
      {RuleKind::Period, "朝だ。「起きて」と母が言った\n朝だ。「起きて\n", {"1:9 句点のない文で行が終わっています（文末に「。」を打ちます）",
                                                               "2:4 句点のない文で行が終わっています（文末に「。」を打ちます）"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(figures::ruleName(C.Rule)) + ": " + C.Text);
    EXPECT_EQ(found(C.Text, only(C.Rule)), C.Findings);
  }
}

TEST(CheckRules, AnAllowedWordIsNoPartOfARun) {
  figures::CheckOptions Options = only(RuleKind::KanjiRun);
  Options.KanjiRunAllow = {sjis("国際連合"), sjis("理事会")};
  EXPECT_EQ(found("国際連合安全保障理事会の会議。\n", Options), std::vector<std::string>{});
  Options.KanjiRunAllow = {sjis("国際連合")};
  EXPECT_EQ(found("国際連合安全保障理事会の会議。\n", Options),
            std::vector<std::string>{"1:5 漢字が7字続いています（「安全保障理事会」、上限6字）"});
  Options.MaxKanjiRun = 3;
  EXPECT_EQ(found("東京都に国際連合。\n", Options), std::vector<std::string>{});
}

// Quoted speech in a polite essay: one sentence each, no style break, and
// the particles that close a sentence set aside.
TEST(CheckRules, QuotationsAndFinalParticlesAsAReaderSeesThem) {
  const char* Essay = "　先生は「これは大事だ。よく聞け。」と言いました。\n"
                      "「はい、わかった。」\n"
                      "今日は晴れですね。明日も晴れるでしょうか。\n"
                      "わたしは本を読みましたよ。\n";
  figures::CheckOptions Options = only(RuleKind::Style);
  EXPECT_EQ(found(Essay, Options), std::vector<std::string>{});
  host::InputFile File = testutil::reader(sjis(Essay));
  const figures::StyleCounts Styles = figures::countReaderStyles(File);
  EXPECT_EQ(Styles.Polite, 4u);
  EXPECT_EQ(Styles.Plain, 0u);

  EXPECT_EQ(found("今日は晴れです。明日も晴れだよね。\n", Options),
            std::vector<std::string>{"1:14 文体が混じっています（「だ」は常体、本文は敬体）"});
  // The quotation is one sentence of the text around it.
  Options = only(RuleKind::Length);
  Options.MaxLength = 10;
  EXPECT_EQ(found("彼は「行く。帰る。」と言った。\n", Options),
            std::vector<std::string>{"1:1 文が長すぎます（15文字、上限10文字）"});
  EXPECT_EQ(found("「行こう。早く。帰ろう。」\n", Options),
            std::vector<std::string>{"1:1 文が長すぎます（13文字、上限10文字）"});
  // A bracket left open ends with its line.
  Options.MaxLength = 9;
  EXPECT_EQ(found("「行こう。\n早く帰ろう。遅くなる前に帰ろう。\n", Options),
            std::vector<std::string>{"2:7 文が長すぎます（10文字、上限9文字）"});
}

TEST(CheckRules, FixesForTheLanguageServer) {
  host::InputFile File = testutil::reader(sjis("ｶﾞｯｺｳ。行った．見た。寝た。\r\n"));
  figures::CheckOptions Options = only(RuleKind::HalfwidthKana);
  figures::add(Options.Rules, RuleKind::MixedMarks);
  const std::vector<figures::Finding> Found = figures::checkText(File, Options, table1989());
  ASSERT_EQ(Found.size(), 2u);
  EXPECT_EQ(Found[0].Rule, RuleKind::HalfwidthKana);
  EXPECT_TRUE(Found[0].Fixable);
  EXPECT_EQ(Found[0].Mend.Column, 1);
  EXPECT_EQ(Found[0].Mend.Characters, 5);
  EXPECT_EQ(testutil::utf8(Found[0].Mend.Replacement), "ガッコウ");
  EXPECT_EQ(Found[1].Rule, RuleKind::MixedMarks);
  EXPECT_EQ(Found[1].Column, 10);
  EXPECT_EQ(testutil::utf8(Found[1].Mend.Replacement), "。");
  EXPECT_EQ(Found[1].Mend.Characters, 1);
}

TEST(RuleIds, ListsAndTheNearestId) {
  std::string Error;
  EXPECT_EQ(figures::parseRuleList("all", Error), figures::everyRule());
  const std::optional<figures::RuleSet> Two = figures::parseRuleList("commas, period", Error);
  ASSERT_TRUE(Two);
  EXPECT_EQ(Two->count(), 2u);
  EXPECT_TRUE(figures::has(*Two, RuleKind::Period));
  for (const auto& [Word, Said] : std::vector<std::pair<const char*, const char*>>{
           {"comas", "no rule is called comas (did you mean commas?)"},
           {"kanjirun", "no rule is called kanjirun (did you mean kanji-run?)"},
           {"halfwidth", "no rule is called halfwidth (did you mean halfwidth-kana?)"},
           {"length,xyzzy", "no rule is called xyzzy"},
           {"", "names no rule"}}) {
    EXPECT_FALSE(figures::parseRuleList(Word, Error)) << Word;
    EXPECT_EQ(Error, Said);
  }
  EXPECT_FALSE(figures::has(figures::defaultRules(), RuleKind::Grade));
  EXPECT_FALSE(figures::has(figures::defaultRules(true), RuleKind::WeakPhrase));
  // Every rule but grade and weak-phrase; without the analyser, no word rule.
  EXPECT_EQ(figures::defaultRules(true).count(), figures::RuleCount - 2);
  EXPECT_EQ(figures::defaultRules(false).count(), static_cast<std::size_t>(figures::FirstWordRule) - 1);
  EXPECT_FALSE(figures::parseRuleList("ra-dropping", Error, false));
  EXPECT_NE(Error.find("needs the word analyser"), std::string::npos);
}

} // namespace
