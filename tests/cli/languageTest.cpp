// The command line's messages in the user's language: Japanese under a
// Japanese locale, whether or not the system has generated it, English
// elsewhere; the reports and the run-time errors the same in every language.
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testutil::Outcome;
using testutil::runInDir;

// The environment of a run: only what the case sets decides the language.
std::string inLocale(const std::string& Settings, const std::string& Line) {
  return "env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE " + Settings + " " + Line;
}

const char* const EnglishUsageError = "verdax endings: unknown option --bogus\n"
                                      "usage: verdax endings FILE... [--sjis]                sentence-ending report\n"
                                      "(verdax --help tells more)\n";
const char* const JapaneseUsageError = "verdax endings: 知らないオプションです: --bogus\n"
                                       "使い方: verdax endings FILE... [--sjis]                文末表現のレポート\n"
                                       "(くわしくは verdax --help)\n";

TEST(Language, TheLocaleOfMessagesChoosesIt) {
  testutil::TempDir Dir;
  struct Case {
    const char* Settings;
    const char* Said;
  };
  // ja_JP.UTF-8 may or may not be generated here; ja_JP.NOSUCH never is.
  for (const Case& C : {Case{"LANG=ja_JP.UTF-8", JapaneseUsageError},
                        Case{"LC_ALL=ja_JP.NOSUCH", JapaneseUsageError},
                        Case{"LANG=C LC_MESSAGES=ja_JP.UTF-8", JapaneseUsageError},
                        Case{"LANG=C.UTF-8 LANGUAGE=ja", JapaneseUsageError},
                        Case{"LANG=ja_JP.UTF-8 LC_ALL=C", EnglishUsageError},
                        Case{"LANG=ja_JP.UTF-8 LC_MESSAGES=POSIX", EnglishUsageError},
                        Case{"LANG=C.UTF-8", EnglishUsageError},
                        Case{"LANG=fr_FR.UTF-8", EnglishUsageError},  // no catalog for it
                        Case{"", EnglishUsageError}}) {
    SCOPED_TRACE(C.Settings);
    Outcome R = runInDir(Dir, inLocale(C.Settings, "$V endings --bogus x.txt"));
    EXPECT_EQ(R.Status, 2);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, C.Said);
  }
}

// A locale that the system has, generated here into a folder of the test's
// own (LOCPATH), as on a machine set up for Japanese.
TEST(Language, AGeneratedJapaneseLocale) {
  if (!std::filesystem::exists("/usr/share/i18n/locales/ja_JP"))
    GTEST_SKIP() << "no locale sources (Debian's locales) to generate ja_JP.UTF-8 from";
  testutil::TempDir Dir;
  ASSERT_EQ(runInDir(Dir, "localedef -i ja_JP -f UTF-8 ja_JP.UTF-8").Status, 0);
  Outcome R = runInDir(Dir, inLocale("LOCPATH=. LANG=ja_JP.UTF-8", "$V endings --bogus x.txt"));
  EXPECT_EQ(R.Err, JapaneseUsageError);
}

TEST(Language, HelpAndEveryKindOfMessage) {
  testutil::TempDir Dir;
  const std::string Ja = "LC_ALL=ja_JP.UTF-8";
  Outcome Help = runInDir(Dir, inLocale(Ja, "$V --help"));
  EXPECT_EQ(Help.Status, 0);
  EXPECT_TRUE(Help.Out.starts_with("使い方: verdax [FILE]                                  全画面の文章チェッカー\n"
                                   "        verdax paragraphs FILE... [--sjis]             段落のレポート\n"))
      << Help.Out;
  EXPECT_NE(Help.Out.find("JSON Lines"), std::string::npos);
  EXPECT_EQ(runInDir(Dir, inLocale(Ja, "$V count --help")).Out, Help.Out);

  struct Case {
    const char* Line;
    const char* Said;
  };
  for (const Case& C :
       {Case{"$V summary -j 0 x.txt", "verdax summary: -j は 1 から 1024 までの整数です: 0\n"
                                      "使い方: verdax summary FILE... "},
        Case{"$V endings -j 3 x.txt", "verdax endings: -j はとりません\n"
                                      "使い方: verdax endings FILE... [--sjis]                文末表現のレポート\n"
                                      "(くわしくは verdax --help)\n"},
        Case{"$V endings --format", "verdax endings: --format には値が要ります\n"},
        Case{"$V check --rules comas a.txt", "verdax check: --rules comas という規則はありません (commas のことですか?)\n"},
        Case{"VERDAX_GRADE_TABLE=1999 $V kanji a.txt",
             "verdax kanji: VERDAX_GRADE_TABLE は 1989 か 2020 です。1999 ではありません\n"},
        Case{"$V endinsg a.txt b.txt", "verdax: 知らないコマンドです: endinsg (endings のことですか?)\n"
                                       "(くわしくは verdax --help)\n"},
        Case{"$V", "verdax: 全画面のチェッカーには端末が要ります。"
                   "端末なしで使うレポートは verdax --help を見てください\n"}}) {
    SCOPED_TRACE(C.Line);
    Outcome R = runInDir(Dir, inLocale(Ja, C.Line));
    EXPECT_EQ(R.Status, 2);
    EXPECT_TRUE(R.Err.starts_with(C.Said)) << R.Err;
  }
}

// The reports, and the run-time errors (Japanese already), are the same
// bytes whatever the language; the host's reason after an error is the
// C library's, in the user's language.
TEST(Language, ReportsAndRunTimeErrorsStayAsTheyAre) {
  testutil::TempDir Dir;
  std::filesystem::create_directory(Dir.Path / "essays");
  const std::string Sample = std::string(testutil::SourceDir) + "/samples/essay.txt";
  for (const std::string& Line : {"$V endings " + Sample, "$V summary --format csv " + Sample,
                                  "$V check " + Sample, "$V kanji --format json " + Sample}) {
    SCOPED_TRACE(Line);
    Outcome English = runInDir(Dir, inLocale("LANG=C.UTF-8", Line));
    Outcome Japanese = runInDir(Dir, inLocale("LANG=ja_JP.UTF-8", Line));
    EXPECT_EQ(English.Out, Japanese.Out);
    EXPECT_EQ(English.Err, Japanese.Err);
    EXPECT_EQ(English.Status, Japanese.Status);
  }
  EXPECT_EQ(runInDir(Dir, inLocale("LANG=C.UTF-8", "$V endings missing.txt")).Err,
            runInDir(Dir, inLocale("LANG=ja_JP.UTF-8", "$V endings missing.txt")).Err);
  EXPECT_EQ(runInDir(Dir, inLocale("LANG=C.UTF-8", "$V endings essays")).Err,
            "verdax endings: essays: ファイルが見つかりません(ERR=53): Is a directory\n");
  if (std::filesystem::exists("/usr/share/locale/ja/LC_MESSAGES/libc.mo")) {
    EXPECT_EQ(runInDir(Dir, inLocale("LANG=ja_JP.UTF-8", "$V endings essays")).Err,
              "verdax endings: essays: ファイルが見つかりません(ERR=53): ディレクトリです\n");
  }
}

} // namespace
