// Markdown texts through the real program: check, summary and report read
// their prose alone, and the findings stand at their places in the source.
#include "testutil.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testutil::Outcome;
using testutil::runInDir;

// An essay in Markdown, and the same prose as a plain text.
const char* const Essay =
    "---\n"
    "title: 春\n"
    "---\n"
    "\n"
    "# 春の一日\n"
    "\n"
    "今日は**晴れ**です。[公園](http://example.com/ｺｳｴﾝ)へ\n"
    "行きました。友達と遊んだ。\n"
    "\n"
    "- ﾃﾆｽをしました。\n"
    "- `ﾃｽﾄだ。` 楽しかったです。\n"
    "\n"
    "```\n"
    "国際連合安全保障理事会ﾃｽﾄだ。\n"
    "```\n"
    "\n"
    "> 夕方に帰りました、お腹が空いて、ご飯を食べて、お風呂に入って、\n"
    "> 寝ました．\n";
const char* const Prose =
    "春の一日\n"
    "今日は晴れです。公園へ行きました。友達と遊んだ。\n"
    "ﾃﾆｽをしました。\n"
    " 楽しかったです。\n"
    "夕方に帰りました、お腹が空いて、ご飯を食べて、お風呂に入って、寝ました．\n";

// The findings of a check's output without their places.
std::string withoutPlaces(const std::string& Out) {
  return std::regex_replace(Out, std::regex("^[^:\n]*:[0-9]+:[0-9]+: ", std::regex::multiline), "");
}

TEST(Markdown, CheckFindsWhatThePlainProseHasAtItsPlacesInTheSource) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.md", Essay);
  testutil::writeFile(Dir.Path / "essay.txt", Prose);
  const Outcome Md = runInDir(Dir, "$V check --rules all essay.md");
  const Outcome Txt = runInDir(Dir, "$V check --rules all essay.txt");
  EXPECT_EQ(Md.Status, 1);
  EXPECT_EQ(Md.Err, "");
  EXPECT_EQ(withoutPlaces(Md.Out), withoutPlaces(Txt.Out));
  // Nothing from the code block, the inline code or the link's target.
  EXPECT_EQ(Md.Out,
            "essay.md:8:12: 文体が混じっています（「だ」は常体、本文は敬体） [style]\n"
            "essay.md:10:3: 半角カタカナ「ﾃﾆｽ」は全角の「テニス」にします [halfwidth-kana]\n"
            "essay.md:17:33: 読点が4つあります（上限3つ） [commas]\n"
            "essay.md:18:7: 句点に「．」と「。」が混じっています（「。」にそろえます：「．」1回、「。」5回） [mixed-marks]\n");
  // The same columns as bytes and as UTF-16 units, as editors count them.
  const Outcome Bytes = runInDir(Dir, "$V check --rules all --columns bytes --format json essay.md");
  EXPECT_NE(Bytes.Out.find("\"line\": 18,\n    \"column\": 15,"), std::string::npos) << Bytes.Out;
  // Read as plain text, the markup is text.
  const Outcome Plain = runInDir(Dir, "$V check --rules all --no-markdown essay.md");
  EXPECT_NE(Plain.Out.find("ｺｳｴﾝ"), std::string::npos) << Plain.Out;
  EXPECT_NE(Plain.Out.find("国際連合安全保障理事会"), std::string::npos) << Plain.Out;
}

TEST(Markdown, ASentenceAcrossAWrappedLineIsMeasuredWhole) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "long.md", "  春の朝は空気が澄んでいて\n遠くの山までよく見えます。\n");
  testutil::writeFile(Dir.Path / "long.txt", "  春の朝は空気が澄んでいて\n遠くの山までよく見えます。\n");
  EXPECT_EQ(runInDir(Dir, "$V check --max-length 20 long.md").Out,
            "long.md:1:3: 文が長すぎます（25文字、上限20文字） [length]\n");
  EXPECT_EQ(runInDir(Dir, "$V check --max-length 20 --markdown long.txt").Out,
            "long.txt:1:3: 文が長すぎます（25文字、上限20文字） [length]\n");
  EXPECT_EQ(runInDir(Dir, "$V check --max-length 20 long.txt").Out, "");
  EXPECT_EQ(runInDir(Dir, "$V check --max-length 20 --no-markdown long.md").Out, "");
}

TEST(Markdown, AHeadingIsNoSentenceForPeriodOrSameEnding) {
  testutil::TempDir Dir;
  const char* const Text = "本文です。\n\n# 章です。題\n\n本文です。\n\n本文です。\n";
  testutil::writeFile(Dir.Path / "h.md", Text);
  EXPECT_EQ(runInDir(Dir, "$V check --rules all h.md").Out, "");
  EXPECT_EQ(runInDir(Dir, "$V check --rules all --no-markdown h.md").Out,
            "h.md:3:7: 句点のない文で行が終わっています（文末に「。」を打ちます） [period]\n"
            "h.md:5:3: 「です」で終わる文が3つ続いています（上限2つ） [same-ending]\n");
}

TEST(Markdown, SummaryAndReportReadTheProse) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.md", Essay);
  testutil::writeFile(Dir.Path / "essay.txt", Prose);
  const Outcome Summary = runInDir(Dir, "$V summary --format tsv essay.md essay.txt");
  ASSERT_EQ(Summary.Status, 0) << Summary.Err;
  // The same figures, the longest sentence's line that of each file.
  std::vector<std::vector<std::string>> Rows;
  std::istringstream Lines(Summary.Out);
  for (std::string Line; std::getline(Lines, Line);) {
    std::istringstream Fields(Line);
    Rows.emplace_back();
    for (std::string Field; std::getline(Fields, Field, '\t');) Rows.back().push_back(Field);
  }
  ASSERT_EQ(Rows.size(), 4u) << Summary.Out;
  ASSERT_EQ(Rows[0][9], "longest_sentence_line");
  EXPECT_EQ(Rows[1][9], "17");
  EXPECT_EQ(Rows[2][9], "5");
  for (std::size_t Column : {0u, 9u}) Rows[1][Column] = Rows[2][Column];
  EXPECT_EQ(Rows[1], Rows[2]) << Summary.Out;
  const Outcome Page = runInDir(Dir, "$V report essay.md -o essay.html && cat essay.html");
  ASSERT_EQ(Page.Status, 0) << Page.Err;
  EXPECT_NE(Page.Out.find("公園"), std::string::npos);
  EXPECT_EQ(Page.Out.find("example.com"), std::string::npos);
  EXPECT_EQ(Page.Out.find("理事会"), std::string::npos);
  // The specified reports read the file as it stands.
  EXPECT_NE(runInDir(Dir, "$V paragraphs essay.md").Out, runInDir(Dir, "$V paragraphs essay.txt").Out);
}

} // namespace
