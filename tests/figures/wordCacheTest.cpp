// The word findings kept for pieces of a text checked after each change:
// the same findings as a whole check, with only the changed pieces analysed.
#include "figures/wordRules.h"

#include "kanji/gradeTable.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <functional>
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

TEST(WordFindingCache, AnalysesTheChangedPiecesAndFindsWhatAWholeCheckFinds) {
  if (!words::analyserBuilt()) GTEST_SKIP() << "built without MeCab";
  Checker C;
  const figures::CheckOptions Defaults;
  // A text of many pieces: lines that open with the conjunction of the line
  // before (doubled across lines, and across the pieces' cuts), blank lines,
  // and lines the word rules flag.
  const std::vector<std::pair<std::string, std::string>> Kinds = {
      {"しかし、", "日に雨が降った。"}, {"しかし、", "時に朝ごはんを食べれる。"}, {"", ""},
      {"りんご、みかん、ばななを", "個買った。"}, {"毎日", "時間勉強することができる。"},
      {"そして、", "番の駅で友だちに会った。"}};
  std::vector<std::string> Lines;
  for (int I = 0; I < 1200; ++I) {
    const auto& [Before, After] = Kinds[I % Kinds.size()];
    Lines.push_back(After.empty() ? "" : Before + std::to_string(I) + After);
  }
  auto joined = [&] {
    std::string Text;
    for (const std::string& L : Lines) Text += L + "\r\n";
    return Text;
  };
  // What is analysed: the text's lines in UTF-8, each ended by LF.
  auto analysable = [&](const std::string& Text) { return static_cast<long long>(Text.size() - Lines.size()); };
  const std::string First = joined();
  EXPECT_EQ(C.kept(First, Defaults), C.whole(First, Defaults));
  EXPECT_EQ(C.Cache.analysedBytes(), analysable(First));
  EXPECT_EQ(C.kept(First, Defaults), C.whole(First, Defaults));
  EXPECT_EQ(C.Cache.analysedBytes(), 0);
  // Edits: a line opened with another conjunction, one inserted, one taken
  // out, two joined; each analyses a few kilobytes of the text's 47.
  const std::vector<std::function<void()>> Edits = {
      [&] { Lines[300] = "そして、" + Lines[300]; },
      [&] { Lines.insert(Lines.begin() + 600, "しかし、ﾃｽﾄをした。"); },
      [&] { Lines.erase(Lines.begin() + 10); },
      [&] { Lines[900] += Lines[901], Lines.erase(Lines.begin() + 901); },
  };
  for (const auto& Edit : Edits) {
    Edit();
    const std::string Text = joined();
    EXPECT_EQ(C.kept(Text, Defaults), C.whole(Text, Defaults));
    EXPECT_GT(C.Cache.analysedBytes(), 0);
    EXPECT_LT(C.Cache.analysedBytes(), analysable(Text) / 8);
  }
  // Other rules: everything is analysed again.
  figures::CheckOptions Fewer = Defaults;
  Fewer.Rules.reset(static_cast<std::size_t>(figures::RuleKind::Commas));
  const std::string Last = joined();
  EXPECT_EQ(C.kept(Last, Fewer), C.whole(Last, Fewer));
  EXPECT_EQ(C.Cache.analysedBytes(), analysable(Last));
  EXPECT_GE(C.whole(First, Defaults).size(), 500u);
}

} // namespace
