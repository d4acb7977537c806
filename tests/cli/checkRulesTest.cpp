// verdax check's rules through the real program: the same findings from a
// text in Shift-JIS, UTF-8 and UTF-16, in the text form and in JSON; the
// choice of rules and its usage errors.
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using testutil::Outcome;
using testutil::runInDir;

// A finding of every rule but grade (and grade with --max-grade 1).
const char* const EveryRule =
    "　先生は「これは大事だ。」と言いました。\n"
    "わたしは、朝、昼、夜、いつも本を読みます。\n"
    "国際連合安全保障理事会の会議がありました。\n"
    "ｶﾞｯｺｳに行きました。\n"
    "そして」終わりました．\n"
    "今日は晴れだ。とても楽しかった\n";

// Takes well-formed UTF-8 and puts a byte order mark in front, FF FE for little-endian and FE FF
// for big-endian. Each character is decoded to its code point and then written as one or two
// 16-bit units.
std::string utf16(const std::string& Utf8, bool Little) {
  std::string Out = Little ? "\xFF\xFE" : "\xFE\xFF";
  for (std::size_t I = 0; I < Utf8.size();) {
    const auto B = static_cast<unsigned char>(Utf8[I]);
    const int Length = B < 0x80 ? 1 : B < 0xE0 ? 2 : B < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the first byte: 0x0F for three bytes, 0x1F for two. For
    // 「, E3 80 8C, this leaves 3, and the two shifts by six below make 0xC0 and then 0x300C.
    char32_t C = Length == 1 ? B : B & (0x3F >> (Length - 1));
    for (int K = 1; K < Length; ++K) C = C << 6 | (static_cast<unsigned char>(Utf8[I + K]) & 0x3F);
    I += static_cast<std::size_t>(Length);
    auto unit = [&](unsigned U) {
      Out += static_cast<char>(Little ? U & 0xFF : U >> 8);
      Out += static_cast<char>(Little ? U >> 8 : U & 0xFF);
    };
    // Code points above 0xFFFF need a surrogate pair: 0x20000 less 0x10000 is 0x10000, which gives
    // the units D840 and DC00.
    if (C >= 0x10000) {
      unit(0xD800 + ((C - 0x10000) >> 10));
      unit(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else {
      unit(C);
    }
  }
  return Out;
}

TEST(CheckRules, EveryRuleAlikeInEveryEncodingInTextAndJson) {
  testutil::TempDir Dir;
  std::string CrLf;
  // The Shift-JIS and little-endian files get CR LF while the other two keep LF, so equal findings
  // also show that the line end does not shift lines or columns.
  for (const char* C = EveryRule; *C; ++C) CrLf += *C == '\n' ? std::string("\r\n") : std::string(1, *C);
  testutil::writeFile(Dir.Path / "sjis.txt", testutil::sjis(CrLf));
  testutil::writeFile(Dir.Path / "utf8.txt", EveryRule);
  testutil::writeFile(Dir.Path / "le.txt", utf16(CrLf, true));
  testutil::writeFile(Dir.Path / "be.txt", utf16(EveryRule, false));
  const char* const Options = "$V check --rules all --max-grade 5 --max-length 20 ";
  Outcome Sjis = runInDir(Dir, std::string(Options) + "sjis.txt");
  EXPECT_EQ(Sjis.Status, 1);
  EXPECT_EQ(Sjis.Out,
            "sjis.txt:2:1: 文が長すぎます（21文字、上限20文字） [length]\n"
            "sjis.txt:2:11: 読点が4つあります（上限3つ） [commas]\n"
            "sjis.txt:3:1: 文が長すぎます（21文字、上限20文字） [length]\n"
            "sjis.txt:3:1: 漢字が11字続いています（「国際連合安全保障理事会」、上限6字） [kanji-run]\n"
            "sjis.txt:3:8: 「障」は6年の漢字です（上限5年） [grade]\n"
            "sjis.txt:4:1: 半角カタカナ「ｶﾞｯｺｳ」は全角の「ガッコウ」にします [halfwidth-kana]\n"
            "sjis.txt:5:4: 」に対応する「がありません [brackets]\n"
            "sjis.txt:5:8: 「ました」で終わる文が3つ続いています（上限2つ） [same-ending]\n"
            "sjis.txt:5:11: 句点に「．」と「。」が混じっています（「。」にそろえます：「．」1回、「。」6回） [mixed-marks]\n"
            "sjis.txt:6:6: 文体が混じっています（「だ」は常体、本文は敬体） [style]\n"
            "sjis.txt:6:8: 句点のない文で行が終わっています（文末に「。」を打ちます） [period]\n");
  // JSON: every rule's fields, and the fixes.
  Outcome Json = runInDir(Dir, std::string(Options) + "--format json sjis.txt > j; python3 -c \""
                               "import json; d = json.load(open('j')); "
                               "print(' '.join(f['rule'] for f in d)); "
                               "print([(f['fix']['column'], f['fix']['characters'], f['fix']['replacement']) for f in d if 'fix' in f]); "
                               "print(d[1]['commas'], d[3]['kanji'], d[6]['bracket'], d[6]['pair'], d[7]['ending'], d[7]['sentences'], "
                               "d[8]['mark'], d[8]['uses'], d[8]['majority'], d[8]['majority_uses'])\"");
  // The half-width word takes five characters because its voicing mark stands alone, so the fix
  // replaces five characters with the four of ガッコウ.
  EXPECT_EQ(Json.Out, "length commas length kanji-run grade halfwidth-kana brackets same-ending mixed-marks style period\n"
                      "[(1, 5, 'ガッコウ'), (11, 1, '。')]\n"
                      "4 国際連合安全保障理事会 」 「 ました 3 ． 1 。 6\n") << Json.Err;
  for (const char* Name : {"utf8.txt", "le.txt", "be.txt"}) {
    SCOPED_TRACE(Name);
    for (const char* Format : {"text", "json"}) {
      Outcome Got = runInDir(Dir, std::string(Options) + "--format " + Format + " " + Name);
      Outcome Ref = runInDir(Dir, std::string(Options) + "--format " + Format + " sjis.txt");
      std::string Expected = Ref.Out;
      // The file name is the one permitted difference. The loop ends because none of the new names
      // contains sjis.txt.
      for (std::size_t At; (At = Expected.find("sjis.txt")) != std::string::npos;) Expected.replace(At, 8, Name);
      EXPECT_EQ(Got.Out, Expected);
      EXPECT_EQ(Got.Status, 1);
    }
  }
}

TEST(CheckRules, ChoosingRulesAndItsUsageErrors) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "a.txt", "ｶﾅと、朝、昼、夜、晩の国際連合安全保障理事会。\n");
  EXPECT_EQ(runInDir(Dir, "$V check --rules halfwidth-kana a.txt").Out,
            "a.txt:1:1: 半角カタカナ「ｶﾅ」は全角の「カナ」にします [halfwidth-kana]\n");
  EXPECT_EQ(runInDir(Dir, "$V check --rules commas,kanji-run a.txt").Out,
            "a.txt:1:10: 読点が4つあります（上限3つ） [commas]\n"
            "a.txt:1:13: 漢字が11字続いています（「国際連合安全保障理事会」、上限6字） [kanji-run]\n");
  // The allowed words account for 4 and 3 of the 11 kanji. The 4 that remain are within the limit
  // of 6, so nothing is found and the status is 0.
  EXPECT_EQ(runInDir(Dir, "$V check --rules kanji-run --kanji-run-allow 国際連合 --kanji-run-allow 理事会 a.txt").Status, 0);
  struct Refused {
    const char* Line;
    const char* Says;
  };
  // A usage error gives status 2, apart from the 1 that stands for findings, and leaves standard
  // output empty so that no partial result is taken for a real one. Says is only a part of the
  // message on standard error.
  for (const Refused& R : {Refused{"--rules comas a.txt", "--rules no rule is called comas (did you mean commas?)"},
                           Refused{"--rules grade a.txt", "the grade rule needs a grade"},
                           Refused{"--rules , a.txt", "--rules names no rule"},
                           Refused{"--max-commas x a.txt", "--max-commas takes a whole number"},
                           Refused{"--max-kanji-run 0 a.txt", "--max-kanji-run takes a whole number, 1 or more: 0"},
                           Refused{"--max-same-ending -1 a.txt", "--max-same-ending takes a whole number, 1 or more: -1"}}) {
    SCOPED_TRACE(R.Line);
    Outcome Got = runInDir(Dir, std::string("$V check ") + R.Line);
    EXPECT_EQ(Got.Status, 2);
    EXPECT_EQ(Got.Out, "");
    EXPECT_NE(Got.Err.find(R.Says), std::string::npos) << Got.Err;
  }
  // all leaves grade out without a grade, and takes it with one.
  EXPECT_EQ(runInDir(Dir, "$V check --rules all a.txt").Status, 1);
  // 障 is taught in grade 6, above the limit of 4, so the rule has something to report once it has
  // a grade.
  EXPECT_NE(runInDir(Dir, "$V check --rules all --max-grade 4 a.txt").Out.find("[grade]"), std::string::npos);
}

} // namespace
