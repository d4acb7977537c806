// .verdax.toml through the real program: found from a text's folder
// upward, beaten by an option, left aside with --no-config, and a file that
// cannot be used refused before anything is checked.
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using testutil::Outcome;
using testutil::runInDir;

TEST(ConfigFile, FoundFromASubfolderBeatenByAnOptionIgnoredWithNoConfig) {
  testutil::TempDir Dir;
  std::filesystem::create_directories(Dir.Path / "class/week1");
  // Four 読点 in one sentence: a finding with the default limit of 3.
  testutil::writeFile(Dir.Path / "class/week1/essay.txt", "朝、昼、夜、そして、今日も晴れです。\n");
  Outcome Default = runInDir(Dir, "$V check class/week1/essay.txt");
  EXPECT_EQ(Default.Out, "class/week1/essay.txt:1:10: 読点が4つあります（上限3つ） [commas]\n");

  testutil::writeFile(Dir.Path / "class/.verdax.toml", "[check]\nmax_commas = 4\n");
  EXPECT_EQ(runInDir(Dir, "$V check class/week1/essay.txt").Status, 0);
  EXPECT_EQ(runInDir(Dir, "cd class/week1 && $V check essay.txt").Status, 0);  // from the text's own folder
  Outcome Option = runInDir(Dir, "$V check --max-commas 2 class/week1/essay.txt");
  EXPECT_EQ(Option.Out, "class/week1/essay.txt:1:6: 読点が4つあります（上限2つ） [commas]\n");
  EXPECT_EQ(runInDir(Dir, "$V check --no-config class/week1/essay.txt").Out, Default.Out);

  testutil::writeFile(Dir.Path / "strict.toml", "[check]\nrules = [\"commas\"]\nmax_commas = 1\n");
  Outcome Named = runInDir(Dir, "$V check --config strict.toml class/week1/essay.txt");
  EXPECT_EQ(Named.Out, "class/week1/essay.txt:1:4: 読点が4つあります（上限1つ） [commas]\n");
  EXPECT_EQ(runInDir(Dir, "$V check --config strict.toml --no-config class/week1/essay.txt").Status, 2);
}

TEST(ConfigFile, AMisspeltKeyIsAUsageErrorNamingFileLineAndKey) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", "朝、昼、夜、そして、今日も晴れです。\n");
  testutil::writeFile(Dir.Path / ".verdax.toml", "# class settings\n[check]\nmax_comas = 4\n");
  for (const char* Command : {"check essay.txt", "summary essay.txt", "paragraphs essay.txt"}) {
    SCOPED_TRACE(Command);
    Outcome R = runInDir(Dir, std::string("$V ") + Command);
    EXPECT_EQ(R.Status, 2);
    EXPECT_EQ(R.Out, "");
    EXPECT_NE(R.Err.find(".verdax.toml:3: check.max_comas: no such key (did you mean max_commas?)"),
              std::string::npos)
        << R.Err;
  }
  EXPECT_EQ(runInDir(Dir, "$V paragraphs --no-config essay.txt").Status, 0);
  Outcome Missing = runInDir(Dir, "$V check --config none.toml essay.txt");
  EXPECT_EQ(Missing.Status, 2);
  EXPECT_EQ(Missing.Err, "verdax check: none.toml: No such file or directory\n");
}

TEST(ConfigFile, SetsTheEncodingTheGradeTableAndTheSummary) {
  testutil::TempDir Dir;
  // 岡 is a kanji of grade 4 from 2020 on, and of no grade before.
  testutil::writeFile(Dir.Path / "essay.txt", "岡に行きました。\n");
  testutil::writeFile(Dir.Path / ".verdax.toml", "grade_table = 2020\n[check]\nmax_grade = 3\n");
  EXPECT_EQ(runInDir(Dir, "$V check essay.txt").Out, "essay.txt:1:1: 「岡」は4年の漢字です（上限3年） [grade]\n");
  EXPECT_EQ(runInDir(Dir, "$V check --grade-table 1989 essay.txt").Out,
            "essay.txt:1:1: 「岡」は小学校で習わない漢字です（上限3年） [grade]\n");
  // A UTF-8 text read as Shift-JIS, as the file says, is malformed.
  testutil::writeFile(Dir.Path / ".verdax.toml", "encoding = \"sjis\"\n");
  EXPECT_NE(runInDir(Dir, "$V summary --format json essay.txt").Out.find("(ERR=5)"), std::string::npos);
  EXPECT_EQ(runInDir(Dir, "$V summary --encoding auto --format json essay.txt").Out.find("(ERR=5)"), std::string::npos);
  testutil::writeFile(Dir.Path / ".verdax.toml", "[summary]\nlong = 3\ngrade = 2\n");
  Outcome Summary = runInDir(Dir, "$V summary --format json essay.txt");
  EXPECT_NE(Summary.Out.find("\"long\": 3"), std::string::npos) << Summary.Out;
  EXPECT_NE(Summary.Out.find("\"long_sentences\": 1"), std::string::npos) << Summary.Out;
  EXPECT_NE(runInDir(Dir, "$V summary --long 50 --format json essay.txt").Out.find("\"long\": 50"), std::string::npos);
}

} // namespace
