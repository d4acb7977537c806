/*
 * Checks the HTML page made from a Shift-JIS text, and the index page that links several such
 * pages. A text goes through two steps that must agree: readTextPage gathers the figures and
 * findings, then writeTextPage marks up the same text with them, under the same options and grade
 * table. Most tests take the whole way through pageOf and compare exact markup, cut out by
 * textLines where only the text's own lines matter. The paragraph bands and the index are tested
 * directly on their own data.
 */
#include "page/page.h"

#include "host/files.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using testutil::sjis;

int count(const std::string& Text, const std::string& Piece) {
  int N = 0;
  for (std::size_t At = Text.find(Piece); At != std::string::npos; At = Text.find(Piece, At + 1))
    ++N;
  return N;
}

// The page of a text given in UTF-8 (written as Shift-JIS CR LF).
std::string pageOf(const std::string& Utf8Text, page::PageOptions Options = {},
                   kanji::GradeTableKind Kind = kanji::GradeTableKind::Year1989) {
  testutil::DriveB B;
  testutil::writeFile(B.Dir.Path / "ESSAY.TXT", sjis(Utf8Text));
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, Kind);
  host::InputFile Text = host::openInput(B.C->Disk, "B:\\ESSAY.TXT");
  // The reader gets the open file and also a way to open it afresh. The first handle must stay
  // open, because writeTextPage takes it again below.
  page::TextPage Page = page::readTextPage(Text, [&] { return host::openInput(B.C->Disk, "B:\\ESSAY.TXT"); },
                                           Options, Table);
  host::OutputFile Out = host::openOutput(B.C->Disk, "B:\\PAGE.HTM");
  page::writeTextPage(Out, Text, "essay <1>.txt", Page, Options, Table);
  // The page is closed before it is read back from the directory.
  host::closeFile(Out);
  return testutil::readFile(B.Dir.Path / "PAGE.HTM");
}

// The markup of the text's lines, one a line.
std::string textLines(const std::string& Page) {
  // The opening marker is 17 characters long with its line feed, so From is the start of the first
  // line.
  const std::size_t From = Page.find("<div class=text>\n") + 17;
  return Page.substr(From, Page.find("</div>\n</section>", From) - From);
}

TEST(TextPage, KanjiCarryTheirGradeAndRunsOfOneGradeGoTogether) {
  page::PageOptions Options;
  // With grade 4 chosen, kanji of grades 1 to 3 get the i element, while grade 4, kanji outside
  // the grades and the second level get b. Neighbours share an element only if their grade is the
  // same: 憂 and 鬱 stand side by side but stay apart.
  Options.Grade = 4;
  const std::string Lines = textLines(pageOf("図書館の漢字。愛と憂鬱と亜。", Options));
  EXPECT_EQ(Lines, "<p><i title=2年>図書</i><i title=3年>館</i>の<i title=3年>漢</i>"
                   "<i title=1年>字</i>。<b title=4年>愛</b>と<b title=学年外>憂</b>"
                   "<b title=第2水準>鬱</b>と<b title=学年外>亜</b>。\n");
}

TEST(TextPage, NamesTheGradeTableItsKanjiFollow) {
  // 茨 is outside the grades in the 1989 table and in grade 4 in the 2020 one, so its title shows
  // which table was really used, not just which was named.
  for (auto [Kind, Named, Grade] : {std::tuple{kanji::GradeTableKind::Year1989, "学年配当 1989年", "学年外"},
                                    std::tuple{kanji::GradeTableKind::Year2020, "学年配当 2020年", "4年"}}) {
    const std::string Page = pageOf("茨。", {}, Kind);
    EXPECT_EQ(count(Page, Named), 1) << Named;
    EXPECT_EQ(textLines(Page), std::string("<p><i title=") + Grade + ">茨</i>。\n") << Named;
  }
}

TEST(TextPage, MarkupAndControlBytesOfTheTextStayText) {
  const std::string Page =
      pageOf("<script>alert('x')</script>\t\"&amp;\"\x1b[2J=`\r\n</textarea><img src=x>");
  const std::string Lines = textLines(Page);
  // A control byte is shown as the character at 0x2400 plus its value, so ESC, 0x1B, becomes
  // 0x241B; the tab is kept. An entity already in the text has its ampersand escaped again and so
  // reads as it was typed.
  EXPECT_EQ(Lines, "<p>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;\t&quot;&amp;amp;&quot;"
                   "&#x241B;[2J&#61;&#96;\n<p>&lt;/textarea&gt;&lt;img src&#61;x&gt;\n");
  EXPECT_EQ(count(Page, "<script"), 0);
  EXPECT_NE(Page.find("<h1>essay &lt;1&gt;.txt</h1>"), std::string::npos);
}

TEST(TextPage, ALineLongerThanTheReadersBufferIsMarkedUpAsAShortOne) {
  // A kanji whose trail byte starts the second 64 KiB of the file, a NUL
  // between two characters, a bare LF.
  const std::string Kana(32767, '\0');
  std::string Line;
  // Kana serves only as a count. 32767 characters of two bytes fill 65534 bytes; the "a" and the
  // lead byte of 漢 take offsets 65534 and 65535, which puts the trail byte at 65536.
  for (std::size_t I = 0; I < Kana.size(); ++I) Line += sjis("あ");
  Line += "a" + sjis("漢字");
  Line += '\0' + sjis("字") + "\n" + sjis("。") + "\r\n";
  testutil::DriveB B;
  testutil::writeFile(B.Dir.Path / "LONG.TXT", Line);
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, kanji::GradeTableKind::Year1989);
  host::InputFile Text = host::openInput(B.C->Disk, "B:\\LONG.TXT");
  page::TextPage Page =
      page::readTextPage(Text, [&] { return host::openInput(B.C->Disk, "B:\\LONG.TXT"); }, {}, Table);
  host::OutputFile Out = host::openOutput(B.C->Disk, "B:\\PAGE.HTM");
  page::writeTextPage(Out, Text, "long.txt", Page, {}, Table);
  host::closeFile(Out);
  // The count is 32767 + 1 for the "a" + 2 for 漢字 + 1 for the next 字 + 1 for the line feed + 1 for
  // the full stop = 32773. The NUL is neither counted nor shown and does not part the two 字, but
  // the bare LF is counted and does not end the paragraph.
  std::string Expected = "<p id=L1><small>長い文（32773文字）</small><span class=long>";
  for (std::size_t I = 0; I < Kana.size(); ++I) Expected += "あ";
  Expected += "a<i title=3年>漢</i><i title=1年>字字</i>&#x240A;。</span>\n";
  EXPECT_EQ(textLines(testutil::readFile(B.Dir.Path / "PAGE.HTM")), Expected);
}

TEST(TextPage, LongSentencesAndStyleBreaksAreMarkedWithANoteEach) {
  page::PageOptions Options;
  Options.LongSentence = 10;
  // Two polite sentences, then a plain one over ten characters.
  const std::string Lines =
      textLines(pageOf("雨です。晴れです。\r\nきのうはとても楽しい一日だった。", Options));
  // The first two sentences have 4 and 5 characters and stay under the limit of 10; the last has
  // 16 with its full stop.
  EXPECT_EQ(count(Lines, "<span class=long>"), 1);
  // Two polite sentences against one plain one make polite the main style, so only the plain
  // ending is marked.
  EXPECT_EQ(count(Lines, "<mark>"), 1);
  EXPECT_NE(Lines.find("<p id=L2><small>長い文（16文字）</small><small class=break>た：常体</small>"
                       "<span class=long>"),
            std::string::npos);
  EXPECT_NE(Lines.find("<mark>た</mark>。</span>\n"), std::string::npos);
  EXPECT_EQ(Lines.substr(0, 4), "<p><");  // the first line holds no finding
}

TEST(TextPage, KeywordTableNumbersRecordsAndSentences) {
  page::PageOptions Options;
  // Keywords are given in the text's own encoding, Shift-JIS.
  Options.Keywords = {sjis("雨")};
  const std::string Page = pageOf("雨です。\r\n今日も雨。", Options);
  EXPECT_NE(Page.find("<h3>「雨」 2 回</h3>"), std::string::npos);
  EXPECT_NE(Page.find("<tr><td class=n>2<td class=n>2<td class=before>"
                      "　　　　　　　　　　　　今日も<td class=keyword>雨<td class=after>。"),
            std::string::npos);
}

TEST(TextPage, EmptyTextGivesAPageWithoutFigures) {
  const std::string Page = pageOf("");
  EXPECT_NE(Page.find("<td id=sentences>0"), std::string::npos);
  // Without sentences there is nothing to divide by, so a dash stands for the average.
  EXPECT_NE(Page.find("<td id=average>— 文字"), std::string::npos);
  EXPECT_EQ(Page.substr(Page.size() - 8), "</html>\n");
}

// Paragraph K has one sentence and K characters, so a paragraph lost or counted twice while bands
// are merged would show in the totals. The 1000 paragraphs at 4 a band need 250 bands.
TEST(ParagraphBands, KeepEveryParagraphInAtMostTwiceTheBands) {
  page::ParagraphBands Shape;
  const long long Count = 1000;
  for (long long K = 1; K <= Count; ++K)
    page::addParagraph(Shape, {1, K, K % 2 == 0});
  EXPECT_LE(Shape.Bands.size(), 2 * page::ParagraphBands::MaxBands);
  EXPECT_EQ(Shape.PerBand, 4);
  long long Paragraphs = 0, Sentences = 0, Characters = 0;
  for (const page::ParagraphBands::Band& Band : Shape.Bands) {
    Paragraphs += Band.Paragraphs;
    Sentences += Band.Sentences;
    Characters += Band.Characters;
  }
  EXPECT_EQ(Paragraphs, Count);
  EXPECT_EQ(Sentences, Count);
  EXPECT_EQ(Characters, Count * (Count + 1) / 2);
  EXPECT_EQ(Shape.Bands.front().Characters, 1 + 2 + 3 + 4);  // in order
}

TEST(ClassIndex, LinksEachPageAndListsFailuresWithTheirError) {
  testutil::DriveB B;
  testutil::writeFile(B.Dir.Path / "A.TXT", sjis("雨です。"));
  page::PageOptions Options;
  std::vector<page::ClassEntry> Entries(2);
  Entries[0].Name = "a <b>.txt";
  // The link is given already percent-encoded, while the name is plain text that the index must
  // escape.
  Entries[0].Page = "a%20%3Cb%3E.txt.html";
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, kanji::GradeTableKind::Year1989);
  host::InputFile Text = host::openInput(B.C->Disk, "B:\\A.TXT");
  Entries[0].Figures =
      page::readTextPage(Text, [&] { return host::openInput(B.C->Disk, "B:\\A.TXT"); }, Options, Table).Figures;
  Entries[1].Name = "missing.txt";
  Entries[1].Error = "ファイルが見つかりません(ERR=53)";
  const std::string Index = page::classIndex(Entries, Options);
  EXPECT_NE(Index.find("<a href=\"a%20%3Cb%3E.txt.html\">a &lt;b&gt;.txt</a>"), std::string::npos);
  // The error takes the place of the figures in one cell across eight columns.
  EXPECT_NE(Index.find("missing.txt<td class=error colspan=8>ファイルが見つかりません(ERR&#61;53)"),
            std::string::npos);
  EXPECT_NE(Index.find(">敬体<"), std::string::npos);
}

} // namespace
