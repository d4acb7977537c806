// verdax report through the real program: what it writes where, and what it
// leaves alone when a text cannot be read. What the page shows is checked
// in a browser by tests/page/browser.sh.
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testutil::Outcome;
using testutil::runInDir;

struct Essays {
  testutil::TempDir Dir;
  Essays() {
    testutil::writeFile(Dir.Path / "a.txt", testutil::sjis("雨です。晴れだ。\r\n"));
    testutil::writeFile(Dir.Path / "keep.html", "precious");
  }
};

TEST(Report, OnePageGoesToStandardOutputOrToOut) {
  Essays E;
  Outcome R = runInDir(E.Dir, "$V report a.txt");
  EXPECT_EQ(R.Status, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the page begins
  // with the doctype.
  EXPECT_EQ(R.Out.rfind("<!DOCTYPE html>\n", 0), 0u);
  // 8 is the length of "</html>" and its line end, so nothing may follow the page.
  EXPECT_EQ(R.Out.substr(R.Out.size() - 8), "</html>\n");
  R = runInDir(E.Dir, "$V report a.txt -o page.html");
  EXPECT_EQ(R.Status, 0);
  // With -o the page goes to the file alone.
  EXPECT_EQ(R.Out, "");
  EXPECT_EQ(testutil::readFile(E.Dir.Path / "page.html").rfind("<!DOCTYPE html>", 0), 0u);
}

TEST(Report, WithoutAFileTheTextComesOnStandardInput) {
  Essays E;
  // The doubled backslash leaves \n for the shell's printf, which turns it into the line end.
  Outcome R = runInDir(E.Dir, "printf '雨です。\\n' | $V report");
  EXPECT_EQ(R.Status, 0);
  EXPECT_NE(R.Out.find("<h1>標準入力</h1>"), std::string::npos);
  EXPECT_NE(R.Out.find("<p><i title=1年>雨</i>です。\n"), std::string::npos);
}

TEST(Report, ATextThatCannotBeReadLeavesOutAsItWas) {
  Essays E;
  // The output file may be replaced only once the text has been read.
  Outcome R = runInDir(E.Dir, "$V report missing.txt -o keep.html");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("missing.txt"), std::string::npos);
  EXPECT_EQ(testutil::readFile(E.Dir.Path / "keep.html"), "precious");
  // Naming the text as its own output is a usage error, status 2, where an unreadable text gives
  // 1.
  R = runInDir(E.Dir, "$V report a.txt -o a.txt");  // never the text itself
  EXPECT_EQ(R.Status, 2);
  EXPECT_EQ(testutil::readFile(E.Dir.Path / "a.txt"), testutil::sjis("雨です。晴れだ。\r\n"));
}

TEST(Report, AClassGetsAFolderWithAnIndexAndAPageForEachText) {
  Essays E;
  std::filesystem::copy_file(E.Dir.Path / "a.txt", E.Dir.Path / "b.txt");
  std::filesystem::create_directory(E.Dir.Path / "sub");
  std::filesystem::copy_file(E.Dir.Path / "a.txt", E.Dir.Path / "sub" / "a.txt");
  Outcome R = runInDir(E.Dir, "$V report a.txt missing.txt sub/a.txt b.txt -o class");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("missing.txt"), std::string::npos);
  for (const char* Page : {"index.html", "a.txt.html", "a.txt-2.html", "b.txt.html"})
    EXPECT_TRUE(std::filesystem::exists(E.Dir.Path / "class" / Page)) << Page;
  EXPECT_FALSE(std::filesystem::exists(E.Dir.Path / "class" / "missing.txt.html"));
  const std::string Index = testutil::readFile(E.Dir.Path / "class" / "index.html");
  const std::size_t A = Index.find("href=\"a.txt.html\""), Missing = Index.find("missing.txt<td"),
                    Sub = Index.find("href=\"a.txt-2.html\""), B = Index.find("href=\"b.txt.html\"");
  EXPECT_TRUE(A < Missing && Missing < Sub && Sub < B) << Index;  // the order given
  // One text and a folder named with a slash: the folder form too.
  R = runInDir(E.Dir, "$V report a.txt -o one/");
  EXPECT_EQ(R.Status, 0);
  EXPECT_TRUE(std::filesystem::exists(E.Dir.Path / "one" / "a.txt.html"));
  // Several texts want a folder, and a name that reads as a page is none.
  EXPECT_EQ(runInDir(E.Dir, "$V report a.txt b.txt").Status, 2);
  for (const char* Out : {"report.html", "Report.HTM"}) {
    R = runInDir(E.Dir, std::string("$V report a.txt b.txt -o ") + Out);
    EXPECT_EQ(R.Status, 2) << Out;
    EXPECT_NE(R.Err.find("folder"), std::string::npos) << R.Err;
    EXPECT_FALSE(std::filesystem::exists(E.Dir.Path / Out)) << Out;
  }
  // A folder of that name that is already there, or named with a slash, is a folder.
  std::filesystem::create_directory(E.Dir.Path / "pages.html");
  EXPECT_EQ(runInDir(E.Dir, "$V report a.txt b.txt -o pages.html").Status, 0);
  EXPECT_EQ(runInDir(E.Dir, "$V report a.txt b.txt -o new.html/").Status, 0);
  EXPECT_TRUE(std::filesystem::exists(E.Dir.Path / "new.html" / "index.html"));
}

TEST(Report, TheIndexOfAClassNeverReplacesOneOfItsTexts) {
  Essays E;
  std::filesystem::create_directory(E.Dir.Path / "class");
  // This text lies exactly where the index would be written.
  std::filesystem::copy_file(E.Dir.Path / "a.txt", E.Dir.Path / "class" / "index.html");
  Outcome R = runInDir(E.Dir, "$V report a.txt class/index.html -o class");
  EXPECT_EQ(R.Status, 2);
  EXPECT_NE(R.Err.find("class/index.html"), std::string::npos) << R.Err;
  EXPECT_EQ(testutil::readFile(E.Dir.Path / "class" / "index.html"),
            testutil::sjis("雨です。晴れだ。\r\n"));
  // The clash has to be found before any page is written: a.txt itself had no problem, yet it has
  // no page.
  EXPECT_FALSE(std::filesystem::exists(E.Dir.Path / "class" / "a.txt.html"));
  // Nor does the page of a text.
  std::filesystem::rename(E.Dir.Path / "class" / "index.html", E.Dir.Path / "class" / "a.txt.html");
  R = runInDir(E.Dir, "$V report a.txt class/a.txt.html -o class");
  EXPECT_EQ(R.Status, 2);
  EXPECT_NE(R.Err.find("class/a.txt.html"), std::string::npos) << R.Err;
  EXPECT_EQ(testutil::readFile(E.Dir.Path / "class" / "a.txt.html"),
            testutil::sjis("雨です。晴れだ。\r\n"));
  EXPECT_FALSE(std::filesystem::exists(E.Dir.Path / "class" / "index.html"));
}

// Names and keywords beyond Shift-JIS: a page is named after its text
// whatever the text's name holds, and a keyword is counted as count counts
// it, by summary on any number of threads as by report.
TEST(Report, NamesAndKeywordsBeyondShiftJis) {
  Essays E;
  testutil::writeFile(E.Dir.Path / "😀.txt", "𠮷野家の𠮷です。𠮷。\n");
  const Outcome Class = runInDir(E.Dir, "$V report 😀.txt a.txt -o cls/");
  EXPECT_EQ(Class.Status, 0) << Class.Err;
  EXPECT_TRUE(std::filesystem::exists(E.Dir.Path / "cls" / "😀.txt.html"));
  EXPECT_NE(testutil::readFile(E.Dir.Path / "cls" / "index.html").find("href=\"%F0%9F%98%80.txt.html\""),
            std::string::npos);
  EXPECT_NE(runInDir(E.Dir, "$V count 𠮷 😀.txt").Out.find("全部で 3個ありました．"), std::string::npos);
  for (const char* Jobs : {"1", "4"}) {
    SCOPED_TRACE(Jobs);
    const Outcome Summary =
        runInDir(E.Dir, std::string("$V summary --format csv --keyword 𠮷 -j ") + Jobs + " a.txt 😀.txt a.txt");
    EXPECT_EQ(Summary.Status, 0) << Summary.Err;
    EXPECT_NE(Summary.Out.find(",keyword:𠮷,"), std::string::npos) << Summary.Out;
    const std::size_t Row = Summary.Out.find("\n😀.txt,UTF-8,LF,1,1,2,10,");
    ASSERT_NE(Row, std::string::npos) << Summary.Out;
    EXPECT_EQ(Summary.Out.substr(Summary.Out.find('\n', Row + 1) - 8, 8), ",3,1989,") << Summary.Out;
  }
  const Outcome Page = runInDir(E.Dir, "$V report --keyword 𠮷 😀.txt");
  EXPECT_EQ(Page.Status, 0) << Page.Err;
  EXPECT_NE(Page.Out.find("𠮷」 3 回"), std::string::npos);
}

} // namespace
