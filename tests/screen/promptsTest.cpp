/*
 * Drives the screen prompts on a headless console. Rows, a filled box or scripted keys are set up
 * first, a prompt runs, and then the rows, colours, cursor and leftover keys show what it did.
 */
#include "screen/prompts.h"

#include "console/console.h"
#include "host/runTimeError.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>

using testutil::row;

namespace {

std::string fullWidthBlanks(int N) {
  std::string Blanks;
  for (int I = 0; I < N; ++I)
    Blanks += "\x81\x40";
  return Blanks;
}

} // namespace

TEST(Prompts, BlankRowsLeavesTheOtherRowsAndTheGraphics) {
  auto C = testutil::makeConsole();
  for (int R = 1; R <= console::Rows; ++R) {
    console::moveCursor(*C, R, 1);
    console::printText(*C, "x");
  }
  console::fillBox(*C, 0, 0, 639, 399, 3);
  screen::blankRows(*C, 2, 24);
  EXPECT_EQ(row(*C, 1), "x");
  EXPECT_EQ(row(*C, 25), "x");
  for (int R = 2; R <= 24; ++R)
    EXPECT_EQ(console::rowText(*C, R), fullWidthBlanks(40));
  EXPECT_EQ(console::pixel(*C, 320, 200), 3);
  EXPECT_EQ(console::cursorRow(*C), 25);
}

TEST(Prompts, WaitForKeyDropsAKeyTypedAhead) {
  auto C = testutil::makeConsole();
  testutil::pressKeys(*C, {"x", "y"});
  screen::waitForKey(*C);
  // substr counts UTF-8 bytes, so 29 single-byte cells stand before the message, which puts its
  // start at column 30, the cell checked next.
  EXPECT_EQ(row(*C, 23).substr(29), "準備ができたら何かキーを押して下さい．");
  EXPECT_EQ(console::cellColour(*C, 23, 30), 2);
  EXPECT_EQ(C->ScriptedKeys.size(), 1u);
}

TEST(Prompts, TheDiskNotReadyMessageWaitsAndIsRemoved) {
  auto C = testutil::makeConsole();
  testutil::pressKeys(*C, {"x"});
  screen::recoverDiskError(*C, 71);
  EXPECT_EQ(row(*C, 22), "");
  EXPECT_EQ(row(*C, 23), "");
  EXPECT_TRUE(C->ScriptedKeys.empty());
  // The script is empty by now, so 53 must be raised without waiting for a key.
  EXPECT_THROW(screen::recoverDiskError(*C, 53), text::RunTimeError);
}
