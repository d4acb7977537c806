// The word findings kept line by line for a text checked after each change:
// the same findings as a whole check, with only the changed lines analysed.
#include "figures/wordRules.h"

#include "kanji/gradeTable.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Gathered final : public figures::FindingSink {
public:
  std::vector<std::string> Lines;
  void take(const figures::Finding& F) override {
    Lines.push_back(std::to_string(F.Line) + ":" + std::to_string(F.Column) + " " + figures::findingMessage(F));
  }
};

struct Checker {
  words::Model Model;
  kanji::GradeTable Table;
  text::ForeignCharacters Foreign;
  figures::WordFindingCache Cache;
  Checker() { kanji::buildGradeTable(Table, kanji::GradeTableKind::Year2020); }

  std::vector<std::string> whole(const std::string& Utf8, const figures::CheckOptions& Options) {
    host::InputFile Text = testutil::reader(testutil::sjis(Utf8));
    Gathered Out;
    figures::checkTextWithWords(Text, testutil::reader(testutil::sjis(Utf8)), Options, Table, Model, 2, Foreign, Out);
    return Out.Lines;
  }
  std::vector<std::string> kept(const std::string& Utf8, const figures::CheckOptions& Options) {
    host::InputFile Text = testutil::reader(testutil::sjis(Utf8));
    Gathered Out;
    Cache.check(Text, testutil::reader(testutil::sjis(Utf8)), Options, Table, Model, 2, Foreign, Out);
    return Out.Lines;
  }
};

TEST(WordFindingCache, AnalysesTheChangedLinesAndFindsWhatAWholeCheckFinds) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  Checker C;
  const figures::CheckOptions Defaults;
  // The conjunction of line 3 doubles that of line 1 across the blank line;
  // each edit below changes one line and what follows from it.
  const std::vector<std::pair<std::string, long long>> Texts = {
      {"しかし、雨が降った。\r\n\r\nしかし、朝ごはんを食べれる。\r\nりんご、みかん、ばななを買った。\r\n", 4},
      {"しかし、雨が降った。\r\n\r\nしかし、朝ごはんを食べれる。\r\nりんご、みかん、ばななを買った。\r\n", 0},
      {"そして、雨が降った。\r\n\r\nしかし、朝ごはんを食べれる。\r\nりんご、みかん、ばななを買った。\r\n", 1},
      {"そして、雨が降った。\r\n\r\nしかし、朝ごはんを食べれる。\r\nしかし、りんご、みかん、ばななを買った。\r\n", 1},
      {"そして、雨が降った。\r\nしかし、朝ごはんを食べれる。\r\nしかし、りんご、みかん、ばななを買った。\r\n", 0},
      {"しかし、朝ごはんを食べれる。\r\nしかし、りんご、みかん、ばななを買った。\r\n", 0},
  };
  for (const auto& [Text, Analysed] : Texts) {
    EXPECT_EQ(C.kept(Text, Defaults), C.whole(Text, Defaults)) << Text;
    EXPECT_EQ(C.Cache.analysedLines(), Analysed) << Text;
  }
  // Other rules: everything is analysed again.
  figures::CheckOptions Fewer = Defaults;
  Fewer.Rules.reset(static_cast<std::size_t>(figures::RuleKind::Commas));
  EXPECT_EQ(C.kept(Texts.back().first, Fewer), C.whole(Texts.back().first, Fewer));
  EXPECT_EQ(C.Cache.analysedLines(), 2);
  EXPECT_GE(C.whole(Texts[0].first, Defaults).size(), 2u);
}

} // namespace
