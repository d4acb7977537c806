/*
 * Checks the two annotated files, the kanji list and the full text with marked kanji, and the
 * prompt that asks for the lowest grade to mark. AnnotatedRun holds a temporary directory, a
 * console and a built grade table; its write() stores the bytes, runs one of the two writers and
 * hands back the output for comparison with a header helper plus the expected body. The error test
 * compares raw bytes and the directory's contents instead. The prompt tests need no files: they
 * queue typed lines on a console and look at the answer or at the screen.
 */
#include "screen/kanjiMenu.h"
#include "kanji/gradedFiles.h"

#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace {

enum class Item { KanjiList, FullText };

// Writes one of the annotated files for a text holding Bytes.
struct AnnotatedRun {
  // Must stay ahead of Target and Output, whose initialisers read Dir.Path; members are
  // initialised in the order of declaration.
  testutil::TempDir Dir;
  std::unique_ptr<console::Console> C = testutil::makeConsole();
  kanji::GradeTable Table;
  std::string Target = (Dir.Path / "text.txt").string();
  std::string Output = (Dir.Path / "out.txt").string();

  AnnotatedRun() { kanji::buildGradeTable(Table, kanji::GradeListSizes); }
  // The output file in UTF-8 (the trail byte of a malformed pair would not
  // survive the conversion, so those tests compare bytes).
  std::string write(Item Which, std::string_view Bytes, double MinimumGrade) {
    testutil::writeFile(Target, Bytes);
    if (Which == Item::KanjiList)
      screen::writeKanjiListFile(*C, Target, Table, MinimumGrade, Output);
    else
      screen::writeFullTextFile(*C, Target, Table, MinimumGrade, Output);
    return testutil::utf8(testutil::readFile(Output));
  }
  // Grade comes with its own spacing, as the number is printed: " 3 " with a blank where a minus
  // sign would stand, but "-1 ". The header already ends with the heading of page 1, so an
  // expected body starts at the first line heading.
  std::string listHeader(const char* Grade) const {
    return "［漢配］" + std::string(Grade) + "学年以上の配当漢字　 対象FILE " + Target +
           "\r\n [ ]中の数字が，その漢字の配当学年です。\r\n"
           " 0は小学校で習わないJIS第１水準の漢字．7はJIS第２水準の漢字．\r\n"
           "【 1 ﾍﾟｰｼﾞ】\r\n";
  }
  std::string textHeader(const char* Grade) const {
    return "［漢配］" + std::string(Grade) + "学年以上の配当漢字チェック　対象FILE " + Target +
           "\r\n【　】で囲まれた漢字がチェックされた漢字です。\r\n"
           " カッコの中の数字が，その漢字の配当学年です。\r\n"
           " 0は小学校で習わないJIS第１水準の漢字．7はJIS第２水準の漢字．\r\n"
           "\r\r\n";
  }
};

TEST(WriteKanjiListFile, MarkedKanjiUnderLineAndPageHeadings) {
  struct Case {
    std::string Text;
    double Grade;
    const char* GradeText;
    const char* Body;
    const char* Name;
  };
  // Codes 0 and 7 are listed whatever the minimum, so 亜 and 弌 appear at grade 7 while 漢 (3) drops
  // out. At 2.5, 漢 stays because 3 >= 2.5. Code 7 is printed without blanks, the other codes with
  // them. A form feed restarts the line number at 1, and a line end that closes the text still
  // brings a heading for the empty line after it.
  const Case Cases[] = {
      {testutil::sjis("一漢亜弌"), 3, " 3 ", " 1 行目[漢 3 ][亜 0 ][弌7]", "grade 3 and above"},
      {testutil::sjis("一漢亜弌"), 7, " 7 ", " 1 行目[亜 0 ][弌7]", "grade codes 0 and 7 only"},
      {testutil::sjis("一漢"), -1, "-1 ", " 1 行目[一 1 ][漢 3 ]", "every kanji"},
      {testutil::sjis("一漢"), 2.5, " 2.5 ", " 1 行目[漢 3 ]", "a fractional grade"},
      {testutil::sjis("漢\r\n字あ"), 1, " 1 ", " 1 行目[漢 3 ]\r\n 2 行目[字 1 ]", "two lines"},
      {testutil::sjis("漢\x0C字\r\n"), 1, " 1 ",
       " 1 行目[漢 3 ]\r\n【 2 ﾍﾟｰｼﾞ】\r\n 1 行目[字 1 ]\r\n 2 行目", "a form feed"},
      {"\xFB\xFC\xF0\x40", 7, " 7 ", " 1 行目[髙7]", "IBM extension and user-defined"},
      {"", 1, " 1 ", " 1 行目", "an empty text"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    AnnotatedRun Run;
    EXPECT_EQ(Run.write(Item::KanjiList, C.Text, C.Grade), Run.listHeader(C.GradeText) + C.Body);
  }
}

TEST(WriteKanjiListFile, ScreenShowsTheLineNumbers) {
  AnnotatedRun Run;
  Run.write(Item::KanjiList, "a\r\nb\r\n", 1);
  // In the file a line break comes before these headings; on the screen they follow one another in
  // the same row.
  EXPECT_EQ(testutil::row(*Run.C, 1), " 2 行目 3 行目");
}

TEST(WriteFullTextFile, TextWithTheMarkedKanjiWrapped) {
  struct Case {
    std::string Text;
    double Grade;
    const char* GradeText;
    std::string Body;
    const char* Name;
  };
  // Unmarked characters are copied, not dropped as in the list: at grade 7 一漢 stays in the text
  // without brackets. Tabs, form feeds and line ends pass through too.
  const Case Cases[] = {
      {testutil::sjis("一漢亜弌\r\n"), 3, " 3 ", "一【漢 3 】【亜 0 】【弌7】\r\n", "grade 3"},
      {testutil::sjis("一漢亜弌"), 7, " 7 ", "一漢【亜 0 】【弌7】", "grade 7"},
      {testutil::sjis("一二三、あいう。\r\n\x0C\tab ｱ"), 2, " 2 ",
       "一二三、あいう。\r\n\x0C\tab ｱ", "nothing marked: the text unchanged"},
      // 0xF0 0x40 reads back as U+E000, its Unicode form.
      {std::string("\xFB\xFC") + "\xF0\x40", 7, " 7 ", "【髙7】\uE000", "IBM extension"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    AnnotatedRun Run;
    EXPECT_EQ(Run.write(Item::FullText, C.Text, C.Grade), Run.textHeader(C.GradeText) + C.Body);
  }
}

TEST(WriteFullTextFile, ScreenShowsTheWrittenText) {
  AnnotatedRun Run;
  // 右 is grade 1, below the minimum of 3, so it is shown bare; the doubled line end must give an
  // empty row 3.
  Run.write(Item::FullText, testutil::sjis("一漢\r\n右\r\n\r\n左"), 3);
  EXPECT_EQ(testutil::row(*Run.C, 1), "一【漢 3 】");
  EXPECT_EQ(testutil::row(*Run.C, 2), "右");
  EXPECT_EQ(testutil::row(*Run.C, 3), "");
  EXPECT_EQ(testutil::row(*Run.C, 4), "左");
}

TEST(WriteFullTextFile, LineEndSplitBetweenTwoPiecesIsOneLineEnd) {
  // The pieces go to the screen 4096 bytes at a time; here the CR ends one
  // piece and its LF starts the next.
  AnnotatedRun Run;
  // 4095 letters and the CR make exactly 4096 bytes. In rows of 80 the letters fill 51 rows (4080)
  // and leave 15 for the last one. Were CR and LF taken as two line ends, row 24 would be empty
  // and the 15 letters one row higher.
  Run.write(Item::FullText, std::string(4095, 'a') + "\r\nb", 3);
  EXPECT_EQ(testutil::row(*Run.C, 24), std::string(15, 'a'));
  EXPECT_EQ(testutil::row(*Run.C, 25), "b");
}

TEST(AnnotatedFiles, MalformedTextLeavesTheOutputAsItWas) {
  struct Case {
    Item Which;
    std::string Text;
    int Error;
  };
  // Error 5 is a lead byte followed by an invalid trail byte, 62 a lead byte with nothing after
  // it. Valid kanji come first, so the writer has met good text before it fails.
  const Case Cases[] = {
      {Item::KanjiList, testutil::sjis("漢\r\n") + "\x88\x0A", 5},
      {Item::KanjiList, testutil::sjis("漢") + "\x88", 62},
      {Item::FullText, testutil::sjis("漢字") + "\x88\x0A\r", 5},
      {Item::FullText, testutil::sjis("漢字") + "\x88", 62},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Error);
    AnnotatedRun Run;
    testutil::writeFile(Run.Output, "an earlier file");
    try {
      Run.write(C.Which, C.Text, 3);
      ADD_FAILURE() << "no error";
    } catch (const text::RunTimeError& Error) {
      EXPECT_EQ(Error.Number, C.Error);
    }
    EXPECT_EQ(testutil::readFile(Run.Output), "an earlier file");
    // The two entries are text.txt and out.txt; a third would be a leftover of the failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Run.Dir.Path), {}), 2)
        << "a temporary file was left";
  }
}

TEST(AskMinimumGrade, ZeroAndAboveSevenAreAskedAgain) {
  struct Case {
    std::vector<const char*> Typed;
    double Want;
  };
  // The last line typed is the one to be accepted, those before it are refused. Negative numbers
  // are valid answers, 0 and an empty line are not, and 7 itself is still in range.
  const Case Cases[] = {
      {{"0", "8", "7.5", "-1"}, -1},
      {{"", "2.5"}, 2.5},
      {{"7"}, 7},
  };
  for (const Case& Each : Cases) {
    auto C = testutil::makeConsole();
    for (const char* Typed : Each.Typed)
      testutil::typeLine(*C, Typed);
    EXPECT_EQ(screen::askMinimumGrade(*C), Each.Want);
    // No keys may be left over: the prompt has to read the refused lines and stop at the accepted
    // one.
    EXPECT_TRUE(C->ScriptedKeys.empty());
  }
}

TEST(AskMinimumGrade, RefusedAnswerDoesNotStayBesideTheNewPrompt) {
  // Otherwise "3" typed after a refused "12" would show as "32".
  for (const char* Refused : {"12", "abc"}) {
    SCOPED_TRACE(Refused);
    auto C = testutil::makeConsole();
    testutil::typeLine(*C, Refused);
    // A second refused answer makes the prompt appear once more with no keys left, so ScriptEnded
    // stops the call while the fresh prompt is on the screen.
    testutil::typeLine(*C, "0");
    EXPECT_THROW(screen::askMinimumGrade(*C), console::ScriptEnded);
    EXPECT_EQ(testutil::row(*C, 13), std::string(19, ' ') + "何学年以上の漢字について調べますか．?");
    // The rows below the prompt must be blank as well, so that nothing of a refused answer remains
    // there.
    for (int Row = 14; Row <= 25; ++Row)
      EXPECT_EQ(testutil::row(*C, Row), "") << "row " << Row;
  }
}

} // namespace
