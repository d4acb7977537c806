// The configuration file: every key read, and what cannot be used refused
// with its file, line and key.
#include "settings/settings.h"

#include "testutil.h"

#include <gtest/gtest.h>


namespace {

TEST(ConfigFile, ReadsEveryKey) {
  const settings::Settings S = settings::parseConfig(R"(grade_table = 2020
encoding = "sjis"

[check]
rules = ["length", "commas", "kanji-run"]
max_length = 80
style = "polite"
max_grade = 3
max_commas = 2
max_kanji_run = 5
kanji_run_allow = ["国際連合", "独立行政法人"]
max_same_ending = 3

[summary]
long = 60
grade = 4
)",
                                                     "a/.verdax.toml");
  // The second argument is only a name here: the text comes from the first, and no such file has
  // to exist.
  EXPECT_EQ(S.File, "a/.verdax.toml");
  EXPECT_EQ(S.GradeTable, kanji::GradeTableKind::Year2020);
  EXPECT_EQ(S.Encoding, text::EncodingChoice::ShiftJis);
  // The expected set is built with figures::add, so the check does not depend on how a RuleSet
  // stores its rules.
  figures::RuleSet Rules;
  for (figures::RuleKind R : {figures::RuleKind::Length, figures::RuleKind::Commas, figures::RuleKind::KanjiRun})
    figures::add(Rules, R);
  EXPECT_EQ(S.Check.Rules, Rules);
  EXPECT_EQ(S.Check.MaxLength, 80);
  EXPECT_EQ(S.Check.Style, "polite");
  EXPECT_EQ(S.Check.MaxGrade, 3);
  EXPECT_EQ(S.Check.MaxCommas, 2);
  EXPECT_EQ(S.Check.MaxKanjiRun, 5);
  EXPECT_EQ(S.Check.KanjiRunAllow, (std::vector<std::string>{"国際連合", "独立行政法人"}));
  EXPECT_EQ(S.Check.MaxSameEnding, 3);
  EXPECT_EQ(S.Summary.Long, 60);
  EXPECT_EQ(S.Summary.Grade, 4);

  // A text with only a comment leaves these settings unset, which lets the environment or a
  // default decide later. A default filled in by the parser would hide that nothing was given.
  const settings::Settings Empty = settings::parseConfig("# nothing set\n", "x.toml");
  EXPECT_FALSE(Empty.GradeTable || Empty.Encoding || Empty.Check.Rules || Empty.Summary.Long);
  // The key rules takes the single string "all" as well as a list of names.
  EXPECT_EQ(settings::parseConfig("[check]\nrules = \"all\"\n", "x").Check.Rules, figures::everyRule());
  // The year may be quoted too: "1989" here and the bare number 2020 above are both accepted.
  EXPECT_EQ(settings::parseConfig("grade_table = \"1989\"\n", "x").GradeTable, kanji::GradeTableKind::Year1989);
}

TEST(ConfigFile, RefusesWhatCannotBeUsedWithFileLineAndKey) {
  struct Case {
    const char* Text;
    const char* Said;
  };
  const Case Cases[] = {
      {"[check]\nmax_comas = 2\n", "f.toml:2: check.max_comas: no such key (did you mean max_commas?)"},
      {"\n\ngrade_tabel = 2020\n", "f.toml:3: grade_tabel: no such key (did you mean grade_table?)"},
      {"[chek]\nmax_commas = 2\n", "f.toml:1: chek: no such key (did you mean check?)"},
      {"[check]\nmax_commas = \"2\"\n", "f.toml:2: check.max_commas: takes a whole number, 0 or more"},
      {"[check]\nmax_kanji_run = 0\n", "f.toml:2: check.max_kanji_run: takes a whole number, 1 or more, not 0"},
      {"[check]\nmax_grade = 9\n", "f.toml:2: check.max_grade: takes a whole number from 0 to 6, not 9"},
      {"[check]\nstyle = \"formal\"\n", "f.toml:2: check.style: takes \"auto\", \"plain\", \"polite\" or \"none\", not formal"},
      {"[check]\nrules = [\"comas\"]\n", "f.toml:2: check.rules: no rule is called comas (did you mean commas?)"},
      {"[check]\nkanji_run_allow = \"国際\"\n", "f.toml:2: check.kanji_run_allow: takes a list of words, as [\"...\", \"...\"]"},
      {"encoding = \"latin1\"\n", "f.toml:1: encoding: takes \"auto\", \"sjis\" or \"utf-8\", not latin1"},
      {"grade_table = 2021\n", "f.toml:1: grade_table: takes 1989 or 2020, not 2021"},
      {"check = 3\n", "f.toml:1: check: is a table: [check]"},
      {"[check]\nmax_commas = \n", "f.toml:2: Error while parsing key-value pair: expected value, saw '\\n'"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    try {
      settings::parseConfig(C.Text, "f.toml");
      // Reached only when the text was accepted. ADD_FAILURE does not throw, so the loop goes on
      // to the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const settings::SettingsError& Error) {
      EXPECT_EQ(Error.what(), C.Said);
    }
  }
}

TEST(ConfigFile, IsFoundInTheTextsDirectoryOrAbove) {
  testutil::TempDir Dir;
  std::filesystem::create_directories(Dir.Path / "class/week1");
  // Asked before any file is written, so that the later finds are known to come from the files
  // this test makes.
  EXPECT_EQ(settings::findConfigFile((Dir.Path / "class/week1").string()), std::nullopt);
  // An empty file is enough, because the search goes by the name and not by the contents.
  testutil::writeFile(Dir.Path / ".verdax.toml", "");
  EXPECT_EQ(settings::findConfigFile((Dir.Path / "class/week1").string()), (Dir.Path / ".verdax.toml").string());
  testutil::writeFile(Dir.Path / "class/.verdax.toml", "");
  // The nearest holds; a path that climbs is walked as it is written.
  EXPECT_EQ(settings::findConfigFile((Dir.Path / "class/week1").string()),
            (Dir.Path / "class/.verdax.toml").string());
  // The two ".." cancel week1 and class, so the walk begins at Dir. The file in class, found from
  // week1 just above, must not be taken here.
  EXPECT_EQ(settings::findConfigFile((Dir.Path / "class/week1/../..").string()),
            (Dir.Path / ".verdax.toml").string());
  // The directory is what stands before the last slash. A bare name gives ".", a name directly
  // under the root keeps "/", and neither the drive prefix in "b:essay.txt" nor "-" is taken for a
  // directory.
  EXPECT_EQ(settings::textDirectory("class/week1/essay.txt"), "class/week1");
  EXPECT_EQ(settings::textDirectory("essay.txt"), ".");
  EXPECT_EQ(settings::textDirectory("/essay.txt"), "/");
  EXPECT_EQ(settings::textDirectory("b:essay.txt"), ".");
  EXPECT_EQ(settings::textDirectory("-"), ".");
}

// An option beats the environment, which beats the file; an empty
// setting is none, a bad one an error naming the variable.
TEST(Environment, BeatsTheFileAndIsBeatenByAnOption) {
  settings::Settings File;
  File.GradeTable = kanji::GradeTableKind::Year2020;
  File.Encoding = text::EncodingChoice::Utf8;
  // Both variables are unset first, so that values from the shell that started the tests cannot
  // decide the results. The destructors put them back.
  testutil::ScopedEnv Table("VERDAX_GRADE_TABLE", nullptr), Encoding("VERDAX_ENCODING", nullptr);
  // With no option, no variable and no file setting, the built-in default of 1989 is what remains.
  EXPECT_EQ(settings::chosenGradeTable(std::nullopt, {}), kanji::GradeTableKind::Year1989);
  EXPECT_EQ(settings::chosenGradeTable(std::nullopt, File), kanji::GradeTableKind::Year2020);
  EXPECT_EQ(settings::chosenEncoding(std::nullopt, File), text::EncodingChoice::Utf8);
  // An empty variable must neither hide the file's 2020 nor be refused as a bad year.
  Table.set("");
  Encoding.set("");
  EXPECT_EQ(settings::chosenGradeTable(std::nullopt, File), kanji::GradeTableKind::Year2020);
  EXPECT_EQ(settings::chosenEncoding(std::nullopt, {}), text::EncodingChoice::Auto);
  Table.set("1989");
  Encoding.set("sjis");
  EXPECT_EQ(settings::chosenGradeTable(std::nullopt, File), kanji::GradeTableKind::Year1989);
  // All three sources are present here: the option's 2020 wins over the variable's 1989.
  EXPECT_EQ(settings::chosenGradeTable(kanji::GradeTableKind::Year2020, File), kanji::GradeTableKind::Year2020);
  EXPECT_EQ(settings::chosenEncoding(std::nullopt, File), text::EncodingChoice::ShiftJis);
  // The file still holds a usable 2020, but a bad variable must be reported and not passed over in
  // its favour.
  Table.set("x");
  try {
    settings::chosenGradeTable(std::nullopt, File);
    ADD_FAILURE() << "no error";
  } catch (const settings::SettingsError& Error) {
    EXPECT_EQ(Error.what(), "VERDAX_GRADE_TABLE takes 1989 or 2020, not x");
  }
}

} // namespace
