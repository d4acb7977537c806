/*
 * Drives console line and number input with scripted keys and checks the returned value, the
 * screen rows, the beeps and the cursor state. Each case gets a fresh console, queues its keys,
 * then calls the read. The keys must be queued first, since a read that runs out of them before
 * Enter throws ScriptEnded. Expected items are converted to Shift-JIS, while screen rows are
 * compared as UTF-8.
 */
#include "console/console.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <vector>

using testutil::row;
using testutil::sjis;
using testutil::typeLine;

namespace {

TEST(ReadLine, TakesTheOneItemOfTheLine) {
  struct Case {
    const char* Typed;
    const char* Item;
  };
  // Outer blanks go, full-width ones included, but quotes keep the blanks and commas inside them.
  // A quote left open runs to the end of the line.
  const Case Cases[] = {
      {"  abc  ", "abc"},
      {"　漢字 かな　 ", "漢字 かな"},
      {"\" a, b \"", " a, b "},
      {"  \"quoted\"  ", "quoted"},
      {"\"open, quote", "open, quote"},
      {"", ""},
      {"ｶﾀｶﾅ", "ｶﾀｶﾅ"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Typed);
    auto C = testutil::makeConsole();
    typeLine(*C, K.Typed);
    EXPECT_EQ(console::readLine(*C, sjis("名前")), sjis(K.Item));
    EXPECT_EQ(C->Beeps, 0);
  }
}

TEST(ReadLine, AsksAgainForALineOfMoreThanOneItem) {
  // Text after a closing quote is refused just as a comma outside quotes is. An empty second item,
  // as in "a,", still counts as one too many.
  for (const char* Typed : {"a,b", "a,", ",", "\"a,b\",c", "\"a\" b"}) {
    SCOPED_TRACE(Typed);
    auto C = testutil::makeConsole();
    typeLine(*C, Typed);
    typeLine(*C, "ok");
    EXPECT_EQ(console::readLine(*C, sjis("名前")), "ok");
    EXPECT_EQ(row(*C, 1), std::string("名前? ") + Typed);
    EXPECT_EQ(row(*C, 2), "再入力してください");
    EXPECT_EQ(row(*C, 3), "名前? ok");
    EXPECT_EQ(C->CursorRow, 4);
  }
}

TEST(ReadLine, EditsInPlace) {
  auto C = testutil::makeConsole();
  console::moveCursor(*C, 5, 1);
  // F1 and Esc add nothing and make no sound. Each Backspace takes a whole character, so both
  // bytes of the last kanji go at once.
  testutil::pressKeys(*C, {"a", "b", console::KeyBackspace, "c", sjis("漢"), console::KeyF1, console::KeyEsc,
                           console::KeyUnmappable, sjis("字"), console::KeyBackspace, console::KeyEnter});
  EXPECT_EQ(console::readLine(*C, "x"), "ac" + sjis("漢"));
  EXPECT_EQ(row(*C, 5), "x? ac漢");
  EXPECT_EQ(C->Beeps, 1);  // the character without a Shift-JIS form
  EXPECT_TRUE(C->CursorVisible == true);
}

TEST(ReadLine, BackspaceFindsACharacterThatWrappedAndScrolled) {
  auto C = testutil::makeConsole();
  // Hidden beforehand so that the last check can tell restoring the old state from simply showing
  // the cursor.
  console::setCursorVisible(*C, false);
  console::moveCursor(*C, 25, 1);
  // The prompt, 73 letters and "b" reach column 79; the full-width character
  // cannot start at column 80 and scrolls onto a new row 25.
  std::string Letters(73, 'a');
  for (char Letter : Letters)
    C->ScriptedKeys.push_back(std::string(1, Letter));
  testutil::pressKeys(*C, {"b", sjis("漢"), console::KeyBackspace, console::KeyBackspace, "c", console::KeyEnter});
  EXPECT_EQ(console::readLine(*C, "xyz"), Letters + "c");
  EXPECT_EQ(row(*C, 24), "xyz? " + Letters + "c");
  EXPECT_EQ(row(*C, 25), "");
  EXPECT_FALSE(C->CursorVisible);  // as it was before the line input
}

TEST(ReadLine, RefusesKeysPastTheLongestLine) {
  auto C = testutil::makeConsole();
  for (int I = 0; I < 300; ++I)
    C->ScriptedKeys.push_back("z");
  C->ScriptedKeys.push_back(console::KeyEnter);
  EXPECT_EQ(console::readLine(*C, ""), std::string(255, 'z'));
  // 300 keys less the 255 that fit leaves 45 refused, one beep each; Enter is still accepted on a
  // full line.
  EXPECT_EQ(C->Beeps, 45);
}

TEST(ReadLine, BreakKeyEndsTheInput) {
  auto C = testutil::makeConsole();
  testutil::pressKeys(*C, {"a", console::KeyBreak, "b"});
  EXPECT_THROW(console::readLine(*C, ""), host::BreakRequested);
  auto D = testutil::makeConsole();
  testutil::pressKeys(*D, {"a"});
  EXPECT_THROW(console::readLine(*D, ""), console::ScriptEnded);
}

TEST(ReadNumber, EmptyIsZeroAndTextIsAskedAgain) {
  struct Case {
    std::vector<const char*> Lines;
    double Value;
    int Retries;
  };
  const Case Cases[] = {
      {{""}, 0, 0},         {{" 12 "}, 12, 0},         {{"-3.5"}, -3.5, 0},  {{".5"}, 0.5, 0},
      {{"+4"}, 4, 0},       {{"abc", "7"}, 7, 1},      {{"1,2", "8"}, 8, 1}, {{"inf", "12x", "3"}, 3, 2},
      {{"１２", "9"}, 9, 1},  // full-width digits are not a number
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Lines.front());
    auto C = testutil::makeConsole();
    for (const char* Line : K.Lines)
      typeLine(*C, Line);
    EXPECT_EQ(console::readNumber(*C, "n"), K.Value);
    int Retries = 0;
    // Counts the retry messages left on screen, one for each refused line: "inf" and "12x" before
    // "3" give 2.
    for (int Row = 1; Row <= 25; ++Row)
      Retries += row(*C, Row) == "再入力してください";
    EXPECT_EQ(Retries, K.Retries);
  }
}

} // namespace
