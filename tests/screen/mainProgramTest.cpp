/*
 * Runs the main program on a fresh session whose keys are scripted beforehand, then reads the
 * outcome from that session's screen, target name and error number. A run can end in two ways:
 * item 0, the break key or a run-time error makes mainProgram return a status, while a script that
 * runs dry throws ScriptEnded and leaves the menu on the screen. The tests of the menu and of the
 * target name rely on the second way, so they expect the exception.
 */
#include "screen/mainProgram.h"

#include "host/files.h"
#include "host/runTimeError.h"
#include "screen/session.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using testutil::row;
using testutil::sjis;

namespace {

std::unique_ptr<screen::Session> makeSession() { return std::make_unique<screen::Session>(); }

// The text of columns First to Last of a row, in UTF-8.
std::string columns(const console::Console& C, int Row, int First, int Last) {
  // First and Last count from 1 and are both included: columns 25 to 60 become substr(24, 36). The
  // cut is made on the Shift-JIS bytes, one per column, and only then converted, so a range must
  // not begin or end inside a full-width character.
  return testutil::utf8(console::rowText(C, Row).substr(First - 1, Last - First + 1));
}

bool screenIsClear(const console::Console& C) {
  for (int R = 1; R <= console::Rows; ++R)
    if (!row(C, R).empty())
      return false;
  // Text and graphics are held apart, so blank rows alone would not show that the panels are gone.
  for (unsigned char P : C.Model.Pixels)
    if (P != 0)
      return false;
  return true;
}

} // namespace

TEST(TargetFromCommandTail, DropsLeadingBlanksAndUpperCasesLettersOnly) {
  struct Case {
    std::string Tail;
    std::string Want;
  };
  const Case Cases[] = {
      {"", ""},
      {"   ", ""},
      {"  a:text.txt", "A:TEXT.TXT"},
      {"b:\\doc\\essay.txt", "B:\\DOC\\ESSAY.TXT"},
      // ャ is 0x83 0x62: its trail byte is a "b" and stays one
      {sjis("b:ャ.txt"), sjis("B:ャ.TXT")},
      {sjis("c:ａｂ"), sjis("C:ａｂ")},  // full-width letters stay as typed
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testutil::utf8(C.Tail));
    EXPECT_EQ(screen::targetFromCommandTail(C.Tail), C.Want);
  }
}

TEST(MainProgram, KeepsTheTypedNameWhereUpperCaseLeadsToAnotherFile) {
  testutil::TempDir Dir;
  std::filesystem::create_directory(Dir.Path / "case");
  testutil::writeFile(Dir.Path / "case" / "x.txt", "lower");
  const std::string Typed = (Dir.Path / "case" / "x.txt").string();
  auto upperCased = [](std::string Name) {
    for (char& B : Name)
      if (B >= 'a' && B <= 'z')
        B = static_cast<char>(B - 'a' + 'A');
    return Name;
  };
  auto startWith = [](const std::string& Tail) {
    auto S = makeSession();
    // With no keys scripted the run stops at its first wait for one. The target name has been
    // stored by then and can be read from the session.
    EXPECT_THROW(screen::mainProgram(*S, Tail), console::ScriptEnded);
    return S->TargetFile;
  };
  // One file: the name is upper-cased, as DOS would, and still finds it.
  EXPECT_EQ(startWith(Typed), upperCased(Typed));
  // Another file under the upper-cased name: the typed one is kept.
  testutil::writeFile(Dir.Path / "case" / "X.TXT", "upper");
  // Needs a file system that tells x.txt from X.TXT; elsewhere the second write would only replace
  // the first file.
  EXPECT_EQ(startWith(Typed), Typed);
}

TEST(MainProgram, ShowsTheTitleAndTheMenuAndIgnoresOtherKeys) {
  auto S = makeSession();
  // The full-width １ is not taken for item 1. When these four keys are used up, the menu is still
  // there to be examined.
  testutil::pressKeys(S->Console, {"7", "a", console::KeyF1, sjis("１")});
  EXPECT_THROW(screen::mainProgram(*S, "a:text.txt"), console::ScriptEnded);
  const console::Console& C = S->Console;
  EXPECT_EQ(columns(C, 4, 1, 56), "□" + std::string(21, ' ') + "文 体 チ ェ ッ ク プ ロ グ ラ ム ");
  EXPECT_EQ(row(C, 5), "□" + std::string(76, ' ') + "□");
  EXPECT_EQ(columns(C, 6, 25, 60), "for PC98  ［ＶＥＲＤＡＸ］ Ver2.0   ");
  // The name typed as a:text.txt is displayed in its upper-cased form.
  EXPECT_EQ(columns(C, 21, 38, 50), "  A:TEXT.TXT ");
  EXPECT_EQ(columns(C, 23, 1, 4), "□□");
  EXPECT_EQ(columns(C, 22, 79, 80), "□");
  EXPECT_EQ(columns(C, 11, 25, 50), "      メ　ニ　ュ　ー　    ");
  EXPECT_EQ(columns(C, 13, 25, 50), "ファイルを選ぶ･･･････････1");
  EXPECT_EQ(columns(C, 17, 25, 50), "漢字の使い方を調べる････ 5");
  EXPECT_EQ(columns(C, 19, 25, 50), "作業を終わる････････････ 0");
  EXPECT_EQ(console::cellColour(C, 13, 25), 1);
  EXPECT_EQ(console::cellColour(C, 14, 25), 5);
  EXPECT_EQ(console::cellColour(C, 19, 25), 4);
  EXPECT_EQ(console::cellColour(C, 1, 1), 15);
  EXPECT_EQ(console::pixel(C, 555, 120), 14);  // the bright edge of the title panel
  EXPECT_EQ(console::pixel(C, 100, 50), 6);
  EXPECT_EQ(console::pixel(C, 455, 320), 14);  // the menu's shadow
  EXPECT_EQ(C.TextColour, 7);
}

TEST(MainProgram, ItemZeroAndTheBreakKeyClearTheScreenAndEndNormally) {
  for (const console::Key& Key : {console::Key("0"), console::KeyBreak}) {
    auto S = makeSession();
    // The ignored 9 comes first, so the key that ends the program is read on a later pass of the
    // menu's wait.
    testutil::pressKeys(S->Console, {"9", Key});
    EXPECT_EQ(screen::mainProgram(*S, ""), 0);
    EXPECT_TRUE(screenIsClear(S->Console));
  }
}

TEST(MainProgram, ARunTimeErrorEndsWithItsMessageAndStatusOne) {
  auto S = makeSession();
  testutil::pressKeys(S->Console, {"2"});  // a paragraph report of a file that is not there
  EXPECT_EQ(screen::mainProgram(*S, "/nonexistent-verdax-dir/essay.txt"), 1);
  EXPECT_EQ(S->ErrorNumber, 76);
  bool Shown = false;
  // The message may stand on any row, but it must be the row's whole text.
  for (int R = 1; R <= console::Rows; ++R)
    Shown |= row(S->Console, R) == "パス名が見つかりません(ERR=76)";
  EXPECT_TRUE(Shown);
}

TEST(MainProgram, RunningOutOfMemoryIsRunTimeErrorSeven) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", sjis("はい。\r\n"));
  auto S = makeSession();
  testutil::pressKeys(S->Console, {"2"});  // the paragraph report needs a read buffer of 64 KiB
  int Status = 0;
  {
    // The limit covers the run alone: the session is allocated before it, and the block ends it
    // before the checks below allocate anything.
    testutil::AllocationLimit NoLargeBlocks(host::BufferSize);
    Status = screen::mainProgram(*S, (Dir.Path / "essay.txt").string());
  }
  EXPECT_EQ(Status, 1);
  EXPECT_EQ(S->ErrorNumber, 7);
  bool Shown = false;
  // Error 7 is reported by the general text with its number, unlike error 76 above, which has a
  // message of its own.
  for (int R = 1; R <= console::Rows; ++R)
    Shown |= row(S->Console, R) == "回復不可能のエラーです．ERR=7";
  EXPECT_TRUE(Shown);
}
