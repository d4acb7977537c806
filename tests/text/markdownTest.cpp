/*
 * Feeds small Markdown sources to markdownProse and compares the plain text it gives, the numbers
 * of its heading lines and the runs that tie prose offsets to source offsets. SourcePlaces is
 * built from a result together with the source it came from, and leads a prose line and column
 * back to a source offset, then to a source line and column. The last larger test takes the
 * reading of the whole source as its measure and expects the same result when the source is cut
 * into pieces.
 */
#include "text/markdown.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The prose of each source, line by line.
TEST(MarkdownProse, KeepsTheProseAndLeavesTheMarkupOut) {
  struct Case {
    const char* Name;
    std::string Source, Prose;
  };
  // A line break inside a paragraph becomes a blank only between ASCII words: "a\nb" gives "a b",
  // while "春\n夏" gives "春夏". Blanks typed in the source stay even where the markup beside them
  // goes, so the link case keeps three blanks in a row, those around the dropped image and
  // autolink.
  const Case Cases[] = {
      {"wrapped lines are one run", "今日は晴れ\nです。明日も\n晴れです。\n", "今日は晴れです。明日も晴れです。\n"},
      {"a blank between ASCII words only", "a\nb 春\n夏\n", "a b 春夏\n"},
      {"heading, list items, block quote", "# 題名\n\n- 一つ。\n- 二つ。\n\n> 引用です。\n",
       "題名\n一つ。\n二つ。\n引用です。\n"},
      {"code blocks and inline code", "前です。\n\n```\nコードだ。\n```\n\n    字下げのコード。\n\n`x` と書く。\n",
       "前です。\n と書く。\n"},
      {"link text without its target, no image, no autolink",
       "[リンク](http://例.jp \"題\") ![画像](a.png) <https://a.jp> です。\n", "リンク   です。\n"},
      {"HTML left out", "<div>\nブロックだ。\n</div>\n\n文<b>太字</b>だ。\n", "文太字だ。\n"},
      {"emphasis and escapes", "*強く* \\*星\\* &amp; です。\n", "強く *星* & です。\n"},
      {"front matter", "---\ntitle: 題\n---\n本文です。\n", "本文です。\n"},
      {"table cells, the row of dashes left out", "| 名前 | 説明 |\n|:--|--:|\n| 花子 | `x` **元気**だ。 |\n",
       "名前\n説明\n花子\n 元気だ。\n"},
      {"a thematic break", "上です。\n\n***\n\n下です。\n", "上です。\n下です。\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(text::markdownProse(C.Source).Text, C.Prose);
  }
}

TEST(MarkdownProse, NamesTheHeadingLines) {
  const text::MarkdownProse Prose = text::markdownProse("前書き。\n\n# 一\n\n本文。\n\n二\n===\n");
  EXPECT_EQ(Prose.Text, "前書き。\n一\n本文。\n二\n");
  EXPECT_EQ(Prose.Headings, (std::vector<long long>{2, 4}));
}

// Every character of the prose found back at its line and column in the
// source, across wrapped lines, escapes, markup, CR LF and table cells.
TEST(MarkdownProse, PlacesGoBackToTheSource) {
  const std::string Source =
      "---\r\nt: 1\r\n---\r\n\r\n# 題\r\n\r\n  **春**は\r\nあけぼの\\*。[山](u)ぎわ\r\n\r\n| a | 夏 |\r\n|-|-|\r\n| x | *秋* |\r\n";
  const text::MarkdownProse Prose = text::markdownProse(Source);
  ASSERT_EQ(Prose.Text, "題\n春はあけぼの*。山ぎわ\na\n夏\nx\n秋\n");
  text::SourcePlaces Places(Prose, Source);
  struct Want {
    long long ProseLine, ProseColumn, Line, Column;
  };
  // Columns count characters, not bytes. 春 stands in column 5 after two blanks and two asterisks,
  // and あ has prose column 3 because 春は before it was joined from the line above.
  const Want Wants[] = {
      {1, 1, 5, 3},   // 題
      {2, 1, 7, 5},   // 春 inside **
      {2, 3, 8, 1},   // あ, the wrapped line
      {2, 7, 8, 6},   // * of \*
      {2, 8, 8, 7},   // 。
      {2, 9, 8, 9},   // 山 inside [ ]
      {2, 10, 8, 14}, // ぎ past the link's target
      {4, 1, 10, 7},  // 夏
      {6, 1, 12, 8},  // 秋 inside * *
  };
  for (const Want& W : Wants) {
    SCOPED_TRACE(std::to_string(W.ProseLine) + ":" + std::to_string(W.ProseColumn));
    long long Line = 0, Column = 0;
    Places.lineAndColumn(Places.offset(W.ProseLine, W.ProseColumn), Line, Column);
    EXPECT_EQ(Line, W.Line);
    EXPECT_EQ(Column, W.Column);
  }
}

TEST(MarkdownProse, ALongParagraphGoesOnAsTheNextLine) {
  std::string Source;
  // Each 春 takes three bytes, so the joined paragraph is about 30 bytes over MaxProseLine, just
  // enough for one break.
  for (std::size_t I = 0; I < text::MaxProseLine / 3 + 10; ++I) Source += "春\n";
  const text::MarkdownProse Prose = text::markdownProse(Source);
  const std::size_t Break = Prose.Text.find('\n');
  // A missing line end fails here too, since npos is larger than the limit.
  ASSERT_LE(Break, text::MaxProseLine);
  EXPECT_EQ(Break % 3, 0u);  // between whole characters
  // A source line is four bytes, 春 and its line end, of which three reach the prose. The 2 stands
  // for the line ends of the two prose lines.
  EXPECT_EQ(Prose.Text.size(), Source.size() / 4 * 3 + 2);
  text::SourcePlaces Places(Prose, Source);
  long long Line = 0, Column = 0;
  Places.lineAndColumn(Places.offset(2, 1), Line, Column);
  // Each source line gave one character, so Break / 3 source lines fill the first prose line and
  // the second starts on the one after.
  EXPECT_EQ(Line, static_cast<long long>(Break / 3) + 1);
  EXPECT_EQ(Column, 1);
}

// cmark reads a long text a piece at a time; the prose is that of the
// whole, with blocks that go on past a blank line (fenced code, HTML) too.
TEST(MarkdownProse, ReadInPiecesItIsTheProseOfTheWhole) {
  const std::string Prose[] = {
      "# 題\n\n本文です。\n続きです。\n\n",
      "- 一つ目\n\n  続き。\n\n1. 二つ目\n\n> 引用\n続き\n\n",
      "| a | b |\n|---|---|\n| 表 | だ。 |\n\n***\n\n見出し\n---\n\n",
  };
  // These blocks hold blank lines of their own, so a cut at a blank line could fall inside a block
  // and let its hidden text out as prose.
  const std::string Code[] = {
      "```\nコード\n\nだ。\n```\n\n",
      "<!-- 注\n\n隠れた文。\n-->\n\n",
      "- ```\n  リストのコード\n\n  ```\n\n",
  };
  for (bool WithCode : {false, true}) {
    std::string Source;
    for (int I = 0; I < 40; ++I) {
      for (const std::string& Piece : Prose) Source += Piece;
      if (WithCode)
        for (const std::string& Piece : Code) Source += Piece;
    }
    const text::MarkdownProse Whole = text::markdownProse(Source, std::string::npos);
    // Checks the measure itself: the comparisons below would also pass if both readings let the
    // same code or HTML through.
    EXPECT_EQ(Whole.Text.find("コード"), std::string::npos);
    EXPECT_EQ(Whole.Text.find("隠れた"), std::string::npos);
    for (std::size_t Chunk : {std::size_t{1}, std::size_t{100}}) {
      const text::MarkdownProse Cut = text::markdownProse(Source, Chunk);
      EXPECT_EQ(Cut.Text, Whole.Text);
      EXPECT_EQ(Cut.Headings, Whole.Headings);
      // Must stop the test on a mismatch, as the loop below indexes both lists by the length of
      // one.
      ASSERT_EQ(Cut.Runs.size(), Whole.Runs.size());
      for (std::size_t I = 0; I < Cut.Runs.size(); ++I)
        EXPECT_TRUE(Cut.Runs[I].Prose == Whole.Runs[I].Prose && Cut.Runs[I].Source == Whole.Runs[I].Source);
    }
  }
}

// The ending is matched without regard to case and needs its dot, so a file named just "md" is no
// Markdown.
TEST(MarkdownProse, MarkdownNames) {
  EXPECT_TRUE(text::isMarkdownName("a.md"));
  EXPECT_TRUE(text::isMarkdownName("dir/README.MARKDOWN"));
  EXPECT_FALSE(text::isMarkdownName("a.txt"));
  EXPECT_FALSE(text::isMarkdownName("md"));
}

} // namespace
